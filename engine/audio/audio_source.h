#pragma once
// An audio source on a scene object: a clip, volume, pitch, loop and spatial
// settings over one voice of the audio device. It follows its object: the
// device voice is made when the component awakes and released when it is
// destroyed; a copy (Instantiate) gets a voice of its own. A 3D source plays
// from its object's world position.

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/device/devices.h"

namespace engine {

class AudioSource : public ComponentT<AudioSource> {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float rolloff = 1.0f;

    AudioSource() = default;
    // The copy shares the settings, never the device voice.
    AudioSource(const AudioSource& other);

    void Awake() override;
    void LateUpdate() override;
    // A 3D voice following its object is only heard.
    bool WouldActNow() const override { return false; }
    void OnDestroy() override;

    // Plays `clip` from the start, replacing what this source played.
    void Play();
    // Plays `oneShot` on top of what this source plays; overlaps are allowed.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return _paused; }

    // Sends volume, pitch, loop and position to the device now.
    void ApplyParams();

private:
    bool EnsureVoice();
    std::shared_ptr<IAudioDevice> _device;
    AudioSourceId _voice = 0;
    bool _paused = false;
};

}  // namespace engine
