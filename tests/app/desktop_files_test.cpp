// The files that make the game a desktop application: the desktop entry, the
// software-centre entry, the manual page and the package's changelog. They
// pass their validators and agree with the program they describe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ProgramResult;
using testing_support::RunProgram;

// Constants of one file are initialised from top to bottom, so the packaging folder has to stay
// above the three paths built from it. The build supplies TRAPDOOR_SOURCE_DIR, which makes the
// tests independent of the folder they run in.
const fs::path kPackaging = fs::path(TRAPDOOR_SOURCE_DIR) / "packaging";
const fs::path kDesktop = kPackaging / "trapdoor.desktop";
const fs::path kMetainfo = kPackaging / "example.trapdoor_tournament.trapdoor.metainfo.xml";
const fs::path kManPage = kPackaging / "trapdoor.6";

// Returns the whole file byte for byte. A missing or unreadable file gives an empty string and no
// error, so it shows up in the callers as a failed search.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a validator's report that are warnings or errors, not notes.
std::string Complaints(const std::string& report) {
    std::istringstream lines(report);
    std::string complaints;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 only accepts a match at the start of the line, so "W:" and "E:"
        // count as prefixes, while the lower-case words count anywhere. A line such as "I: a note"
        // is dropped unless it holds one of those words.
        if (line.rfind("W:", 0) == 0 || line.rfind("E:", 0) == 0 || line.find("error") != std::string::npos ||
            line.find("warning") != std::string::npos) {
            complaints += line + "\n";
        }
    }
    return complaints;
}

TEST(DesktopFiles, TheDesktopEntryValidates) {
    const ProgramResult run = RunProgram({"/usr/bin/desktop-file-validate", kDesktop.string()});
    // A status of -1 is taken to mean that the validator could not be started. The assertion ends
    // the test here, so a missing tool is not reported as a bad desktop entry.
    ASSERT_NE(run.status, -1) << "desktop-file-validate is missing (desktop-file-utils)";
    EXPECT_EQ(run.status, 0) << run.output;
    // The report must be empty too, so a hint that leaves the exit status at 0 still fails the
    // test.
    EXPECT_EQ(run.output, "");
}

TEST(DesktopFiles, TheMetainfoValidates) {
    // With --no-net the validator does not check links over the network, so the result does not
    // depend on a connection.
    const ProgramResult run = RunProgram({"/usr/bin/appstreamcli", "validate", "--no-net", kMetainfo.string()});
    ASSERT_NE(run.status, -1) << "appstreamcli is missing (appstream)";
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Complaints(run.output), "") << run.output;
}

TEST(DesktopFiles, TheEntriesNameTheProgramAndItsIcon) {
    const std::string desktop = Read(kDesktop);
    // The newline on both sides makes each search match a whole line: "TryExec=trapdoor" or
    // "Exec=trapdoor --fast" would not pass for the Exec line.
    for (const char* line : {"\nExec=trapdoor\n", "\nIcon=trapdoor\n", "\nStartupWMClass=trapdoor\n"}) {
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    }
    const std::string metainfo = Read(kMetainfo);
    EXPECT_NE(metainfo.find("<id>example.trapdoor_tournament.trapdoor</id>"), std::string::npos)
        << "the id is the file's name";
    // This must stay equal to the file name of kDesktop, because it ties the software-centre entry
    // to the desktop entry.
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">trapdoor.desktop</launchable>"), std::string::npos);
    EXPECT_NE(metainfo.find("<binary>trapdoor</binary>"), std::string::npos);
}

// A release is one version everywhere a player or a package tool reads it.
TEST(DesktopFiles, EveryFileCarriesTheProgramsVersion) {
    const std::string version = TRAPDOOR_VERSION;
    std::smatch found;
    const std::string metainfo = Read(kMetainfo);
    // The search stops at the first match, so the newest release has to come first in the
    // metainfo. The match refers into the searched string, which is why that string is a named
    // variable that outlives it.
    ASSERT_TRUE(std::regex_search(metainfo, found, std::regex("<release version=\"([^\"]+)\"")));
    EXPECT_EQ(found[1], version) << "the newest <release> of the metainfo";
    const std::string man = Read(kManPage);
    EXPECT_NE(man.find("\"Trapdoor Tournament " + version + "\""), std::string::npos) << "the .TH line of trapdoor.6";
    const std::string changelog = Read(kPackaging / "changelog");
    // The entry must begin at the first byte of the changelog, and the closing parenthesis keeps a
    // longer version with the same beginning from matching.
    EXPECT_EQ(changelog.rfind("trapdoor (" + version + ") ", 0), 0u) << "the first entry of packaging/changelog";
}

