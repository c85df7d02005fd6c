#pragma once
// Keeps the run's progress on its way to the disk. While the settings store
// holds values its file refused (a read-only file, a full disk), it asks the
// store to write them through every RETRY_SECONDS and once more when the game
// quits, and it tells the player once, with a banner across the top of the
// screen, that progress cannot be saved; the banner does not stop play. A
// fault that comes back after the store has been saved for RETELL_SECONDS
// is told again; a disk that takes some writes and refuses others is told once.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "services/base_manager.h"

namespace Pendra::GameUtils {

class ProgressSaver : public engine::ComponentT<ProgressSaver, BaseManager> {
public:
    static constexpr const char* MESSAGE = "Progress cannot be saved";
    static constexpr const char* SCREEN_NAME = "SaveWarning";
    // Seconds, unscaled: a paused game still retries.
    static constexpr float RETRY_SECONDS = 5.0f;
    static constexpr float SHOW_SECONDS = 5.0f;
    static constexpr float RETELL_SECONDS = 60.0f;
    // Above the game's screens and the ad overlay: the player must see it.
    static constexpr int SORTING_ORDER = 30020;

    void Update() override;
    bool WouldActNow() const override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The banner shows now.
    bool IsShown() const;
    // The banner's root; none until the first fault.
    const engine::Ref<engine::SceneObject>& banner() const { return _banner; }

private:
    void Show();
    void Hide();
    void BuildBanner();

    engine::Ref<engine::SceneObject> _banner;
    // The player was told about the values held now.
    bool _told = false;
    float _sinceRetry = 0.0f;
    // Unscaled seconds since everything was last written.
    float _savedFor = 0.0f;
    float _shownFor = 0.0f;
};

}  // namespace Pendra::GameUtils
