/*
 * Keeps the player's progress as named values in the settings store, reached through the base
 * class's typed getters and setters. Each step forward reads the current value, computes the next
 * and writes it back; level, map and coin changes also emit a trace that carries the result of the
 * write. StartTournament links two of the values, turning a full map-unlock gauge into one more
 * map before emptying it.
 */
#include "progression/data_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace Pendra {

DataManager::DataManager() : ComponentT("", 1) {}

int DataManager::GetLevel() const { return GetInt(LEVEL, DEFAULT_LEVEL); }

int DataManager::NextLevel() {
    const int level = GetLevel() + 1;
    const bool saved = SetInt(LEVEL, level);
    engine::Trace::Emit("level", [&] { return StoredFields({{"level", level}}, saved); });
    // The caller gets the new level whatever the write returned; that result goes only into the
    // trace.
    return level;
}

int DataManager::GetNumMap() const { return GetInt(NUM_MAP, 0); }

void DataManager::NextNumMap() {
    const int numMap = GetNumMap() + 1;
    const bool saved = SetInt(NUM_MAP, numMap);
    engine::Trace::Emit("map", [&] { return StoredFields({{"numMap", numMap}}, saved); });
}

void DataManager::SetUnlockMapFill(float num) { SetFloat(UNLOCK_MAP, num); }

float DataManager::GetUnlockMapFill() const { return GetFloat(UNLOCK_MAP, 0.0f); }

void DataManager::StartTournament() {
    const float fill = GetUnlockMapFill();
    // An empty gauge has no map to give and nothing to reset, so calling this twice in a row
    // changes nothing more.
    if (fill == 0.0f) return;
    // A full gauge is stored as exactly 1 (the fill snaps to it).
    if (fill >= 1.0f) NextNumMap();
    // Emptied only after the check above: a fill of 0.6 is dropped without a map, while a fill of
    // 1 first takes the map number from 2 to 3, say.
    SetUnlockMapFill(0.0f);
}

int DataManager::GetCoins() const { return GetInt(COINS, 0); }

void DataManager::AddCoins(int coins, const std::string& reason) {
    engine::Log::Info("coins :" + std::to_string(coins));
    // Summed in 64 bits so a large reward never wraps the balance around.
    const std::int64_t sum = static_cast<std::int64_t>(GetCoins()) + coins;
    // A balance of 2147483600 plus 100 is held at 2147483647. The trace still reports the
    // requested 100 as its delta.
    const auto balance = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    const bool saved = SetInt(COINS, balance);
    engine::Trace::Emit("coins", [&] {
        return StoredFields({{"delta", coins}, {"balance", balance}, {"reason", reason}}, saved);
    });
}

int DataManager::GetTournamentUnlock() const { return GetInt(TOURNAMENTUNLOCK, 0); }

void DataManager::NextTournament() {
    // Capped at the number of steps: from 2 it goes to 3, and from 3 the smaller of 4 and 3 keeps
    // it there.
    SetInt(TOURNAMENTUNLOCK, std::min(GetTournamentUnlock() + 1, GetTournamentUnlockNb()));
}

void DataManager::ResetTournamentUnlock() { SetInt(TOURNAMENTUNLOCK, 0); }

float DataManager::GetTournamentUnlockPercentage() const {
    // Both sides are cast before dividing, since integer division would give 0 for 1 of 3 instead
    // of about 0.33.
    return static_cast<float>(GetTournamentUnlock()) / static_cast<float>(GetTournamentUnlockNb());
}

}  // namespace Pendra
