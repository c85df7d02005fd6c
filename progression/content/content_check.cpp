/*
 * Gathers every problem it finds in a content folder as pairs of file and reason, rather than
 * stopping at the first. CheckContent and RunContentCheck each build a Checker and call Run, whose
 * steps append to one shared problem list and to the counters. Numbered files go from Series
 * through ReadJson to the reader of their format; one that fails is reported, left uncounted and
 * skipped. The last step walks the whole tree and decodes pictures and sounds, whether or not a
 * description names them. Summary reads the counters, so it means something only after Run.
 */
#include "progression/content/content_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "core/character.h"
#include "core/difficulty.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/data/content_folder.h"
#include "engine/data/decoders.h"
#include "engine/data/json_util.h"
#include "engine/data/picture_source.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "progression/content/challenger_format.h"
#include "progression/content/character_format.h"
#include "progression/content/content_rules.h"
#include "progression/content/map_format.h"
#include "progression/resources_manager.h"

namespace Pendra {

namespace {

namespace fs = std::filesystem;

// The 32 answers of a character: its ten values and five features.
using Answers = std::tuple<SkinColor, HairColor, Eyes, EyesColor, Mouth, Emotion, Gender, Hair, Nose, Ears, bool, bool,
                           bool, bool, bool>;

// Gathering the values in a tuple lets a std::map compare them all at once, so two characters
// collide only when every value is equal. A value left out here would make characters that differ
// only by it look the same.
Answers AnswersOf(const Character& c) {
    return {c.skinColor, c.hairColor, c.eyes, c.eyesColor, c.mouth, c.emotion, c.gender, c.hair,
            c.nose,      c.ears,      c.hat,  c.glasses,   c.beard, c.mustache, c.headdress};
}

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can hold. It works byte by byte, so a letter stored as several UTF-8 bytes is not
// folded as a letter.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Serves a single run: the problems, the character list and the counters are never cleared, so
// calling Run twice on one object would add the second results to the first.
class Checker {
public:
    // Both members look at the same folder: _files gives raw bytes with a status and a reason,
    // _resources gives loaded assets. The animation loaders are registered before any check, since
    // the challenger reader is handed _resources.
    explicit Checker(const fs::path& folder) : _folder(folder), _files(folder), _resources(folder) {
        engine::RegisterAnimationLoaders(_resources);
    }

    std::vector<ContentProblem> Run() {
        std::error_code error;
        // The error_code form does not throw: a path that is absent or cannot be queried gives
        // false. The run then ends with this one problem instead of one for each file it would
        // have expected.
        if (!fs::is_directory(_folder, error)) {
            Report(_folder.string(), "not a content folder");
            return _problems;
        }
        CheckCharacters();
        CheckMaps();
        // Must follow the two checks above: it compares the default characters gathered by the
        // first with the largest board found by the second. Run earlier, it would see a largest
        // board of 0 and pass.
        CheckDefaults();
        CheckChallengers();
        CheckIdles();
        CheckSounds();
        CheckQuestionSprites();
        CheckTranslations();
        CheckDifficulty();
        // The empty name stands for the content folder itself; the walk goes down from there.
        CheckEveryFile("");
        return _problems;
    }

    // What a run that found nothing wrong looked at.
    std::string Summary() const {
        // The singular is for exactly one: 1 gives "1 sound", while 0 and 2 give "0 sounds" and "2
        // sounds".
        const auto count = [](std::size_t n, const std::string& one, const std::string& many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        return count(_characters.size(), "character", "characters") + ", " +
               count(_maps, "tournament map", "tournament maps") + ", " +
               count(_challengers, "challenger", "challengers") + ", " + count(_idles, "idle clip", "idle clips") +
               ", " + count(_sounds, "sound", "sounds") + ", " +
               count(_questionSprites, "question picture", "question pictures") + ", " +
               count(_shownTexts, "shown text", "shown texts") + " in English, " +
               count(_difficultyRounds, "difficulty round", "difficulty rounds");
    }

private:
    void Report(const std::string& file, const std::string& problem) { _problems.push_back({file, problem}); }

    // Whether a regular file is at `file`; something else there (a folder, a
    // link) is reported, since the game cannot read it either.
    bool Exists(const std::string& file) {
        std::string reason;
        switch (_files.Probe(file, reason)) {
            case engine::ContentFolder::Status::Ok: return true;
            case engine::ContentFolder::Status::Absent: return false;
            // The reason is reported here and the caller still gets false, so a caller with its
            // own "missing" message adds a second problem for the same place.
            default: Report(file, reason); return false;
        }
    }

    // The bytes of `file`; none (reported) when it cannot be read.
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& file) {
        std::vector<std::uint8_t> bytes;
        std::string reason;
        // The size limit is the one the resource loader declares, so the check and the loader
        // share a single bound.
        switch (_files.Read(file, engine::Resources::MAX_FILE_BYTES, bytes, reason)) {
            case engine::ContentFolder::Status::Ok: return bytes;
            case engine::ContentFolder::Status::Absent: Report(file, "cannot be read: it is not there"); break;
            default: Report(file, reason); break;
        }
        return std::nullopt;
    }

