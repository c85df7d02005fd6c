#pragma once
// The game's progress: level, unlocked tournament maps, the map-unlock gauge,
// coins and the tournament progress shown on the home screen.

#include <string>

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra {

class DataManager : public engine::ComponentT<DataManager, ADataManager> {
public:
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* NUM_MAP = "NUM_MAP";
    static constexpr const char* UNLOCK_MAP = "UNLOCK_MAP";
    static constexpr const char* COINS = "COINS";
    static constexpr const char* TOURNAMENTUNLOCK = "TOURNAMENTUNLOCK";
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr int TOURNAMENTUNLOCK_NB = 3;

    DataManager();

    int GetLevel() const;
    int NextLevel();

    int GetNumMap() const;
    void NextNumMap();

    void SetUnlockMapFill(float num);
    float GetUnlockMapFill() const;
    // A tournament starts from its first round (at launch, after a loss): the
    // map-unlock gauge empties. A full gauge whose unlock was never taken (the
    // game closed on the final's win screen) opens the next map first.
    void StartTournament();

    int GetCoins() const;
    // The balance for the coin counter, which shows it every frame: read from
    // the settings store again only when the store may have changed.
    int GetCoinsShown() const { return GetIntPolled(COINS, 0, _coinsShown); }
    // A negative amount spends coins. The balance stays within the range of a
    // stored integer: a sum beyond it is held at the nearest end.
    // `reason` names where the coins come from in the trace ("win", "gift", "buy").
    void AddCoins(int coins, const std::string& reason);

    int GetTournamentUnlock() const;
    void NextTournament();
    void ResetTournamentUnlock();
    float GetTournamentUnlockPercentage() const;

private:
    int GetTournamentUnlockNb() const { return TOURNAMENTUNLOCK_NB; }

    mutable PolledInt _coinsShown;
};

}  // namespace Pendra
