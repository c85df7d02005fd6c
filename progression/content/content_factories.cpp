#include "progression/content/content_factories.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

namespace Pendra {

std::string AssetNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RegisterContentFactories(engine::Resources& resources) {
    // The factories outlive no catalogue: the resource folders own them and
    // are owned by the run, so the reference they keep stays valid.
    engine::Resources* folders = &resources;
    // Challengers name their controllers and the catalogue loads idle clips.
    if (!resources.HasLoader<engine::AnimationClip>()) engine::RegisterAnimationLoaders(resources);
    resources.RegisterTemplateFactory(ContentFolders::CHARACTERS, [folders](const nlohmann::json& json,
                                                                            const std::string& path) {
        return BuildCharacterTemplate(json, path, *folders);
    });
    const auto map = [folders](const nlohmann::json& json, const std::string& path) {
        return BuildMapTemplate(json, path, *folders);
    };
    resources.RegisterTemplateFactory(ContentFolders::MAPS_TOURNAMENT, map);
    resources.RegisterTemplateFactory(ContentFolders::MAPS_ADVENTURE, map);
    resources.RegisterTemplateFactory(ContentFolders::CHALLENGERS, [folders](const nlohmann::json& json,
                                                                             const std::string& path) {
        return BuildChallengerTemplate(json, path, *folders);
    });
}

}  // namespace Pendra