// roff writes a hyphen of an option as "\-".
std::string Roff(const std::string& text) {
    std::string out;
    // For example, "--seed" becomes "\-\-seed", the form in which the page's source is searched.
    for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The text of the section `name` of a manual page, up to the next section.
std::string Section(const std::string& man, const std::string& name) {
    // The heading must stand unquoted and end its line right after the name. A missing section
    // gives an empty string, which yields no tags and fails every search for a word in it.
    const std::size_t at = man.find(".SH " + name + "\n");
    if (at == std::string::npos) return "";
    // Searching from at + 1 skips the section's own heading. For the last section find returns
    // npos, the count stays far larger than the text, and substr cuts it at the end of the page.
    return man.substr(at, man.find("\n.SH ", at + 1) - at);
}

// The tags of the tagged paragraphs (".TP" and the line after it) of a section.
std::vector<std::string> Tags(const std::string& section) {
    std::vector<std::string> tags;
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        // The inner getline consumes the line after ".TP", so the tag itself is not tested as a
        // macro. A ".TP" on the last line adds nothing, and one with an indent argument is not
        // recognised.
        if (line == ".TP" && std::getline(lines, line)) tags.push_back(line);
    }
    return tags;
}

// Whether a tag names `option` as a whole word (\-\-seed, not \-\-seeds).
bool Names(const std::string& tag, const std::string& option) {
    const std::string word = Roff(option);
    // A rejected match does not end the search: in "\-\-seeds, \-\-seed" the first hit is followed
    // by "s", and the second one, at the end of the tag, is accepted.
    for (std::size_t at = tag.find(word); at != std::string::npos; at = tag.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        // The size test comes first so that the tag is not read past its end. A backslash counts
        // as more of the name, since a further "\-" would continue the option. The cast is needed
        // because isalnum is undefined for negative char values.
        if (after == tag.size() || !(std::isalnum(static_cast<unsigned char>(tag[after])) || tag[after] == '\\')) {
            return true;
        }
    }
    return false;
}

TEST(DesktopFiles, TheManualPageDocumentsEveryOptionAndExitCode) {
    const std::string man = Read(kManPage);
    const std::vector<std::string> options = Tags(Section(man, "OPTIONS"));
    ASSERT_FALSE(options.empty()) << "no OPTIONS section";
    for (const app::OptionSpec& option : app::OptionTable()) {
        for (const std::string& name : {option.name, option.shortName}) {
            // An option without one of its two names leaves that string empty, and there is
            // nothing to look up for it.
            if (name.empty()) continue;
            const bool documented =
                std::any_of(options.begin(), options.end(), [&](const std::string& tag) { return Names(tag, name); });
            EXPECT_TRUE(documented) << name << " is not in trapdoor.6";
        }
    }
    const std::vector<std::string> exits = Tags(Section(man, "EXIT STATUS"));
    // These tags are compared as whole lines: for a code of 2 the line after ".TP" must be exactly
    // ".B 2".
    for (const int code : {app::kExitOk, app::kExitFailure, app::kExitUsage, app::kExitNoDisplay, app::kExitNoOpenGl}) {
        EXPECT_NE(std::find(exits.begin(), exits.end(), ".B " + std::to_string(code)), exits.end()) << "exit status " << code;
    }
    const std::string environment = Section(man, "ENVIRONMENT");
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_DATA_HOME"}) {
        EXPECT_NE(environment.find(variable), std::string::npos) << variable;
    }
    // Only the part below the installation prefix is checked, so the page may name any prefix.
    EXPECT_NE(Section(man, "FILES").find("share/trapdoor/content"), std::string::npos);
}

TEST(DesktopFiles, TheManualPageFormatsWithoutWarnings) {
    // Unlike the two validators, a missing man only skips the test. The shell receives the page's
    // path as "$0", so the path needs no quoting of its own inside the command.
    if (!fs::exists("/usr/bin/man")) GTEST_SKIP() << "man is not installed";
    // Only what the formatter says on its error output is kept.
    const ProgramResult run = RunProgram({"/bin/sh", "-c",
                                          "LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80 /usr/bin/man --warnings -E UTF-8 "
                                          "-l -Tutf8 -Z \"$0\" >/dev/null",
                                          kManPage.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    // A warning need not change the exit status, so the output has to be empty as well.
    EXPECT_EQ(run.output, "");
}

}  // namespace
