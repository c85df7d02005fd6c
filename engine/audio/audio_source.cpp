/*
 * Drives one device voice from a component's settings. Calls that need the voice go through
 * EnsureVoice, which makes it on first use, so they work before Awake too once the component is
 * attached, and do nothing when there is no audio device. Settings are plain fields that reach the
 * device only through ApplyParams.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"

namespace engine {

// The voice, device and paused flag are left at their defaults, so a copy starts silent. The list
// is written by hand: a new setting must be added here or copies lose it.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      rolloff(other.rolloff) {}

void AudioSource::Awake() { EnsureVoice(); }

// A voice of 0 means none yet, so a failed attempt is tried again on the next call. A nonzero
// voice implies that `_device` is set.
bool AudioSource::EnsureVoice() {
    if (_voice != 0) return true;
    if (!attached()) return false;
    _device = gameObject().world().devices().audio;
    if (!_device) return false;
    _voice = _device->CreateSource();
    return _voice != 0;
}

void AudioSource::ApplyParams() {
    if (!EnsureVoice()) return;
    AudioSourceParams params;
    params.volume = volume;
    params.pitch = pitch;
    params.loop = loop;
    params.spatialBlend = spatialBlend;
    params.position = transform().position();
    params.minDistance = minDistance;
    params.maxDistance = maxDistance;
    params.rolloff = rolloff;
    _device->SetParams(_voice, params);
}

// A 2D source is not refreshed here, so a changed volume or pitch waits for the next Play,
// PlayOneShot or ApplyParams.
void AudioSource::LateUpdate() {
    // A 3D source follows its object.
    if (_voice != 0 && spatialBlend > 0.0f) ApplyParams();
}

void AudioSource::OnDestroy() {
    if (_voice != 0 && _device) _device->DestroySource(_voice);
    // Clearing the id keeps a second call from releasing the voice twice.
    _voice = 0;
}

void AudioSource::Play() {
    if (!clip || !EnsureVoice()) return;
    // Settings go out first, so the clip starts with the current volume, pitch and position.
    ApplyParams();
    _paused = false;
    _device->Play(_voice, clip);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !EnsureVoice()) return;
    ApplyParams();
    _device->PlayOneShot(_voice, oneShot, volumeScale);
}

void AudioSource::Pause() {
    if (!EnsureVoice()) return;
    _paused = true;
    _device->Pause(_voice);
}

void AudioSource::UnPause() {
    if (!EnsureVoice()) return;
    _paused = false;
    _device->UnPause(_voice);
}

void AudioSource::Stop() {
    if (!EnsureVoice()) return;
    _paused = false;
    _device->Stop(_voice);
}

bool AudioSource::isPlaying() const { return _voice != 0 && _device && _device->IsPlaying(_voice); }

}  // namespace engine
