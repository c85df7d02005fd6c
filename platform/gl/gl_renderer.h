#pragma once
// The OpenGL 3.3 core renderer: draws a RenderList's cameras in order (into
// the screen or their render textures), then the UI on top. Needs a current
// OpenGL 3.3 context (platform/sdl/sdl_window.h makes one).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_list.h"
#include "platform/gl/text_drawer.h"

namespace platform::gl {

struct RendererOptions {
    FontFiles fonts;
    std::uint64_t maxIdleFrames = 600;  // GPU copies unused this long are dropped
};

struct FrameStats {
    int drawCalls = 0;
    std::size_t textures = 0;
    std::size_t meshes = 0;
    std::size_t renderTargets = 0;
    std::size_t atlasPages = 0;
};

class GlRenderer : public engine::IRenderer {
public:
    // Null with `error` set when the shaders cannot be built on this context.
    static std::unique_ptr<GlRenderer> Create(const RendererOptions& options, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const engine::RenderList& list) override;
    // Reads the frame last drawn to the screen; call it before the window swaps.
    bool SaveScreenshot(const std::string& path) override;
    // The last frame's pixels, RGBA rows top to bottom.
    engine::Image ReadScreen() const;

    const FrameStats& lastFrame() const { return _stats; }

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    FrameStats _stats;
};

}  // namespace platform::gl
