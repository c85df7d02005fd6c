#pragma once
// Sound effects and music. Effects come from "Sounds/Effects" and musics from
// "Sounds/Musics", by file name. An effect plays on a live player per play key
// (effect name + the caller's key); the same play key does not restart within
// its `delta` seconds. The music plays, looping, on one player.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/device/devices.h"
#include "services/base_manager.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace Pendra::GameUtils {

// One effect request.
struct SoundEffectSetup {
    float delta = 0.03f;
    std::string key;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    engine::Ref<engine::SceneObject> spacialParent;
    float spacialMaxDistance = 10.0f;
};

// The clips of the sound resources, by name.
struct SoundResourcesManager {
    std::map<std::string, engine::AudioClipPtr> effects;
    std::map<std::string, engine::AudioClipPtr> musics;
};

// A live effect player: a child object with one audio source that may not be
// restarted before `time`.
class SoundElement : public engine::ComponentT<SoundElement> {
public:
    float time = 0.0f;
    std::function<void()> onDestroyAction;

    engine::AudioSource* source() const;
    void OnDestroy() override;
};

class SoundManager : public engine::ComponentT<SoundManager, BaseManager> {
public:
    static constexpr const char* EFFECTS_FOLDER = "Sounds/Effects";
    static constexpr const char* MUSICS_FOLDER = "Sounds/Musics";
    static constexpr const char* MUSIC_PLAYER_NAME = "AudioSourceMusics";
    static constexpr const char* EFFECT_PLAYER_PREFIX = "AudioSourceEffects-";

    // The effect-player template (an object with an AudioSource); when none,
    // a plain player is built.
    engine::Ref<engine::SceneObject> pfSoundElement;
    SoundResourcesManager soundResources;

    // Registers into the facade and loads the clips.
    void Awake() override;

    void PlayEffect(const std::string& song, float volume, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key,
                    float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop,
                    const engine::Ref<engine::SceneObject>& spacialParent, float spacialMaxDistance,
                    const std::string& key, float delta);
    void PlayEffect(const std::string& song, const SoundEffectSetup& setup);

    void PlayMusic(const std::string& song, float volume);
    void PauseMusic();
    void UnPauseMusic();
    // Resumes the music when the player's music switch is on, pauses it when off.
    void CheckStartStopMusic();
    // The configuration's music switch and the player's are both on.
    bool CanMusic() const;
    bool CanSoundEffect() const;

    // The live effect player of a play key, or none.
    engine::Ref<SoundElement> LivePlayer(const std::string& playKey) const;
    std::size_t livePlayerCount() const { return _players.size(); }
    engine::Ref<engine::AudioSource> musicPlayer() const { return _music; }
    const std::string& currentMusic() const { return _musicName; }

    // Reloads the clips from the facade's resources.
    void LoadClips();

private:
    void PruneDestroyedPlayers();
    SoundElement* CreatePlayer(const std::string& song, const std::string& playKey);
    engine::AudioSource* EnsureMusicPlayer();

    std::map<std::string, engine::Ref<SoundElement>> _players;
    engine::Ref<engine::AudioSource> _music;
    std::string _musicName;
};

}  // namespace Pendra::GameUtils
