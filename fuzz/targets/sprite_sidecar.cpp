// A sprite's sidecar ("UI/panel.sprite.json") read beside a small picture.
#include <stb_image_write.h>

#include <vector>

#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "fuzz_support.h"

namespace {

// A 16 x 8 picture, so that the sidecar's rect and border have something to fit.
std::string SmallPicture() {
    const int width = 16, height = 8;
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::string png;
    stbi_write_png_to_func(
        [](void* out, void* bytes, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(bytes), size); },
        &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

const fuzz::ScratchFolder& Content() {
    static const fuzz::ScratchFolder content;
    static const bool filled = [] {
        content.Write("UI/panel.png", SmallPicture());
        return true;
    }();
    (void)filled;
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFolder& content = Content();
    content.Write("UI/panel.sprite.json", fuzz::Text(data, size));
    fuzz::QuietWorld world;
    engine::Resources resources(content.path());
    (void)resources.Load<engine::Sprite>("UI/panel");
    return 0;
}
