#include "services/pd_manager.h"

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "services/analytics_manager.h"
#include "services/pd_data_manager.h"

namespace Pendra::GameUtils {

bool PDManager::IsLiveFacade() const { return !_duplicate && instance.get() == this; }

void PDManager::Awake() {
    if (instance && instance.get() != this) {
        // One facade per run: a second one leaves with its services. It is
        // marked at once, so none of its services registers or acts, and the
        // object goes at the end of the frame (destroying it in the middle of
        // its own creation would pull the tree from under the copy).
        _duplicate = true;
        engine::Destroy(&gameObject());
        return;
    }
    instance = engine::Ref<PDManager>(this);
    if (resources) {
        pdConfig = PDConfig::Load(*resources);
    } else {
        engine::Log::Error("[GameUtils] PDManager has no resource folders; using the default configuration");
    }
    engine::Log::Info("[GameUtils] PDManager : Initialize !");
}

void PDManager::Start() {
    if (!IsLiveFacade() || !dataManager) return;
    dataManager->IncrementPlayerLaunchCount();
    if (mmpManager) mmpManager->CheckLaunchCount(dataManager->GetPlayerLaunchCount());
}

void PDManager::OnDestroy() {
    if (!_duplicate && instance.get() == this) instance.Reset();
}

void PDManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (analyticsManager) analyticsManager->ReportGameStart(level);
    if (dataManager) dataManager->IncrementPlayerGameCount();
}

void PDManager::OnGameFinished(bool levelComplete, int score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->ReportGameEnd(levelComplete, score);
    if (dataManager) dataManager->IncrementLevelPlayed(levelComplete);
}

}  // namespace Pendra::GameUtils
