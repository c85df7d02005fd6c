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

// Antialiasing samples when none are asked for: a software rasterizer pays
// for every sample on the CPU and goes without; a GPU takes 4.
inline constexpr int kAutoMsaa = -1;
int DefaultMsaaSamples(const std::string& glRendererName);

struct RendererOptions {
    FontFiles fonts;
    std::uint64_t maxIdleFrames = 600;  // GPU copies unused this long are dropped
    // 0, 2 or 4 samples of the screen's antialiasing, or kAutoMsaa; quietly
    // fewer when the driver has less.
    int msaaSamples = kAutoMsaa;
    // While the camera stands still, what rests is drawn once into a picture
    // of its own and copied; off draws every frame whole.
    bool stillPictures = true;
};

struct FrameStats {
    int drawCalls = 0;
    std::size_t textures = 0;
    std::size_t meshes = 0;
    std::size_t renderTargets = 0;
    std::size_t atlasPages = 0;
    int meshesDrawn = 0;      // mesh instances inside a camera's view
    std::size_t trianglesDrawn = 0;  // of those meshes, back faces included
    int meshesCulled = 0;     // left out: outside the view, or invisible
    int spritesCulled = 0;
    int uiSkipped = 0;        // UI draws that could not show
    int camerasCovered = 0;   // screen cameras under an opaque full-screen panel
    std::size_t instanceBytesSent = 0;  // per-instance data uploaded this frame
    std::size_t flatBytesSent = 0;      // UI and sprite vertices uploaded this frame
    int stillRedraws = 0;     // the still camera's picture of what rests was drawn again
    int stillMends = 0;       // a part of it was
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
    // Samples of the screen's antialiasing in use (0 = none).
    int msaaSamples() const;
    // Uploads every texture, mesh and render target `list` uses and keeps them
    // however long they wait to be shown, and draws one of each kind of draw
    // the renderer makes out of sight, so that the first frames shown do not
    // wait for uploads or for the driver's first use of a state.
    void Preload(const engine::RenderList& list);

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    FrameStats _stats;
};

}  // namespace platform::gl
