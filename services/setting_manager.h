#pragma once
// The settings panel of the services layer: the sound, music and vibration
// switches, the language button with the current flag, data privacy, the
// close controls, and the version line whose quick double press opens the ad
// network's debugging screen. It lives on the facade's object.

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "services/base_manager.h"

namespace Pendra::GameUtils {

class SettingManager : public engine::ComponentT<SettingManager, BaseManager> {
public:
    inline static const glm::vec4 COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
    inline static const glm::vec4 COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};
    // Two presses on the version line closer than this open the debugger.
    static constexpr float DOUBLE_PRESS_TIME = 0.3f;
    static constexpr const char* SCREEN_NAME = "Settings";
    static constexpr const char* BUTTON_SOUND = "button";

    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Button> bCloseBlackBG;
    engine::Ref<engine::Button> bDataPrivacy;
    engine::Ref<engine::Button> bSoundEffect;
    engine::Ref<engine::Button> bSoundMusic;
    engine::Ref<engine::Button> bVibration;
    engine::Ref<engine::SceneObject> panelBts;
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;

    // Opens the panel.
    void Show();
    // Opens the panel over a match: the game's time stands still until it closes.
    void ShowPausing();
    void Hide();
    bool isPausing() const { return _pausing; }
    bool isShown() const { return content && content->activeSelf(); }
    // Tints the switches from the stored values and shows each one's on or off icon.
    void UpdateIHM() const;
    // The version line: "v" + the game's version + "  sdk" + the services
    // layer's version, and the player's test group when there is one.
    static std::string VersionText(const std::string& appVersion, const std::string& group);

    void Awake() override;
    void Start() override;

private:
    void OnVersionPressed();
    void ShowFlag() const;

    float _versionLastClick = -1000.0f;
    bool _pausing = false;
    float _timeScaleBefore = 1.0f;
};

}  // namespace Pendra::GameUtils
