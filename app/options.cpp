/*
 * Turns the command line into an Options value by way of a table, where each entry holds an
 * option's name, its kind of argument, its help words and a function that checks and stores the
 * value. The parser goes through the words once, finds the entry for each, fetches its value and
 * applies it. Rules between options are checked after the last word, so their order does not
 * matter. The help text is made from the same table, so a new entry is parsed and listed at once.
 * The first error ends parsing and is returned with the usage exit code.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

namespace {

// Upper bound for --windowed; larger is a typo, not a window.
constexpr int kMaxWindowSide = 16384;

// Accepts the text only when all of it is the number: "12x", " 12", "+12" and values too large for
// T are refused, and out then keeps no usable result for the caller.
template <typename T>
bool ParseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    // The classic locale fixes the decimal point, so "1.5" reads the same whatever locale the
    // program runs in.
    in.imbue(std::locale::classic());
    in >> out;
    // peek() finds leftovers such as the s in "1.5s". fail() has to be asked first, because peek()
    // on a stream already at its end sets the fail bit itself. Zero and negative numbers pass
    // here; the caller rules them out.
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
    // Splits at the first x of either case: "540x960" gives 540 and 960. A second x ends up in the
    // height, which then is no whole number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    WindowSize size;
    if (!ParseInteger(text.substr(0, x), size.width) || !ParseInteger(text.substr(x + 1), size.height)) {
        return std::nullopt;
    }
    // "0x600" splits and parses well, and is turned down here.
    if (size.width < 1 || size.height < 1 || size.width > kMaxWindowSide || size.height > kMaxWindowSide) {
        return std::nullopt;
    }
    return size;
}

// A language code picks a translation file by name: letters, with an optional region ("pt-BR").
bool IsLanguageCode(const std::string& code) {
    if (code.size() < 2 || code.size() > 10) return false;
    if (!std::isalpha(static_cast<unsigned char>(code[0]))) return false;
    // Digits, dots and slashes are refused, so the code cannot spell a path: "pt_BR" passes,
    // "es-419" does not. The unsigned char parameter matters, since isalpha is undefined for
    // negative values.
    return std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c) || c == '-' || c == '_'; });
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Each row lists name, kind of argument, the value's name in the help, help words, the setter and,
// for some, a short name. A setter returns an empty string when it took the value, else the error
// without the program's name, which Fail puts in front.
std::vector<OptionSpec> BuildTable() {
    std::vector<OptionSpec> table;
    table.push_back({"--help", ArgumentKind::None, "", "show this help and exit",
                     [](Options& o, const std::string&) { o.help = true; return std::string(); }, "-h"});
    table.push_back({"--version", ArgumentKind::None, "", "print the version and exit",
                     [](Options& o, const std::string&) { o.version = true; return std::string(); }, "-V"});
    table.push_back({"--profile", ArgumentKind::Required, "DIR", "keep the player's saved data in DIR",
                     [](Options& o, const std::string& v) {
                         o.profileDir = std::filesystem::path(v);
                         return std::string();
                     }});
    table.push_back({"--content", ArgumentKind::Required, "DIR", "read the game's content from DIR",
                     [](Options& o, const std::string& v) {
                         o.contentDir = std::filesystem::path(v);
                         return std::string();
                     }});
    table.push_back({"--lang", ArgumentKind::Required, "CODE", "play in language CODE (fr, de, pt-BR, ...)",
                     [](Options& o, const std::string& v) {
                         if (!IsLanguageCode(v)) return "--lang needs a language code like fr or pt-BR, got " + Quote(v);
                         o.lang = v;
                         return std::string();
                     }});
    table.push_back({"--windowed", ArgumentKind::Required, "WxH", "open a window of W x H points",
                     [](Options& o, const std::string& v) {
                         const auto size = ParseWindowSize(v);
                         if (!size) return "--windowed needs a size like 540x960, got " + Quote(v);
                         o.windowed = size;
                         return std::string();
                     }});
    table.push_back({"--fullscreen", ArgumentKind::None, "", "start in fullscreen",
                     [](Options& o, const std::string&) { o.fullscreen = true; return std::string(); }});
    table.push_back({"--headless", ArgumentKind::None, "", "no window, no drawing, no sound device",
                     [](Options& o, const std::string&) { o.headless = true; return std::string(); }});
    table.push_back({"--fast", ArgumentKind::None, "", "fixed 1/30 s frames as fast as the machine allows (with --headless, time nothing waits for is skipped)",
                     [](Options& o, const std::string&) { o.fast = true; return std::string(); }});
    table.push_back({"--seed", ArgumentKind::Required, "N", "fix every random draw of the run",
                     [](Options& o, const std::string& v) {
                         std::uint32_t seed = 0;
                         // The unsigned 32-bit type sets the range: both "-1" and "4294967296"
                         // fail to parse.
                         if (!ParseInteger(v, seed)) return "--seed needs a whole number from 0 to 4294967295, got " + Quote(v);
                         o.seed = seed;
                         return std::string();
                     }});
    table.push_back({"--frames", ArgumentKind::Required, "N", "stop after N frames",
                     [](Options& o, const std::string& v) {
                         long long frames = 0;
                         // RunIsOver compares this limit with the frames the world really ran;
                         // those drawn while paused do not count.
                         if (!ParseInteger(v, frames) || frames < 1) return "--frames needs a whole number above 0, got " + Quote(v);
                         o.frames = frames;
                         return std::string();
                     }});
    table.push_back({"--seconds", ArgumentKind::Required, "S", "stop after S seconds of game time",
                     [](Options& o, const std::string& v) {
                         double seconds = 0;
                         // The limit is in unscaled game time, so a --fast run can reach it well
                         // before that many real seconds have gone by.
                         if (!ParseSeconds(v, seconds) || seconds <= 0) return "--seconds needs a number of seconds above 0, got " + Quote(v);
                         o.seconds = seconds;
                         return std::string();
                     }});
    table.push_back({"--screenshot", ArgumentKind::Required, "FILE", "save the last frame as a PNG before exiting",
                     [](Options& o, const std::string& v) {
                         // Only the name is kept here. RunLoop writes the picture after its last
                         // frame, or logs an error when nothing was drawn.
                         o.screenshot = v;
                         return std::string();
                     }});
    table.push_back({"--trace", ArgumentKind::Required, "FILE", "write the game's events, one JSON object a line",
                     [](Options& o, const std::string& v) {
                         o.trace = v;
                         return std::string();
                     }});
    table.push_back({"--msaa", ArgumentKind::Required, "N",
                     "antialias the screen with N samples: 0, 2 or 4 (kept for later runs)",
                     [](Options& o, const std::string& v) {
                         int samples = 0;
                         // A number alone is not enough: 3 parses and is still refused.
                         if (!ParseInteger(v, samples) || (samples != 0 && samples != 2 && samples != 4)) {
                             return "--msaa needs 0, 2 or 4, got " + Quote(v);
                         }
                         o.msaa = samples;
                         return std::string();
                     }});
    table.push_back({"--stats", ArgumentKind::None, "",
                     "print the frame count, game time, frames per second and frame-time median and 95th percentile on exit",
                     [](Options& o, const std::string&) { o.stats = true; return std::string(); }});
    table.push_back({"--check-content", ArgumentKind::Optional, "DIR",
                     "check every content file (of DIR, else the game's) and exit: 1 when any is wrong",
                     [](Options& o, const std::string& v) {
                         o.checkContent = true;
                         // The flag and the folder are stored apart, so the option without DIR
                         // still asks for the check and leaves the folder unset.
                         if (!v.empty()) o.checkContentDir = std::filesystem::path(v);
                         return std::string();
                     }});
    table.push_back({"--autoplay", ArgumentKind::Required, "N",
                     "a bot plays N matches through the game's screens, then the run ends",
                     [](Options& o, const std::string& v) {
                         int matches = 0;
                         if (!ParseInteger(v, matches) || matches < 1) return "--autoplay needs a number of matches above 0, got " + Quote(v);
                         o.autoplay = matches;
                         return std::string();
                     }});
    table.push_back({"--bot", ArgumentKind::Required, "KIND",
                     "how the autoplay bot plays: random, greedy, best, or monkey (random between careless taps and keys)",
                     [](Options& o, const std::string& v) {
                         // The kinds stand in the help words, in this test and in the error; a new
                         // one has to go into all three. Case counts: "Greedy" is refused.
                         if (v != "random" && v != "greedy" && v != "best" && v != "monkey") {
                             return "--bot needs random, greedy, best or monkey, got " + Quote(v);
                         }
                         o.bot = v;
                         return std::string();
                     }});
    table.push_back({"--input", ArgumentKind::Required, "HOW",
                     "how the autoplay bot presses: pointer (a finger), keys or pad (the focus alone)",
                     [](Options& o, const std::string& v) {
                         // These names too are repeated in the help and the error, and
                         // CheckCombination compares against "pointer".
                         if (v != "pointer" && v != "keys" && v != "pad") {
                             return "--input needs pointer, keys or pad, got " + Quote(v);
                         }
                         o.input = v;
                         return std::string();
                     }});
    table.push_back({"--report", ArgumentKind::Required, "FILE", "write the autoplay's balance report as JSON",
                     [](Options& o, const std::string& v) {
                         o.report = v;
                         return std::string();
                     }});
    table.push_back({"--difficulty", ArgumentKind::Required, "FILE",
                     "the challengers play by this difficulty table (the format of content/Difficulty.json)",
                     [](Options& o, const std::string& v) {
                         // Wrapped in std::string because all returns of a lambda without a stated
                         // return type must have the same type.
                         if (v.empty()) return std::string("--difficulty needs a file");
                         o.difficulty = std::filesystem::path(v);
                         return std::string();
                     }});
    table.push_back({"--peak-memory", ArgumentKind::Required, "FILE",
                     "write the run's highest resident size in kB, counted exactly at each map build and at exit, to FILE",
                     [](Options& o, const std::string& v) {
                         o.peakMemory = v;
                         return std::string();
                     }});
    return table;
}

// Rules that need more than one option, run once all words are read. Returns the first one broken,
// or an empty string.
std::string CheckCombination(const Options& o) {
    if (o.windowed && o.fullscreen) return "--windowed and --fullscreen cannot be used together";
    if (o.headless && !o.screenshot.empty()) return "--screenshot needs a picture: it cannot be used with --headless";
    if (!o.autoplay && !o.report.empty()) return "--report needs --autoplay N";
    // "pointer" stands for the option not being given, so the default in Options must stay that
    // word, or every run without --autoplay would fail here.
    if (!o.autoplay && o.input != "pointer") return "--input needs --autoplay N";
    return "";
}

// Starts from a fresh result, so options read before the error are dropped.
ParseResult Fail(std::string message) {
    ParseResult result;
    result.error = "trapdoor: " + std::move(message);
    result.exitCode = kExitUsage;
    return result;
}

}  // namespace

// Built on the first call and the same object from then on. The reference can be changed: entries
// added before ParseOptions runs are parsed and show up in the help. A setter must not add any, as
// the parser holds an iterator into the table while it runs.
std::vector<OptionSpec>& OptionTable() {
    static std::vector<OptionSpec> table = BuildTable();
    return table;
}

// Expects the words after the program's name, as main passes them.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    const std::vector<OptionSpec>& table = OptionTable();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string word = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with two dashes are split, and at the first equals sign:
        // "--report=a=b.json" has the value "a=b.json", while "-h=1" stays whole and is unknown.
        if (const std::size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = word.substr(eq + 1);
            word = word.substr(0, eq);
        }
        const auto option = std::find_if(table.begin(), table.end(), [&](const OptionSpec& s) {
            // Without the empty test, an empty argument would match the first option that has no
            // short name.
            return s.name == word || (!s.shortName.empty() && s.shortName == word);
        });
        if (option == table.end()) {
            return Fail(word.rfind("-", 0) == 0 ? "unknown option " + word + " (see --help)"
                                                : "unexpected argument " + Quote(word) + " (see --help)");
        }
        std::string value;
        switch (option->argument) {
            case ArgumentKind::None:
                // "--fast=" is refused as well, since the inline value exists even when it is
                // empty.
                if (inlineValue) return Fail(option->name + " takes no value");
                break;
            case ArgumentKind::Required:
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < args.size()) {
                    // The next word is taken whatever it looks like, and skipped by the loop:
                    // "--seed --fast" tries "--fast" as the seed, which the setter then refuses.
                    value = args[++i];
                } else {
                    return Fail(option->name + " needs a value (" + option->valueName + ")");
                }
                // Catches "--lang=" and an empty word after the option.
                if (value.empty()) return Fail(option->name + " needs a value (" + option->valueName + ")");
                break;
            // The next word is taken only if it does not start with two dashes: "--check-content
            // --stats" leaves the value empty and reads --stats as an option of its own.
            case ArgumentKind::Optional:
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                    value = args[++i];
                }
                break;
        }
        // Setters overwrite what is there, so when an option with a value is given twice the last
        // one wins.
        if (std::string error = option->apply(result.options, value); !error.empty()) return Fail(error);
    }
    // Has to wait for the end of the loop: --report may come before the --autoplay it needs.
    if (std::string error = CheckCombination(result.options); !error.empty()) return Fail(error);
    return result;
}

std::string HelpText() {
    std::ostringstream out;
    out << "Usage: trapdoor [options]\n\nTrapdoor Tournament, the deduction game.\n\nOptions:\n";
    for (const OptionSpec& option : OptionTable()) {
        // Six spaces stand in for "  -h, ", so long names line up with or without a short one.
        std::string left = option.shortName.empty() ? "      " + option.name : "  " + option.shortName + ", " + option.name;
        if (option.argument == ArgumentKind::Required) left += " " + option.valueName;
        if (option.argument == ArgumentKind::Optional) left += " [" + option.valueName + "]";
        // Pads to the help column. The test matters, as resize would cut a longer left side short;
        // such a line just pushes its help to the right.
        if (left.size() < 28) left.resize(28, ' ');
        out << left << " " << option.help << "\n";
    }
    // These numbers are written by hand, so a change to an exit code such as kExitUsage has to be
    // repeated here.
    out << "\nExit codes: 0 fine, 1 failure, 2 bad command line, 3 no display, 4 no OpenGL 3.3.\n";
    return out.str();
}

}  // namespace app
