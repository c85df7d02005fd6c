#pragma once
// The whole program behind main(): options, backends, world, scene, loop.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

int Run(const std::vector<std::string>& args, const std::filesystem::path& executable);

}  // namespace app
