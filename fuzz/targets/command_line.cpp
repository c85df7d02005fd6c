// The command line: the input's NUL-separated words as the program's arguments.
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    std::vector<std::string> args;
    std::size_t start = 0;
    // With `<=`, a trailing NUL yields a last empty word, and an empty input yields one empty
    // word. After the final word `start` is size + 1, which ends the loop.
    while (start <= input.size() && args.size() < 64) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const app::ParseResult parsed = app::ParseOptions(args);
    if (parsed.options.help) (void)app::HelpText();
    return 0;
}
