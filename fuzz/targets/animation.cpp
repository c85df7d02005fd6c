// An animation file (the challengers' and the player's idles) read through the
// resource folders' loaders both as a clip and as an animator controller,
// beside the shipped clips a controller may name.
#include <filesystem>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/data/resources.h"
#include "fuzz_support.h"

namespace {

constexpr const char* FOLDER = "Challengers/Animations";

const fuzz::ScratchFolder& Content() {
    static const fuzz::ScratchFolder content;
    static const bool filled = [] {
        std::filesystem::create_directories(content.path() / FOLDER);
        std::filesystem::copy(fuzz::ContentRoot() / FOLDER, content.path() / FOLDER);
        return true;
    }();
    (void)filled;
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFolder& content = Content();
    const std::string path = std::string(FOLDER) + "/fuzzed";
    content.Write(path + ".json", fuzz::Text(data, size));
    fuzz::QuietWorld world;
    engine::Resources resources(content.path());
    engine::RegisterAnimationLoaders(resources);
    (void)resources.Load<engine::AnimationClip>(path);
    (void)resources.Load<engine::AnimatorController>(path);
    return 0;
}
