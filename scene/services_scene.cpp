/*
 * Builds the template object that carries the game's services and makes the live copy of it.
 * ExecutePDManager is the entry: it returns the running facade if there is one, otherwise finds or
 * builds the template and instantiates it. The services are components of one root, which also
 * holds the settings panel and the advertising overlay and banner, both hidden at first.
 */
#include "scene/services_scene.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "scene/settings_panel.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/gdpr_manager.h"
#include "services/i18n_manager.h"
#include "services/local_ad_network.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"
#include "services/progress_saver.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"

namespace Pendra::GameUtils {

namespace {

// Above every game screen, below the ad overlay and the consent screen.
constexpr int FACADE_SORTING_ORDER = 29000;

// Makes a plain coloured image without a sprite. Equal anchors give a fixed size, as for the
// loader; spread anchors stretch it with the parent, and `sizeDelta` is then added to the parent's
// extent.
engine::ui::Image& Placeholder(engine::SceneObject& parent, const std::string& name, const glm::vec2& anchorMin,
                               const glm::vec2& anchorMax, const glm::vec2& sizeDelta, const glm::vec2& position,
                               const glm::vec4& color) {
    engine::SceneObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = sizeDelta;
    rect.SetAnchoredPosition(position);
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color = color;
    return image;
}

}  // namespace

engine::Ref<engine::SceneObject> BuildPDManagerTemplate(engine::World& world, const ServicesSetup& setup) {
    engine::SceneObject& root = world.CreateTemplate(PDManager::TEMPLATE_NAME);
    // The facade's own canvas holds the interstitial overlay and the banner's place.
    root.AddComponent<engine::Canvas>().sortingOrder = FACADE_SORTING_ORDER;

    // The order of creation matters: the facade first, so each service finds
    // it; the statistics store before the services that read its switches;
    // the ad network before the advertising that drives it.
    auto& facade = root.AddComponent<PDManager>();
    // The facade is given its resources and profile folder before the other services are added.
    facade.resources = setup.resources;
    facade.profileFolder = setup.profileFolder;
    root.AddComponent<PDDataManager>();
    root.AddComponent<AnalyticsManager>();
    root.AddComponent<MmpManager>();
    root.AddComponent<SoundManager>();
    root.AddComponent<VibrationManager>();
    root.AddComponent<I18nManager>();
    auto& network = root.AddComponent<LocalAdNetwork>();
    auto& ads = root.AddComponent<AdsManager>();
    root.AddComponent<GdprManager>();
    root.AddComponent<ProgressSaver>();
    // Drawn under the ad overlay, which is added after it.
    BuildSettingsPanel(root, setup.resources.get());

    auto& overlay = Placeholder(root, "iInterstitial", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                {0.0f, 0.0f, 0.0f, 0.6f});
    // A child of the overlay, so hiding the overlay hides the loader as well.
    auto& loader = Placeholder(overlay.gameObject(), "iLoader", {0.5f, 0.5f}, {0.5f, 0.5f}, {160.0f, 160.0f},
                               {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.9f});
    loader.type = engine::ui::Image::Type::Filled;
    loader.fillAmount = 0.75f;
    // Spans the full width along the bottom edge. With a height of 150 and its centre 75 up, it
    // covers 0 to 150.
    auto& banner = Placeholder(root, "iBanner", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 150.0f}, {0.0f, 75.0f},
                               {0.12f, 0.14f, 0.22f, 1.0f});
    engine::SceneObject& bannerText = banner.gameObject().CreateChild("Label");
    auto& bannerRect = bannerText.AddComponent<engine::RectTransform>();
    bannerRect.anchorMin = {0.0f, 0.0f};
    bannerRect.anchorMax = {1.0f, 1.0f};
    bannerRect.sizeDelta = {0.0f, 0.0f};
    auto& label = bannerText.AddComponent<engine::Text>();
    label.text = LocalAdNetwork::HouseGameFor(0).title;
    label.fontSize = 56;
    label.color = {1.0f, 0.85f, 0.3f, 1.0f};
    label.alignment = engine::TextAlign::MiddleCenter;
    // The label lets taps through to the banner image it covers.
    label.raycastTarget = false;
    // Both start inactive in the template, so a fresh copy shows no advertising until something
    // activates them.
    overlay.gameObject().SetActive(false);
    banner.gameObject().SetActive(false);

    // These references are how AdsManager reaches the network and the objects made above, so they
    // are set once all of them exist.
    ads.network = engine::Ref<LocalAdNetwork>(network);
    ads.iInterstitial = engine::Ref<engine::SceneObject>(overlay.gameObject());
    ads.iLoader = engine::Ref<engine::SceneObject>(loader.gameObject());
    ads.iBanner = engine::Ref<engine::SceneObject>(banner.gameObject());
    return engine::Ref<engine::SceneObject>(root);
}

// Safe to call repeatedly in the sense that a live facade is returned at once and no second one is
// made. `setup` is used only when the template has to be built; with a live facade or an existing
// template it has no effect.
PDManager* PDBootstrapper::ExecutePDManager(engine::World& world, const ServicesSetup& setup) {
    if (PDManager* live = PDManager::Get()) return live;
    engine::SceneObject* original = nullptr;
    for (engine::SceneObject* candidate : world.Templates()) {
        // The search does not stop at a match, so if several templates bear the name, the last one
        // is used.
        if (candidate && candidate->name == PDManager::TEMPLATE_NAME) original = candidate;
    }
    if (!original) original = BuildPDManagerTemplate(world, setup).get();
    engine::SceneObject* copy = world.Instantiate(original);
    if (!copy) return nullptr;
    // Gives the copy the template's exact name, whatever name instantiating left on it.
    copy->name = PDManager::TEMPLATE_NAME;
    // Asks for the live facade rather than returning the template's component, so the result
    // relies on the copy being known to PDManager::Get by now.
    return PDManager::Get();
}

}  // namespace Pendra::GameUtils
