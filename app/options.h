#pragma once
// The command line of `trapdoor`, parsed into plain settings. Each option is
// one entry of a table (name, argument, help line, how it applies), so a new
// option is one more entry; a bad one gives a one-line error naming it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDisplay = 3;
inline constexpr int kExitNoOpenGl = 4;

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::filesystem::path> profileDir;
    std::optional<std::filesystem::path> contentDir;
    std::string lang;  // empty = the system language
    std::optional<WindowSize> windowed;
    bool fullscreen = false;
    bool headless = false;
    bool fast = false;
    std::optional<std::uint32_t> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string screenshot;
    std::string trace;
    bool stats = false;  // prints the frame count, game time and frame times on exit
    // --msaa 0|2|4: the screen's antialiasing samples, kept for later runs;
    // none = as last kept, else what suits the renderer found.
    std::optional<int> msaa;
    // --check-content [DIR]: validate a content folder (the game's own without DIR) and exit.
    bool checkContent = false;
    std::optional<std::filesystem::path> checkContentDir;
    // --autoplay N: a bot plays N matches through the interface, then the run ends.
    std::optional<int> autoplay;
    std::string bot = "random";  // --bot random|greedy|best|monkey
    std::string report;          // --report FILE: the autoplay's summary as JSON
    // --difficulty FILE: the challengers play by this table instead of the content's.
    std::optional<std::filesystem::path> difficulty;
    std::string input = "pointer";  // --input pointer|keys|pad: how the autoplay bot presses
    // --peak-memory FILE: the run's highest resident size, counted exactly, written at exit.
    std::string peakMemory;
};

enum class ArgumentKind { None, Required, Optional };

struct OptionSpec {
    std::string name;       // "--frames"
    ArgumentKind argument;  // Optional: taken when the next word is not an option
    std::string valueName;  // "N", for the help text
    std::string help;
    // Applies the option; returns an error text ("" when fine). `value` is
    // empty for options without an argument (and for an absent optional one).
    std::function<std::string(Options&, const std::string& value)> apply;
    std::string shortName = "";  // "-h": the same option in one letter, for those that have one
};

// Every option the program knows, in help order. Others are added here.
std::vector<OptionSpec>& OptionTable();

struct ParseResult {
    Options options;
    std::string error;  // one line naming the option; empty when the command line is fine
    int exitCode = kExitOk;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace app
