/*
 * Passes the game core's requests on to the services that PDManager holds. Every call fetches the
 * manager again instead of keeping it, so services that appear later are picked up by the next
 * call. A call that finds no manager, or not the service it needs, does nothing or returns a
 * neutral answer.
 */
#include "core/game_services.h"

#include "core/pd_behaviour.h"
#include "services/ads_manager.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"

namespace Pendra {

using GameUtils::PDManager;

void GameServices::PlayMusic(const std::string& name, float volume) {
    if (PDManager* pd = PDManager::Get(); pd && pd->soundManager) pd->soundManager->PlayMusic(name, volume);
}

void GameServices::PlaySound(const std::string& name, float volume) {
    if (PDManager* pd = PDManager::Get(); pd && pd->soundManager) {
        pd->soundManager->PlayEffect(name, volume, "", SOUND_DELTA);
    }
}

void GameServices::PlaySound(const std::string& name, float volume, float pitch) {
    if (PDManager* pd = PDManager::Get(); pd && pd->soundManager) {
        pd->soundManager->PlayEffect(name, volume, pitch, "", SOUND_DELTA);
    }
}

void GameServices::OnGameStarted(int level) {
    if (PDManager* pd = PDManager::Get()) pd->OnGameStarted(level);
}

void GameServices::OnGameFinished(bool levelComplete, int score) {
    if (PDManager* pd = PDManager::Get()) pd->OnGameFinished(levelComplete, score);
}

std::string GameServices::GetString(const std::string& key) {
    PDManager* pd = PDManager::Get();
    // The condition covers both gaps: no manager and no text service each give the key back.
    return pd && pd->i18nManager ? pd->i18nManager->GetString(key) : key;
}

GameUtils::PDManager* PDBehaviour::pdManager() const { return PDManager::Get(); }

bool GameServices::IsFullScreenAdShowing() {
    PDManager* pd = PDManager::Get();
    // With no ads service the answer is false, so the match keeps taking input.
    return pd && pd->adsManager && pd->adsManager->IsFullScreenAdShowing();
}

}  // namespace Pendra
