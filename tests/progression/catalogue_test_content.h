/*
 * Builds a throwaway content folder in the system's temporary directory for one test at a time.
 * The constructor makes the folder tree and copies in one portrait, and the writing methods then
 * add files below that root. A test writes its characters first and then asks for a resource
 * reader rooted at the same folder. Destroying the object deletes the folder, so it has to outlive
 * whatever still reads from it.
 */
#pragma once
// A content folder of its own for each catalogue test: characters written as
// the shipped files are, one real portrait, and anything else a test adds.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/resources.h"

namespace catalogue_test {

class TempContent {
public:
    TempContent() {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() / ("trapdoor-catalogue-" + std::to_string(seed()));
        std::filesystem::create_directories(root_ / "Characters" / "Portraits");
        std::filesystem::copy_file(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content/Characters/Portraits/character0.png",
                                   root_ / "Characters/Portraits/p.png");
    }
    ~TempContent() {
        // With an error code remove_all reports failure there instead of throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void Write(const std::string& file, const std::string& text) const {
        const std::filesystem::path path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // A character whose answers differ by `variant` (its bits pick the five features).
    static nlohmann::json Character(const std::string& name, int variant = 0) {
        // Variant 5 is binary 00101 and gives a hat and a beard. Only the low five bits count, so
        // 0 to 31 are distinct and 32 gives the same features as 0.
        return {{"characterName", name}, {"isDefault", false}, {"isSpecial", false}, {"isDaily", false},
                {"isTournament", false}, {"skinColor", "IsWhite"}, {"hairColor", "BlondHair"},
                {"eyes", "EyesOpen"}, {"eyesColor", "BlueEyes"}, {"mouth", "Smiling"}, {"emotion", "None"},
                {"gender", "Woman"}, {"hair", "Hairbun"}, {"nose", "SmallNose"}, {"ears", "SmallEars"},
                {"hat", (variant & 1) != 0}, {"glasses", (variant & 2) != 0}, {"beard", (variant & 4) != 0},
                {"mustache", (variant & 8) != 0}, {"headdress", (variant & 16) != 0},
                {"portrait", "Characters/Portraits/p"}};
    }

    void WriteCharacter(int number, const nlohmann::json& character) const {
        Write("Characters/character" + std::to_string(number) + ".json", character.dump(1));
    }

    std::shared_ptr<engine::Resources> Resources() const { return std::make_shared<engine::Resources>(root_); }

private:
    std::filesystem::path root_;
};

}  // namespace catalogue_test
