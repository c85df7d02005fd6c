/*
 * Builds a consent screen with two switches and keeps the choices in the facade's data store. Show
 * creates the screen if there is none and Refresh fills in its captions and colours; each toggle
 * writes to the store at once and calls Refresh, which reads the values back. The screen object in
 * _screen tells whether it is shown, and Close drops it before it runs the callback.
 */
#include "services/gdpr_manager.h"

#include "engine/core/engine.h"
#include "services/i18n_manager.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"
#include "services/services_ui.h"

namespace Pendra::GameUtils {

namespace {

constexpr int CONSENT_SORTING_ORDER = 30005;
const glm::vec4 ON_COLOR{0.2f, 0.62f, 0.32f, 1.0f};
const glm::vec4 OFF_COLOR{0.45f, 0.45f, 0.45f, 1.0f};

// Without a live facade or a registered i18nManager the key itself is returned, so the screen
// still shows readable text.
std::string Translate(const std::string& key) {
    const PDManager* facade = PDManager::Get();
    return facade && facade->i18nManager ? facade->i18nManager->GetString(key) : key;
}

// Returns nullptr while no facade or store is registered. The toggles then change nothing, and
// Refresh falls back to its defaults.
PDDataManager* Data() {
    PDManager* facade = PDManager::Get();
    return facade && facade->dataManager ? facade->dataManager.get() : nullptr;
}

}  // namespace

void GdprManager::Awake() {
    if (PDManager* facade = OwnFacade()) facade->gdprManager = engine::Ref<GdprManager>(this);
}

bool GdprManager::IsShown() const { return static_cast<bool>(_screen); }

void GdprManager::Show(std::function<void()> onClosed) {
    // A second Show while the screen is up keeps that screen but replaces the callback; the
    // earlier one is dropped without being run.
    _onClosed = std::move(onClosed);
    if (!_screen) BuildScreen();
    Refresh();
    engine::Trace::Emit("screen", [] { return engine::TraceFields{{"name", "Consent"}, {"shown", true}}; });
}

void GdprManager::Close() {
    if (!_screen) return;
    engine::Destroy(_screen);
    _screen.Reset();
    engine::Trace::Emit("screen", [] { return engine::TraceFields{{"name", "Consent"}, {"shown", false}}; });
    // The member is emptied before the call, so the callback may call Show again with a new
    // callback without losing it. A second Close returns at the top and runs nothing.
    if (auto done = std::exchange(_onClosed, nullptr)) done();
}

void GdprManager::ToggleAds() {
    if (PDDataManager* data = Data()) data->SetGdprAds(!data->GetGdprAds());
    Refresh();
}

void GdprManager::ToggleAnalytics() {
    if (PDDataManager* data = Data()) data->SetGdprAnalytics(!data->GetGdprAnalytics());
    Refresh();
}

void GdprManager::OpenPrivacyPage() const {
    const PDManager* facade = PDManager::Get();
    // Without a facade the address is empty, which OpenAddress refuses like any other text that
    // lacks a web prefix.
    OpenAddress(facade ? facade->pdConfig.DATA_PRIVACY_URL : std::string());
}

bool GdprManager::OpenAddress(const std::string& url) {
    // The address comes from the configuration file: only a web page may be
    // handed to the system's opener, never a file or an option.
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web) {
        engine::Log::Error("[GameUtils] PDConfig.json: DATA_PRIVACY_URL is not an http(s) address; nothing opened");
        return false;
    }
    const auto& opener = engine::GetDevices().urlOpener;
    if (!opener) return false;
    return opener->Open(url);
}

// Both halves are translated separately and joined here, as in "Analytics: Off".
std::string GdprManager::Caption(const std::string& key, bool on) const {
    return Translate(key) + ": " + Translate(on ? "On" : "Off");
}

void GdprManager::BuildScreen() {
    using namespace ServicesUi;
    engine::SceneObject& root = TopCanvas("ConsentScreen", CONSENT_SORTING_ORDER, {0.0f, 0.0f, 0.0f, 0.75f});
    _screen = engine::Ref<engine::SceneObject>(root);
    Panel(root, "Panel", {0.0f, 0.0f}, {960.0f, 1300.0f}, {0.97f, 0.95f, 0.9f, 1.0f}).raycastTarget = true;
    Label(root, "Title", I18nManager::ToUpper(Translate("Privacy")), {0.0f, 500.0f}, {900.0f, 120.0f}, 72,
          {0.2f, 0.2f, 0.2f, 1.0f});
    Label(root, "Explain", Translate("Choose what the game may use your data for."), {0.0f, 360.0f},
          {860.0f, 140.0f}, 40, {0.25f, 0.25f, 0.25f, 1.0f});

    const engine::Ref<GdprManager> self(this);
    // The switches start with no caption; Refresh supplies it. It finds them by the names "Ads"
    // and "Analytics", so a rename here must be matched in its rows.
    LabelButton(root, "Ads", "", {0.0f, 160.0f}, {800.0f, 130.0f}, ON_COLOR).onClick.AddListener([self] {
        if (self) self->ToggleAds();
    });
    LabelButton(root, "Analytics", "", {0.0f, -20.0f}, {800.0f, 130.0f}, ON_COLOR).onClick.AddListener([self] {
        if (self) self->ToggleAnalytics();
    });
    LabelButton(root, "PrivacyPolicy", Translate("Privacy policy"), {0.0f, -220.0f}, {800.0f, 120.0f},
                {0.25f, 0.45f, 0.8f, 1.0f})
        .onClick.AddListener([self] {
            if (self) self->OpenPrivacyPage();
        });
    LabelButton(root, "Close", Translate("Close"), {0.0f, -480.0f}, {500.0f, 130.0f}, {0.85f, 0.3f, 0.25f, 1.0f})
        .onClick.AddListener([self] {
            if (self) self->Close();
        });
}

void GdprManager::Refresh() {
    if (!_screen) return;
    const PDDataManager* data = Data();
    // With no store to ask, both switches are drawn as on.
    const bool ads = data ? data->GetGdprAds() : true;
    const bool analytics = data ? data->GetGdprAnalytics() : true;
    const struct {
        const char* name;
        const char* key;
        bool on;
    } rows[] = {{"Ads", "Personalised ads", ads}, {"Analytics", "Analytics", analytics}};
    // In a row, name finds the object and key is the text to translate. A missing object, button,
    // label or image is skipped, so the other row is still updated.
    for (const auto& row : rows) {
        engine::SceneObject* object = _screen->FindDescendant(row.name);
        if (!object) continue;
        if (auto* button = object->GetComponent<engine::Button>()) {
            if (engine::Text* label = ServicesUi::ButtonLabel(*button)) label->text = Caption(row.key, row.on);
        }
        if (auto* image = object->GetComponent<engine::ui::Image>()) image->color = row.on ? ON_COLOR : OFF_COLOR;
    }
}

}  // namespace Pendra::GameUtils
