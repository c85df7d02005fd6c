/*
 * Keeps one size shared by all callers in a function-local static, so reads before the first
 * SetSize get ScreenSize's defaults.
 */
#include "engine/ui/screen.h"

#include <algorithm>

namespace engine {

namespace {
ScreenSize& Current() {
    static ScreenSize size;
    return size;
}
}  // namespace

int Screen::width() { return Current().width; }
int Screen::height() { return Current().height; }
ScreenSize Screen::size() { return Current(); }

void Screen::SetSize(int width, int height) {
    Current() = ScreenSize{std::max(width, 1), std::max(height, 1)};
}

}  // namespace engine
