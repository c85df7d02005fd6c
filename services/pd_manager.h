#pragma once
// The services facade: the one object through which game code reaches sound,
// music, vibration, translated texts, the game hooks, advertising, analytics
// and the player statistics. It is created before the game scene from its
// template and outlives it; game code never keeps its own reference to a
// service and always goes through PDManager::instance.
//
//   if (auto* pd = PDManager::Get()) pd->soundManager->PlayEffect("button", 1.0f, "", 0.03f);

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "services/pd_config.h"

namespace engine {
class Resources;
}

namespace Pendra::GameUtils {

class SoundManager;
class VibrationManager;
class I18nManager;
class AdsManager;
class AnalyticsManager;
class SettingManager;
class PDDataManager;
class GdprManager;
class MmpManager;

class PDManager : public engine::ComponentT<PDManager> {
public:
    static constexpr const char* VERSION = "0.1.0";
    // The name of the facade's template.
    static constexpr const char* TEMPLATE_NAME = "PDManager";

    // The single live facade; none before the first one is created.
    inline static engine::Ref<PDManager> instance;
    // The live facade, or nullptr: the null-safe way for game code.
    static PDManager* Get() { return instance.get(); }

    bool HasGameStarted = false;
    PDConfig pdConfig;

    engine::Ref<SoundManager> soundManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<AnalyticsManager> analyticsManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<PDDataManager> dataManager;
    // The consent screen and the attribution service.
    engine::Ref<GdprManager> gdprManager;
    engine::Ref<MmpManager> mmpManager;

    // Where the services read their content (clips, translations, flags, the
    // configuration) and write the analytics file; set on the template by the
    // bootstrapper, shared by every copy.
    std::shared_ptr<engine::Resources> resources;
    std::filesystem::path profileFolder;

    // A second facade destroys itself at once; the first becomes `instance`,
    // reads its configuration and logs "[GameUtils] PDManager : Initialize !".
    void Awake() override;
    // Counts the launch and runs the launch-count milestone check.
    void Start() override;
    void OnDestroy() override;

    // Once per match: a second start without a finish is ignored.
    void OnGameStarted(int level);
    // Ignored without a matching start; `levelComplete` counts a win.
    void OnGameFinished(bool levelComplete, int score);

    // True when this object is the live facade (a duplicate is not).
    bool IsLiveFacade() const;

private:
    bool _duplicate = false;
};

}  // namespace Pendra::GameUtils
