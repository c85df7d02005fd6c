// A part of a file or folder name that no other test program running beside
// this one has: ctest starts many at once. The process id alone does not do
// (under node every program of the browser build has the same one), so a
// random part, drawn once a process, comes with it.
#pragma once

#include <unistd.h>

#include <random>
#include <string>

namespace testing_support {

inline const std::string& ProcessToken() {
    static const std::string token = [] {
        std::random_device device;
        return std::to_string(::getpid()) + "-" + std::to_string(device()) + std::to_string(device());
    }();
    return token;
}

}  // namespace testing_support
