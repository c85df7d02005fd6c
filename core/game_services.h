#pragma once
// The few calls the game core makes to the services facade: music, sound
// effects, the game hooks and translated texts. They are gathered here so the
// core has one place that knows the facade.

#include <string>

namespace Pendra {

class GameServices {
public:
    static void PlayMusic(const std::string& name, float volume);
    static void PlaySound(const std::string& name, float volume);
    static void OnGameStarted(int level);
    static void OnGameFinished(bool levelComplete, int score);
    // The text of `key` in the player's language; the key itself when none.
    static std::string GetString(const std::string& key);
};

}  // namespace Pendra
