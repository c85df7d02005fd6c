/*
 * Plays sound clips by name: effects on child player objects, music on a single looping source.
 * The PlayEffect overloads all end in the one taking a SoundEffectSetup, which checks the
 * switches, finds the clip, then reuses or builds the player of that play key. Clips must have
 * been loaded by LoadClips, which Awake calls, before a name can be found. The player map is
 * shared state: a destroyed player takes its own entry out through a callback, and each effect
 * request first drops entries whose reference has gone empty.
 */
#include "services/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {

// Debounce times are real seconds: an ad that freezes game time must not leave
// an effect blocked until the game moves again.
float Now() { return engine::Time().unscaledTime(); }

}  // namespace

engine::AudioSource* SoundElement::source() const { return GetComponent<engine::AudioSource>(); }

// The callback is moved out and the field cleared before the call, so it runs at most once even if
// it leads back here.
void SoundElement::OnDestroy() {
    if (onDestroyAction) {
        auto action = std::move(onDestroyAction);
        onDestroyAction = nullptr;
        action();
    }
}

void SoundManager::Awake() {
    PDManager* facade = OwnFacade();
    if (!facade) return;
    facade->soundManager = engine::Ref<SoundManager>(this);
    LoadClips();
}

void SoundManager::LoadClips() {
    PDManager* facade = OwnFacade();
    // Returning before the clears keeps the clips already loaded when there is nothing to load
    // from.
    if (!facade || !facade->resources) return;
    // emplace leaves an existing name alone, so without these clears a reload would keep the old
    // clip under each name.
    soundResources.effects.clear();
    soundResources.musics.clear();
    for (auto& [name, clip] : facade->resources->LoadAll<engine::AudioClipData>(EFFECTS_FOLDER)) {
        soundResources.effects.emplace(name, clip);
    }
    for (auto& [name, clip] : facade->resources->LoadAll<engine::AudioClipData>(MUSICS_FOLDER)) {
        soundResources.musics.emplace(name, clip);
    }
}

bool SoundManager::CanSoundEffect() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || !facade->pdConfig.SoundEffect) return false;
    // With no data manager to hold the player's choice, the configuration switch alone decides.
    return !facade->dataManager || facade->dataManager->GetSoundEffect();
}

