/*
 * Retries refused settings writes on a timer and warns the player with a banner. Update decides
 * from the store's unsaved count: above zero it runs the retry timer and shows the banner once, at
 * zero it runs the timer that allows another warning. The banner counts its own time and hides
 * even while values are still unsaved.
 */
#include "services/progress_saver.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "services/a_data_manager.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"
#include "services/services_ui.h"

namespace Pendra::GameUtils {

namespace {

// The English message is also the translation key, so it is what shows when there is no facade or
// no translator.
std::string Translate(const std::string& key) {
    const PDManager* facade = PDManager::Get();
    return facade && facade->i18nManager ? facade->i18nManager->GetString(key) : key;
}

void EmitScreen(bool shown) {
    engine::Trace::Emit("screen", [&] {
        return engine::TraceFields{{"name", ProgressSaver::SCREEN_NAME}, {"shown", shown}};
    });
}

}  // namespace

bool ProgressSaver::WouldActNow() const {
    // Its timers ask for their own ends; only a write that could not be made
    // yet is told at once.
    engine::ISettingsStore* store = ADataManager::currentSettingsStore();
    return store && OwnFacade() && store->UnsavedCount() != 0 && !_told;
}

void ProgressSaver::Update() {
    engine::ISettingsStore* store = ADataManager::currentSettingsStore();
    if (!store || !OwnFacade()) return;
    if (store->UnsavedCount() == 0) {
        _sinceRetry = 0.0f;
        _savedFor += engine::Time().unscaledDeltaTime();
        // An update that finds unsaved values sets this time back to zero, so a disk that fails
        // every few seconds does not reach 60 and is not announced again.
        if (_savedFor >= RETELL_SECONDS) _told = false;
    } else {
        _savedFor = 0.0f;
        if (!_told) {
            _told = true;
            Show();
        }
        _sinceRetry += engine::Time().unscaledDeltaTime();
        if (_sinceRetry >= RETRY_SECONDS) {
            _sinceRetry = 0.0f;
            store->Save();
        }
        // Asks for an update by the time the retry is due: with 2 seconds counted, within 3.
        gameObject().world().WakeWithin(RETRY_SECONDS - _sinceRetry);
    }
    if (!IsShown()) return;
    _shownFor += engine::Time().unscaledDeltaTime();
    if (_shownFor >= SHOW_SECONDS) {
        Hide();
    } else {
        gameObject().world().WakeWithin(SHOW_SECONDS - _shownFor);
    }
}

void ProgressSaver::OnApplicationQuit() {
    engine::ISettingsStore* store = ADataManager::currentSettingsStore();
    if (!store || !OwnFacade()) return;
    if (store->UnsavedCount() > 0 && !store->Save()) {
        engine::Log::Error("Settings store: " + std::to_string(store->UnsavedCount()) +
                           " values of this run could not be written before the game closed");
    }
}

void ProgressSaver::OnDestroy() {
    // The banner is a root object of its own, so it has to be destroyed separately.
    if (_banner) engine::Destroy(_banner.get());
}

bool ProgressSaver::IsShown() const { return _banner && _banner->activeSelf(); }

void ProgressSaver::Show() {
    if (!_banner) BuildBanner();
    // Translated at each showing, so a language changed since the last one is used.
    if (auto* label = _banner->GetComponentInChildren<engine::Text>(true)) label->text = Translate(MESSAGE);
    _banner->SetActive(true);
    _shownFor = 0.0f;
    EmitScreen(true);
}

void ProgressSaver::Hide() {
    if (!IsShown()) return;
    _banner->SetActive(false);
    EmitScreen(false);
}

void ProgressSaver::BuildBanner() {
    using namespace ServicesUi;
    // TopCanvas is not used here, as its backdrop would keep presses from the game.
    engine::SceneObject* root = engine::CreateObject(SCREEN_NAME);
    root->AddComponent<engine::Canvas>().sortingOrder = SORTING_ORDER;
    // Across the top, clear of the money counter; presses go through it.
    engine::ui::Image& panel = Panel(*root, "Panel", {0.0f, 765.0f}, {1000.0f, 140.0f}, {0.55f, 0.1f, 0.1f, 0.92f});
    panel.raycastTarget = false;
    Label(panel.gameObject(), "Message", MESSAGE, {0.0f, 0.0f}, {960.0f, 130.0f}, 52);
    _banner = engine::Ref<engine::SceneObject>(*root);
}

}  // namespace Pendra::GameUtils
