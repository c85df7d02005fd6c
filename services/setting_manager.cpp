/*
 * Runs the settings panel: wires its buttons, shows the state of the switches and can stop the
 * game's time while open. Awake registers the panel with the facade and hides what the
 * configuration turns off; Start then adds most of the listeners. A press on a switch changes the
 * value in the data manager first, and UpdateIHM repaints from there, so the panel keeps no copy
 * that could differ. Listeners look up the facade and its services at each press and skip what is
 * missing.
 */
#include "services/setting_manager.h"

#include "engine/core/engine.h"
#include "services/ads_manager.h"
#include "services/i18n_manager.h"
#include "services/pd_config.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"
#include "services/switch_icon.h"
#include "services/vibration_manager.h"

namespace Pendra::GameUtils {

namespace {

constexpr float VIBRATION_DELTA = 0.03f;

bool IsShown(const engine::Ref<engine::Button>& button) { return button && button->gameObject().activeSelf(); }

void OnPress(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
}

// The button's target graphic is tinted when set, otherwise the image on its own object; with
// neither, only a SwitchIcon can show the state.
void Tint(const engine::Ref<engine::Button>& button, bool on) {
    if (!button) return;
    engine::Graphic* graphic = button->targetGraphic ? button->targetGraphic.get()
                                                     : button->GetComponent<engine::ui::Image>();
    if (graphic) graphic->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
    if (const auto* icon = button->GetComponent<SwitchIcon>()) icon->Show(on);
}

void EmitScreen(bool shown) {
    engine::Trace::Emit("screen", [&] {
        return engine::TraceFields{{"name", SettingManager::SCREEN_NAME}, {"shown", shown}};
    });
}

}  // namespace

std::string SettingManager::VersionText(const std::string& appVersion, const std::string& group) {
    // A group "B" adds " (B)" at the end; an empty one adds no brackets.
    std::string text = "v" + appVersion + "  sdk" + PDConfig::VERSION;
    if (!group.empty()) text += " (" + group + ")";
    return text;
}

void SettingManager::Awake() {
    PDManager* facade = LiveFacadeOf(*this);
    if (!facade) return;
    facade->settingManager = engine::Ref<SettingManager>(this);

    // The facade must have loaded its configuration before this runs, or the defaults decide which
    // switches show.
    const PDConfig& config = facade->pdConfig;
    engine::SetActive(bSoundEffect, config.SoundEffect);
    engine::SetActive(bSoundMusic, config.SoundMusic);
    engine::SetActive(bVibration, config.Vibration);
    // Stays hidden until Start finds more than one language.
    engine::SetActive(bLang, false);

    // The player's test group is the sample the statistics store keeps.
    const std::string group = facade->dataManager ? facade->dataManager->GetPlayerSample() : std::string();
    if (tVersion) tVersion->text = VersionText(TRAPDOOR_VERSION, group);
    OnPress(bVersion, [self = engine::Ref<SettingManager>(this)] {
        if (self) self->OnVersionPressed();
    });
}

void SettingManager::OnVersionPressed() {
    const float now = engine::Time().time();
    // Presses at 10.0 and 10.2 open the debugger, at 10.0 and 10.4 they do not. The stored time
    // starts at -1000, so a first press right after launch is not taken for a second one.
    if (now - _versionLastClick < DOUBLE_PRESS_TIME) {
        PDManager* facade = PDManager::Get();
        if (facade && facade->adsManager) facade->adsManager->ShowMediationDebugger();
    }
    _versionLastClick = now;
}

void SettingManager::ShowFlag() const {
    PDManager* facade = PDManager::Get();
    if (!bLang || !facade || !facade->i18nManager) return;
    auto* image = bLang->GetComponent<engine::ui::Image>();
    if (image) image->sprite = facade->i18nManager->GetCurrentStrite();
}

void SettingManager::Start() {
    PDManager* facade = LiveFacadeOf(*this);
    if (!facade) return;
    // Listeners hold this Ref and test it, since a button may be pressed after the panel's
    // component is gone.
    const engine::Ref<SettingManager> self(this);
    // The panel lies outside the game's object, whose buttons click by themselves.
    for (const auto* button : {&bClose, &bCloseBlackBG, &bDataPrivacy, &bSoundEffect, &bSoundMusic, &bVibration,
                               &bLang, &bVersion}) {
        OnPress(*button, [] {
            PDManager* pd = PDManager::Get();
            if (pd && pd->soundManager) pd->soundManager->PlayEffect(BUTTON_SOUND, 1.0f);
        });
    }

    if (facade->i18nManager && facade->i18nManager->LanguageCount() > 1) {
        engine::SetActive(bLang, true);
        ShowFlag();
        OnPress(bLang, [self] {
            PDManager* pd = PDManager::Get();
            if (!self || !pd || !pd->i18nManager) return;
            pd->i18nManager->NextLanguages();
            self->ShowFlag();
        });
    }
    // Must follow the language block: with the three switches off in the configuration, the
    // language button alone keeps this object shown.
    if (panelBts) {
        panelBts->SetActive(IsShown(bSoundEffect) || IsShown(bSoundMusic) || IsShown(bVibration) || IsShown(bLang));
    }
    OnPress(bClose, [self] {
        if (self) self->Hide();
    });
    OnPress(bCloseBlackBG, [self] {
        if (self) self->Hide();
    });
    OnPress(bDataPrivacy, [] {
        PDManager* pd = PDManager::Get();
        if (pd && pd->adsManager) pd->adsManager->DisplayGDPR();
    });
    OnPress(bSoundEffect, [self] {
        PDManager* pd = PDManager::Get();
        if (!self || !pd || !pd->dataManager) return;
        pd->dataManager->ToggleSoundEffect();
        self->UpdateIHM();
    });
    OnPress(bSoundMusic, [self] {
        PDManager* pd = PDManager::Get();
        if (!self || !pd || !pd->dataManager) return;
        pd->dataManager->ToggleSoundMusic();
        // Asked after the toggle, so that the music follows the new value.
        if (pd->soundManager) pd->soundManager->CheckStartStopMusic();
        self->UpdateIHM();
    });
    OnPress(bVibration, [self] {
        PDManager* pd = PDManager::Get();
        if (!self || !pd || !pd->dataManager) return;
        pd->dataManager->ToggleVibration();
        // The impact passes the switch: it is felt only when vibration was just turned on.
        if (pd->vibrationManager) pd->vibrationManager->LightImpact(VIBRATION_DELTA, "");
        self->UpdateIHM();
    });
    UpdateIHM();
}

void SettingManager::UpdateIHM() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || !facade->dataManager) return;
    const PDConfig& config = facade->pdConfig;
    const PDDataManager& data = *facade->dataManager;
    // A switch turned off in the configuration was hidden in Awake and is left unpainted.
    if (config.SoundEffect) Tint(bSoundEffect, data.GetSoundEffect());
    if (config.SoundMusic) Tint(bSoundMusic, data.GetSoundMusic());
    if (config.Vibration) Tint(bVibration, data.GetVibration());
}

void SettingManager::Show() {
    if (!content) {
        engine::Log::Error("Settings: the panel has no content to show");
        return;
    }
    // Only a real change is traced, so a second call adds no event.
    if (content->activeSelf()) return;
    content->SetActive(true);
    EmitScreen(true);
}

void SettingManager::ShowPausing() {
    // A panel already open is left as it is: a second call would otherwise save the stopped
    // clock's 0 as the scale to return to.
    if (isShown()) return;
    Show();
    // Show fails when there is no content. Time must not stop then, because Hide returns early
    // without content and would not start it again.
    if (!isShown()) return;
    engine::Clock& clock = gameObject().world().clock();
    _timeScaleBefore = clock.timeScale();
    clock.SetTimeScale(0.0f);
    _pausing = true;
}

void SettingManager::Hide() {
    if (!content || !content->activeSelf()) return;
    content->SetActive(false);
    if (_pausing) {
        _pausing = false;
        // A game that ran at 0.5 goes back to 0.5, not to 1. A panel opened by plain Show leaves
        // the clock alone.
        gameObject().world().clock().SetTimeScale(_timeScaleBefore);
    }
    EmitScreen(false);
}

}  // namespace Pendra::GameUtils