bool SoundManager::CanMusic() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || !facade->pdConfig.SoundMusic) return false;
    return !facade->dataManager || facade->dataManager->GetSoundMusic();
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    PlayEffect(song, volume, 1.0f, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    PlayEffect(song, volume, pitch, false, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key,
                              float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop,
                              const engine::Ref<engine::SceneObject>& spacialParent, float spacialMaxDistance,
                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PruneDestroyedPlayers() {
    // An empty reference marks a player that is gone. PlayEffect dereferences what it finds in the
    // map, so these entries must go before the lookup.
    std::erase_if(_players, [](const auto& entry) { return !entry.second; });
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    PruneDestroyedPlayers();
    if (!CanSoundEffect()) return;
    const auto clip = soundResources.effects.find(song);
    if (clip == soundResources.effects.end()) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    // The caller's key splits one effect into separate players: "pop" with key "2" plays under
    // "pop2" and is not held back by a plain "pop".
    const std::string playKey = song + setup.key;
    SoundElement* element = nullptr;
    if (const auto live = _players.find(playKey); live != _players.end()) {
        element = live->second.get();
        // The wait was set by the last request that played: one at 10.00 with delta 0.03 blocks
        // this play key until 10.03. A player created just now has no wait to check.
        if (Now() < element->time) return;
    } else {
        element = CreatePlayer(song, playKey);
        if (!element) return;
    }
    engine::AudioSource* source = element->source();
    if (!source) return;

    // Set only once the request is sure to play, so refused requests do not lengthen the wait.
    element->time = Now() + setup.delta;
    source->volume = setup.volume;
    source->pitch = setup.pitch;
    if (setup.spacialParent) {
        // The player becomes a child of the parent, at its origin, so the sound comes from
        // wherever the parent is.
        element->gameObject().SetParent(setup.spacialParent.get(), false);
        element->transform().SetLocalPosition(glm::vec3(0.0f));
        // The near distance below is a tenth of this one: the default of 10 gives 1.
        source->maxDistance = setup.spacialMaxDistance;
        source->spatialBlend = 1.0f;
        // A soft custom roll-off: full volume near the parent, fading out by
        // the maximum distance.
        source->minDistance = setup.spacialMaxDistance * 0.1f;
        source->rolloff = 1.5f;
    }
    engine::Trace::Emit("sound", [&] {
        return engine::TraceFields{{"name", song}, {"volume", setup.volume}, {"pitch", setup.pitch}};
    });
    // Only a looping effect becomes the source's own clip. A one-shot is handed its clip with a
    // factor of 1, because the requested volume is already on the source.
    if (setup.loop) {
        source->clip = clip->second;
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(clip->second, 1.0f);
    }
}

SoundElement* SoundManager::CreatePlayer(const std::string& song, const std::string& playKey) {
    engine::SceneObject* player = nullptr;
    if (pfSoundElement) {
        player = engine::Instantiate(pfSoundElement, &gameObject());
    } else {
        player = &gameObject().CreateChild("");
    }
    if (!player) return nullptr;
    player->name = EFFECT_PLAYER_PREFIX + song;
    // A template may lack either component, so whichever is missing is added here; PlayEffect
    // needs both.
    if (!player->GetComponent<engine::AudioSource>()) player->AddComponent<engine::AudioSource>();
    SoundElement* element = player->GetComponent<SoundElement>();
    if (!element) element = &player->AddComponent<SoundElement>();

    const engine::Ref<SoundManager> self(this);
    const engine::Ref<SoundElement> handle(element);
    // The callback may run after the manager is gone, so it holds references it can test instead
    // of bare pointers, and its own copy of the play key.
    element->onDestroyAction = [self, handle, playKey] {
        if (!self) return;
        const auto entry = self->_players.find(playKey);
        // The entry is erased only if it still points to this player; a newer player under the
        // same key must stay in the map.
        if (entry != self->_players.end() && entry->second == handle) self->_players.erase(entry);
    };
    _players[playKey] = handle;
    return element;
}

// Nothing is pruned here, so the reference returned can be empty even when the key has an entry;
// callers should test it.
engine::Ref<SoundElement> SoundManager::LivePlayer(const std::string& playKey) const {
    const auto entry = _players.find(playKey);
    return entry == _players.end() ? engine::Ref<SoundElement>() : entry->second;
}

engine::AudioSource* SoundManager::EnsureMusicPlayer() {
    // Built on first use, and built again if the earlier source has been destroyed.
    if (_music) return _music.get();
    engine::SceneObject& player = gameObject().CreateChild(MUSIC_PLAYER_NAME);
    auto& source = player.AddComponent<engine::AudioSource>();
    source.loop = true;
    _music = engine::Ref<engine::AudioSource>(source);
    return &source;
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    // A request made while music is off is dropped, not kept for later.
    if (!CanMusic()) return;
    engine::AudioSource* source = EnsureMusicPlayer();
    const auto clip = soundResources.musics.find(song);
    if (clip == soundResources.musics.end()) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        // The music already playing goes on, and currentMusic() keeps its name, because neither
        // has been touched yet.
        return;
    }
    source->clip = clip->second;
    source->volume = volume;
    source->loop = true;
    source->Play();
    _musicName = song;
    engine::Trace::Emit("music", [&] { return engine::TraceFields{{"name", song}, {"volume", volume}}; });
}

void SoundManager::PauseMusic() {
    if (_music) _music->Pause();
}

void SoundManager::UnPauseMusic() {
    // The end of an ad must not bring back music the player has turned off.
    if (_music && CanMusic()) _music->UnPause();
}

void SoundManager::CheckStartStopMusic() {
    // Before a first PlayMusic there is no source, and this call does not create one.
    if (!_music) return;
    if (CanMusic()) {
        _music->UnPause();
    } else {
        _music->Pause();
    }
}

}  // namespace Pendra::GameUtils
