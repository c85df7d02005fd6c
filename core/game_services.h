#pragma once
// The few calls the game core makes to the services facade: music, sound
// effects, the game hooks and translated texts. Each is safe before the facade
// exists (headless tools, tests without services): it then does nothing, and a
// text is shown by its English key.

#include <string>

namespace Pendra {

class GameServices {
public:
    static constexpr float SOUND_DELTA = 0.03f;

    static void PlayMusic(const std::string& name, float volume);
    static void PlaySound(const std::string& name, float volume);
    static void PlaySound(const std::string& name, float volume, float pitch);
    static void OnGameStarted(int level);
    static void OnGameFinished(bool levelComplete, int score);
    // The text of `key` in the player's language; the key itself when none.
    static std::string GetString(const std::string& key);
    // An interstitial or rewarded ad covers the screen: the match takes no input.
    static bool IsFullScreenAdShowing();
};

}  // namespace Pendra
