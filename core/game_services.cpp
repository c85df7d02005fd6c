#include "core/game_services.h"

#include "core/pd_behaviour.h"

namespace Pendra {

// The services facade is not part of this build yet: music, sounds and hooks
// reach nobody, and every text is shown by its English key.

void GameServices::PlayMusic(const std::string&, float) {}

void GameServices::PlaySound(const std::string&, float) {}

void GameServices::OnGameStarted(int) {}

void GameServices::OnGameFinished(bool, int) {}

std::string GameServices::GetString(const std::string& key) { return key; }

GameUtils::PDManager* PDBehaviour::pdManager() const { return nullptr; }

}  // namespace Pendra