    // The JSON of `file`; none (reported) when it is not there or does not parse.
    std::optional<nlohmann::json> ReadJson(const std::string& file) {
        const auto bytes = ReadFile(file);
        if (!bytes) return std::nullopt;
        std::string reason;
        // The view borrows the bytes without copying them; they stay alive in this function until
        // parsing is over.
        auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), reason);
        if (!json) Report(file, "not valid JSON: " + reason);
        return json;
    }

    // The files of the numbered series `prefix` + N + ".json", in number order,
    // up to the first missing number; later numbers are reported, since the
    // game never reaches them.
    std::vector<std::string> Series(const std::string& prefix) {
        // The prefix is split into the folder to list and the start each name must have:
        // "Characters/character" gives the folder "Characters" and the stem "character".
        const fs::path folderPath = _folder / fs::path(prefix).parent_path();
        const std::string stem = fs::path(prefix).filename().string();
        // An ordered set of integers puts 10 after 9, where sorting the names would put it before
        // 2.
        std::set<int> numbers;
        std::error_code error;
        // Opening and advancing both use the error_code forms, so a folder that is absent or fails
        // midway ends the loop instead of throwing. An absent folder therefore gives an empty
        // series, and the caller decides whether that is a problem.
        for (fs::directory_iterator entry(folderPath, error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            // The 5 is the length of ".json". The size test demands at least one character between
            // stem and extension, which also keeps the length computed below from wrapping:
            // "character12.json" has 16 characters, less 9 and 5 leaves 2, the digits "12".
            if (name.size() <= stem.size() + 5 || name.rfind(stem, 0) != 0 || !name.ends_with(".json")) continue;
            const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 5);
            // Accepts only the spelling std::to_string gives back, because the file name is
            // rebuilt from the number further down: "0" passes, "03" does not. The limit of six
            // digits keeps std::stoi within the range of int. Other names are skipped without a
            // report.
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
                (digits.size() > 1 && digits[0] == '0') || digits.size() > 6) {
                continue;
            }
            numbers.insert(std::stoi(digits));
            // The number is taken whatever stands there; reading it names a folder or a link.
        }
        std::vector<std::string> files;
        int expected = 0;
        // With the numbers 0, 1, 3 and 4, the files 0 and 1 are returned; expected then stays at
        // 2, so 3 and 4 are both reported as coming after the missing 2.
        for (const int n : numbers) {
            const std::string file = prefix + std::to_string(n) + ".json";
            if (n == expected) {
                files.push_back(file);
                ++expected;
            } else {
                Report(file, "comes after a gap (no number " + std::to_string(expected) +
                                 "), so the game never loads it");
            }
        }
        return files;
    }

    // Each file passes its tests in order and leaves at the first failure, so this loop reports it
    // once at most. Only a character that passed them all enters _characters, which means a
    // refused one counts neither as a daily character nor among the defaults.
    void CheckCharacters() {
        std::map<Answers, std::string> answers;
        std::map<std::string, std::string> names;
        const std::vector<std::string> files = Series(ResourcesManager::PATH_CHARACTERS);
        if (files.empty()) Report("Characters", "no character (character0.json)");
        for (const std::string& file : files) {
            const auto json = ReadJson(file);
            if (!json) continue;
            Character character;
            std::string portrait;
            std::string error;
            if (!ReadCharacterFile(*json, character, portrait, error)) {
                Report(file, error);
                continue;
            }
            std::string refused;
            // The path is tested before loading so that a path that is not allowed gets its own
            // reason, not the "no picture" message below.
            if (!engine::Resources::IsAcceptablePath(portrait, refused)) {
                Report(file, "'portrait': \"" + portrait + "\" " + refused);
                continue;
            }
            const engine::SpritePtr picture = _resources.Load<engine::Sprite>(portrait);
            if (!picture) {
                Report(file, "'portrait': no picture at " + portrait);
                continue;
            }
            // The game decodes a portrait only when it is shown: the check decodes it now.
            if (picture->texture && !engine::DecodedPixelsOf(*picture->texture)) {
                // The picture source can be null, in which case there is no error text to quote
                // and "no pixels" stands in for it.
                const auto& source = picture->texture->picture;
                Report(file, "'portrait': " + portrait + " does not decode: " + (source ? source->error() : "no pixels"));
                continue;
            }
            // The key is in lower case, so "Wolf" and "wolf" count as the same name. When the key
            // is taken, emplace keeps the first entry and returns it: the later file is reported
            // and it->second names the earlier one.
            if (const auto [it, added] = names.emplace(Lower(character.characterName), file); !added) {
                Report(file, "'characterName': \"" + character.characterName + "\" is also the name in " + it->second +
                                 " (cards are kept by name)");
                continue;
            }
            // The name was already entered above, so a file refused here still holds its name
            // against the files that follow.
            if (const auto [it, added] = answers.emplace(AnswersOf(character), file); !added) {
                Report(file, character.characterName + " gives the same 32 answers as " + it->second +
                                 ": the two could never be told apart");
                continue;
            }
            _characters.push_back({file, character.characterName, character.isDefault, character.isDaily});
        }
        for (const std::string& daily : ContentRules::DailyNames()) {
            // Unlike the duplicate test, this comparison is exact in case, and the character must
            // also carry the daily flag: the right name alone is not enough.
            const bool found = std::any_of(_characters.begin(), _characters.end(),
                                           [&](const CharacterEntry& c) { return c.isDaily && c.name == daily; });
            if (!found) Report("Characters", "no daily character named \"" + daily + "\"");
        }
    }

    void CheckMaps() {
        const std::vector<std::string> files = Series(ResourcesManager::PATH_MAPS_TOURNAMENT);
        if (files.empty()) Report("MapsTournament", "no tournament map (Map0.json)");
        for (const std::string& file : files) {
            const auto json = ReadJson(file);
            if (!json) continue;
            MapFormat map;
            std::string error;
            if (!MapFormat::Read(*json, map, error)) {
                Report(file, error);
                continue;
            }
            ++_maps;
            // Looks for the largest board over all rounds and tables, on both the player's and the
            // challenger's side, since CheckDefaults needs the worst case.
            for (const MapFormat::Round& round : map.rounds) {
                for (const MapFormat::TableLayout& table : round.tables) {
                    for (const auto* board : {&table.playerBoard, &table.challengerBoard}) {
                        // The strict comparison keeps the first file that reaches the maximum, so
                        // on a tie the map with the lowest number is named.
                        if (board->traps() > _largestBoard) {
                            _largestBoard = board->traps();
                            _largestBoardFile = file;
                        }
                    }
                }
            }
        }
    }

    void CheckDefaults() {
        const auto defaults = static_cast<std::size_t>(std::count_if(
            _characters.begin(), _characters.end(), [](const CharacterEntry& c) { return c.isDefault; }));
        // With no readable map the largest board is 0 and this returns, so the message below
        // always has a map file to name. Equality is enough: 24 defaults fill a board of 24 traps,
        // 23 do not.
        if (defaults >= _largestBoard) return;
        // A board puts one unlocked character on each trap; with fewer, traps stay empty.
        Report("Characters", std::to_string(defaults) + " characters are unlocked by default, but a board of " +
                                 _largestBoardFile + " has " + std::to_string(_largestBoard) + " traps");
    }

    void CheckChallengers() {
        // The count is fixed, so each number is tried by itself instead of through Series: a
        // missing file is reported and the later ones are still read.
        for (int n = 0; n < ResourcesManager::CHALLENGER_MAX; ++n) {
            const std::string file = ResourcesManager::PATH_CHALLENGERS + std::to_string(n) + ".json";
            std::string reason;
            // Probing first lets an absent or unusable file be reported with the range the tables
            // deal from, which ReadJson does not know.
            const engine::ContentFolder::Status found = _files.Probe(file, reason);
            if (found == engine::ContentFolder::Status::Absent) {
                Report(file, "missing: the tables deal appearances 0 to " +
                                 std::to_string(ResourcesManager::CHALLENGER_MAX - 1));
                continue;
            }
            if (found != engine::ContentFolder::Status::Ok) {
                Report(file, reason + ": the tables deal appearances 0 to " +
                                 std::to_string(ResourcesManager::CHALLENGER_MAX - 1));
                continue;
            }
            const auto json = ReadJson(file);
            if (!json) continue;
            ChallengerFormat challenger;
            std::string error;
            if (!ChallengerFormat::Read(*json, _resources, challenger, error)) {
                Report(file, error);
                continue;
            }
            ++_challengers;
        }
    }

    // An empty series is no problem here, unlike for characters and maps; only the files that
    // exist have to parse.
    void CheckIdles() {
        for (const std::string& file : Series(ResourcesManager::PATH_IDLES)) {
            const auto json = ReadJson(file);
            if (!json) continue;
            const engine::LoadResult<engine::AnimationClip> clip = engine::ParseAnimationClip(*json, file);
            // A null asset is the sign of failure, and the error beside it then holds the reason.
            if (!clip.asset) {
                Report(file, clip.error);
                continue;
            }
            ++_idles;
        }
    }

    void CheckSounds() {
        const auto check = [this](const std::string& folder, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                const std::string path = folder + "/" + name;
                // Either extension will do, and the .ogg file is looked for only when no usable
                // .wav was found. This tests presence alone; the content is decoded later by
                // CheckEveryFile.
                if (!Exists(path + ".wav") && !Exists(path + ".ogg")) {
                    Report(path, "missing (.wav or .ogg): the game plays it");
                    continue;
                }
                ++_sounds;
            }
        };
        check("Sounds/Effects", ContentRules::SoundEffects());
        check("Sounds/Musics", ContentRules::Musics());
    }

    void CheckQuestionSprites() {
        // Only the presence of the picture is tested here. A file that exists but is damaged still
        // counts, and is reported when the tree walk decodes it.
        for (const std::string& sprite : ContentRules::QuestionSprites()) {
            const std::string file = "QuestionSprites/" + sprite + ".png";
            if (!Exists(file)) {
                Report(file, "missing: the question's picture");
                continue;
            }
            ++_questionSprites;
        }
    }

    // The keys of a translation table; none (reported) when it is not an object.
    std::set<std::string> TableKeys(const std::string& file) {
        std::set<std::string> keys;
        // An absent table gives no keys and no report of its own; its effect shows in
        // CheckTranslations, as one problem for each text found in neither table.
        if (!Exists(file)) return keys;
        const auto json = ReadJson(file);
        if (!json) return keys;
        if (!json->is_object()) {
            Report(file, "expected an object of texts, found " + engine::JsonKindName(*json));
            return keys;
        }
        for (const auto& [key, value] : json->items()) {
            // An entry that is empty or not a string is left out, so a key without a usable text
            // is treated as untranslated.
            if (value.is_string() && !value.get<std::string>().empty()) keys.insert(key);
        }
        return keys;
    }

    void CheckTranslations() {
        const std::string main = "I18n/EN.json";
        std::set<std::string> keys = TableKeys(main);
        // A text may come from either table, so the keys are joined before the test. A text found
        // in neither is reported against the main file.
        keys.merge(TableKeys("I18nBase/EN.json"));
        for (const std::string& text : ContentRules::ShownTexts()) {
            if (!keys.contains(text)) {
                Report(main, "no English text for \"" + text + "\"");
                continue;
            }
            ++_shownTexts;
        }
    }

    // Every picture and sound of the folder, decoded in full as the game
    // would, and every symbolic link, which the game refuses.
    void CheckDifficulty() {
        // The resource path carries no extension, while the checker works with real file names, so
        // it is added here.
        const std::string file = std::string(DifficultyTable::RESOURCE_PATH) + ".json";
        if (!Exists(file)) {
            Report(file, "missing: the challengers need their difficulty by round");
            return;
        }
        const auto json = ReadJson(file);
        if (!json) return;
        DifficultyTable table;
        std::string reason;
        if (!DifficultyTable::FromJson(*json, table, reason)) {
            Report(file, reason);
            return;
        }
        // Reached only when the table was read in full; otherwise the count stays 0.
        _difficultyRounds = table.rows.size();
    }

    void CheckEveryFile(const std::string& folder) {
        std::vector<engine::ContentFolder::Entry> entries;
        std::string reason;
        if (_files.List(folder, entries, reason) != engine::ContentFolder::Status::Ok) {
            Report(folder.empty() ? _folder.string() : folder, "cannot be listed: " + reason);
            return;
        }
        // The listing order depends on the file system; sorting by name keeps the report the same
        // from one machine to another.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const engine::ContentFolder::Entry& entry : entries) {
            // Entries of the root get no leading slash, so the paths stay relative to the folder,
            // as in "Sounds/Effects/win.wav".
            const std::string file = folder.empty() ? entry.name : folder + "/" + entry.name;
            switch (entry.type) {
                case engine::ContentFolder::EntryType::Folder: CheckEveryFile(file); break;
                case engine::ContentFolder::EntryType::Link:
                    // A link is reported and not followed, so the walk cannot leave the folder or
                    // go round in a loop through one.
                    Report(file, "is a symbolic link: the game reads no file through a link");
                    break;
                case engine::ContentFolder::EntryType::File: CheckDecodes(file); break;
                case engine::ContentFolder::EntryType::Other: break;
            }
        }
    }

    void CheckDecodes(const std::string& file) {
        // The game reads these extensions as they are spelled, lower case.
        const std::string extension = fs::path(file).extension().string();
        // Other files, JSON included, leave here without being read; the format checks above deal
        // with those they know.
        if (extension != ".png" && extension != ".wav" && extension != ".ogg") return;
        const auto bytes = ReadFile(file);
        if (!bytes) return;
        std::string reason;
        // The decoded result is dropped at once: only whether it is null matters. The extension
        // alone picks the decoder, so an Ogg file named .wav goes to the WAV decoder.
        const bool decodes = extension == ".png"   ? engine::DecodePng(*bytes, reason) != nullptr
                             : extension == ".wav" ? engine::DecodeWav(*bytes, reason) != nullptr
                                                   : engine::DecodeOgg(*bytes, reason) != nullptr;
        if (!decodes) Report(file, "does not decode: " + reason);
    }

    // What later steps need from a character that passed, so the full Character need not be kept:
    // the flags serve the default count and the daily search.
    struct CharacterEntry {
        std::string file;
        std::string name;
        bool isDefault = false;
        bool isDaily = false;
    };

    fs::path _folder;
    engine::ContentFolder _files;
    engine::Resources _resources;
    std::vector<ContentProblem> _problems;
    std::vector<CharacterEntry> _characters;
    std::size_t _maps = 0, _challengers = 0, _idles = 0, _sounds = 0, _questionSprites = 0, _shownTexts = 0;
    std::size_t _difficultyRounds = 0;
    // The largest board met so far and the map it came from. Both change together, and 0 means
    // that no map gave a board.
    std::size_t _largestBoard = 0;
    std::string _largestBoardFile;
};

}  // namespace

// The checker is a temporary, but the problems are returned by value and outlive it.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& folder) { return Checker(folder).Run(); }

int RunContentCheck(const std::filesystem::path& folder, std::ostream& out) {
    // Kept in a variable, unlike in CheckContent, because Summary needs the counters that Run
    // leaves behind.
    Checker checker(folder);
    const std::vector<ContentProblem> problems = checker.Run();
    for (const ContentProblem& p : problems) out << p.file << ": " << p.problem << "\n";
    if (problems.empty()) out << "content OK: " << folder.string() << ": " << checker.Summary() << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace Pendra
