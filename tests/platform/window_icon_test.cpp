/*
 * Decodes a PNG from the content folder and sets it as the icon of the fixture's window, then
 * checks that an image with missing pixels and a default-made one are both refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/data/decoders.h"
#include "gl_fixture.h"
#include "platform/sdl/window_icon.h"

namespace platform::testing {
namespace {

TEST_F(GlFixture, TheWindowTakesTheGamesIconAndRefusesBrokenPixels) {
    std::ifstream in(ContentRoot() / "Icons" / "trapdoor_128.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string reason;
    const auto icon = engine::DecodePng(bytes, reason);
    ASSERT_TRUE(icon) << reason;
    EXPECT_EQ(icon->width, 128);
    EXPECT_TRUE(sdl::SetWindowIcon(*window, *icon));

    engine::Image shortRows = *icon;
    // Four bytes are one RGBA pixel, so the size still promises a full picture while the data ends
    // one pixel early.
    shortRows.rgba.resize(shortRows.rgba.size() - 4);
    engine::Image empty;
    for (const engine::Image* broken : {&shortRows, &empty}) EXPECT_FALSE(sdl::SetWindowIcon(*window, *broken));
}

}  // namespace
}  // namespace platform::testing
