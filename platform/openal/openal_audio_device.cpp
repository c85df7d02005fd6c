/*
 * Plays game sounds through OpenAL by keeping a table from source ids to voices and a pool of
 * extra voices for overlapping one-shots. Play either sets a whole uploaded buffer on the source's
 * voice or starts a stream, whose buffers travel in a circle: filled from the decoder, queued,
 * played, unqueued and filled again. Update drives that circle and also frees pool voices that
 * have finished, so it has to be called regularly while music plays. The stored parameters and the
 * paused flag of a source are shared by its own voice and its one-shots, and calls with an unknown
 * id do nothing.
 */
#include "platform/openal/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/data/decoders.h"
#include "engine/data/encoded_clip.h"
#include "platform/platform_log.h"

namespace platform::openal {

namespace {

// A pool voice lent to one source at a time. The volume scale is kept so that SetParams can work
// out the gain again while the one-shot is still sounding.
struct Voice {
    ALuint source = 0;
    engine::AudioSourceId owner = 0;  // 0 = free
    float volumeScale = 1.0f;
};

// A long sound decoded while it plays: a few buffers queued on the source's
// voice, each refilled from the decoder once the voice has played it. A
// looping stream starts the file again when the decoder reaches its end.
struct MusicStream {
    // The stream owns these buffer names, but destroying the struct does not delete them in
    // OpenAL. StopStream does that, after taking them off the voice.
    static constexpr int BUFFERS = 4;
    std::unique_ptr<engine::OggStream> decoder;
    std::array<ALuint, BUFFERS> buffers{};
    std::string name;
    bool loop = false;
    bool ended = false;  // the decoder has given its last sample
};

// A voice of 0 means OpenAL had none left when the source was created: the source still exists and
// keeps its parameters, but Play returns early for it. The stream is set only while a streamed
// clip is in use.
struct SourceState {
    ALuint voice = 0;
    engine::AudioSourceParams params;
    // Remembered apart from the OpenAL state, because a voice that has run dry reports stopped
    // even though the source is paused, and because one-shots started during a pause must wait
    // too.
    bool paused = false;
    std::unique_ptr<MusicStream> stream;
};

// Writes all parameters to one voice, limiting them to values OpenAL accepts. The loop flag is
// separate from params because one-shots and streams must not use OpenAL's own looping. Example:
// volume 0.8 with a scale of 0.5 gives a gain of 0.4.
void ApplyParams(ALuint voice, const engine::AudioSourceParams& params, float volumeScale, bool loop) {
    alSourcef(voice, AL_GAIN, std::max(0.0f, params.volume * volumeScale));
    alSourcef(voice, AL_PITCH, std::clamp(params.pitch, 0.01f, 8.0f));
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The blend is a switch here, not a mix: 0.49 plays as 2D and 0.5 as fully positioned.
    const bool spatial = params.spatialBlend >= 0.5f;
    if (spatial) {
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(voice, AL_POSITION, params.position.x, params.position.y, params.position.z);
        // With the clamped inverse model set in Open, the gain is min / (min + rolloff * (distance
        // - min)), the distance being held between min and max. For min 2, rolloff 1 and distance
        // 8 that is 2 / (2 + 6) = 0.25.
        alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(0.001f, params.minDistance));
        alSourcef(voice, AL_MAX_DISTANCE, std::max(params.minDistance, params.maxDistance));
        alSourcef(voice, AL_ROLLOFF_FACTOR, std::max(0.0f, params.rolloff));
    } else {
        // A 2D sound sits on the listener and never fades with distance.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

bool VoicePlaying(ALuint voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Counts a paused voice as in use, unlike VoicePlaying. Update relies on this: with VoicePlaying
// it would take paused one-shots away from their source, and they could not be resumed.
bool VoiceBusy(ALuint voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

struct OpenAlAudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<engine::AudioSourceId, SourceState> sources;
    std::vector<Voice> pool;
    // Ids start at 1 because an owner of 0 marks a free pool voice.
    engine::AudioSourceId nextId = 1;
    LPALCDEVICEPAUSESOFT devicePause = nullptr;  // none without ALC_SOFT_pause_device
    LPALCDEVICERESUMESOFT deviceResume = nullptr;
    bool suspended = false;
    std::size_t streamFrames = 0;  // frames in each buffer of a stream
    std::vector<std::int16_t> block;  // one buffer's samples, reused

    // The voices belong to the context, so they are deleted while it is still current; the context
    // is then released before it is destroyed, and the device is closed last. This also runs when
    // Open gives up halfway, hence the null checks.
    ~Impl() {
        for (auto& [id, state] : sources) alDeleteSources(1, &state.voice);
        for (Voice& voice : pool) alDeleteSources(1, &voice.source);
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }

    SourceState* Find(engine::AudioSourceId id) {
        auto found = sources.find(id);
        return found == sources.end() ? nullptr : &found->second;
    }

    // Runs the action on the pool voices lent to this owner. The action may set the owner to 0, as
    // Stop does, because the pool itself keeps its size.
    template <typename Action>
    void ForOneShots(engine::AudioSourceId owner, Action action) {
        for (Voice& voice : pool) {
            if (voice.owner == owner) action(voice);
        }
    }
};

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Runs before Impl is destroyed, so the context is still current for these calls. StopStream
// resets a stream without removing its map entry, which keeps the loop over the sources valid.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    for (auto& [id, state] : _impl->sources) StopStream(id);
    for (auto& [id, state] : _impl->sources) alSourceStop(state.voice);
    for (Voice& voice : _impl->pool) alSourceStop(voice.source);
    // Detach first: a buffer still set on a voice cannot be deleted.
    for (auto& [id, state] : _impl->sources) alSourcei(state.voice, AL_BUFFER, 0);
    for (Voice& voice : _impl->pool) alSourcei(voice.source, AL_BUFFER, 0);
    for (auto& [id, buffer] : _buffers) {
        ALuint name = buffer;
        // A name of 0 stands for a clip that failed to upload, so there is nothing to delete.
        if (name != 0) alDeleteBuffers(1, &name);
    }
    for (auto& [clip, buffer] : _unnamedBuffers) {
        ALuint name = buffer;
        if (name != 0) alDeleteBuffers(1, &name);
    }
}

// Each early return drops impl, whose destructor closes whatever was opened up to then. The block
// size is raised to at least 64 frames.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(int oneShotVoices, int streamBlockFrames) {
    auto impl = std::make_unique<Impl>();
    impl->streamFrames = static_cast<std::size_t>(std::max(64, streamBlockFrames));
    impl->device = alcOpenDevice(nullptr);
    if (impl->device == nullptr) {
        LogWarning("no audio device: the game runs without sound");
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE) {
        LogWarning("the audio device cannot be used: the game runs without sound");
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The two functions come from an extension and have to be looked up at run time. If they stay
    // null, SetSuspended falls back to the listener's gain.
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        impl->devicePause =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(impl->device, "alcDevicePauseSOFT"));
        impl->deviceResume =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(impl->device, "alcDeviceResumeSOFT"));
    }
    for (int i = 0; i < oneShotVoices; ++i) {
        Voice voice;
        alGenSources(1, &voice.source);
        // Running out of voices here is not a failure: the pool just stays smaller than asked, and
        // one-shots that find no free voice are dropped.
        if (alGetError() != AL_NO_ERROR) break;
        impl->pool.push_back(voice);
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

engine::AudioSourceId OpenAlAudioDevice::CreateSource() {
    SourceState state;
    alGenSources(1, &state.voice);
    if (alGetError() != AL_NO_ERROR) {
        LogWarning("out of audio voices: a sound source stays silent");
        state.voice = 0;
    }
    const engine::AudioSourceId id = _impl->nextId++;
    ApplyParams(state.voice, state.params, 1.0f, false);
    _impl->sources.emplace(id, std::move(state));
    return id;
}

void OpenAlAudioDevice::DestroySource(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr) return;
    // Stop comes first because it deletes the stream's buffers and hands the one-shot voices back
    // to the pool. Otherwise they would stay lent to an id that no longer exists. After the erase,
    // state points to nothing.
    Stop(source);
    if (state->voice != 0) alDeleteSources(1, &state->voice);
    _impl->sources.erase(source);
}

void OpenAlAudioDevice::SetParams(engine::AudioSourceId source, const engine::AudioSourceParams& params) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr) return;
    // Stored even when nothing is playing, since Play, PlayOneShot and StartStream read the
    // parameters from here.
    state->params = params;
    // A stream loops by starting its file again, never by replaying its queue.
    if (state->stream) state->stream->loop = params.loop;
    if (state->voice != 0) ApplyParams(state->voice, params, 1.0f, params.loop && !state->stream);
    // One-shots follow the new parameters at once, each with its own volume scale, and they never
    // loop.
    _impl->ForOneShots(source, [&](Voice& voice) { ApplyParams(voice.source, params, voice.volumeScale, false); });
}

namespace {

// Copies a whole clip into a new OpenAL buffer and returns its name, or 0 with a warning when the
// clip is empty, has a bad rate, is neither mono nor stereo, or is refused by OpenAL.
ALuint UploadClip(const engine::AudioClipData& clip) {
    // An effect kept as its file is decoded on its first play.
    const std::vector<std::int16_t>& samples = engine::PcmOf(clip);
    if (samples.empty() || clip.sampleRate <= 0 || (clip.channels != 1 && clip.channels != 2)) {
        LogWarning("sound \"" + clip.name + "\" cannot be played: " + std::to_string(clip.channels) + " channels, " +
                   std::to_string(samples.size()) + " samples");
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // Rounds down to whole frames, so a stray last sample is left out: 7 stereo samples make 3
    // frames, which is 3 * 2 * 2 = 12 bytes.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(clip.channels);
    alBufferData(buffer, clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(frames * static_cast<std::size_t>(clip.channels) * sizeof(std::int16_t)),
                 clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        LogWarning("sound \"" + clip.name + "\" cannot be uploaded to the audio device");
        return 0;
    }
    return buffer;
}

}  // namespace

// Returns the clip's buffer, uploading it on first use. A failed upload is remembered as 0 as
// well, so the clip is not tried again and does not warn on every play. The clip must not be null;
// both callers check that.
std::uint32_t OpenAlAudioDevice::BufferFor(const engine::AudioClipPtr& clip) {
    if (clip->id != 0) {
        auto found = _buffers.find(clip->id);
        if (found == _buffers.end()) found = _buffers.emplace(clip->id, UploadClip(*clip)).first;
        return found->second;
    }
    // A clip the loader gave no id is known by its data, while that data lives.
    for (const auto& [known, buffer] : _unnamedBuffers) {
        // The weak pointer does not keep the clip alive. Once the clip is gone, lock gives null,
        // which cannot equal the non-null clip asked for, so a new clip at the same address is not
        // mistaken for the old one.
        if (known.lock() == clip) return buffer;
    }
    const std::uint32_t buffer = UploadClip(*clip);
    _unnamedBuffers.emplace_back(clip, buffer);
    return buffer;
}

void OpenAlAudioDevice::Play(engine::AudioSourceId source, const engine::AudioClipPtr& clip) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr || state->voice == 0 || !clip) return;
    // A stream's queue has to be gone before the voice can take a single buffer or a new stream.
    StopStream(source);
    if (clip->streamed && clip->encoded) {
        StartStream(source, *clip);
        return;
    }
    const std::uint32_t buffer = BufferFor(clip);
    if (buffer == 0) return;
    // OpenAL refuses to change the buffer of a voice that is playing or paused, so it is stopped
    // first. One-shots of the same source are left sounding.
    alSourceStop(state->voice);
    alSourcei(state->voice, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyParams(state->voice, state->params, 1.0f, state->params.loop);
    alSourcePlay(state->voice);
    state->paused = false;
}

// Plays the clip on a borrowed pool voice, so neither the source's own sound nor its earlier
// one-shots are cut off. The clip's streamed flag is not looked at: the sound goes through
// BufferFor as a whole.
void OpenAlAudioDevice::PlayOneShot(engine::AudioSourceId source, const engine::AudioClipPtr& clip,
                                    float volumeScale) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr || !clip) return;
    const std::uint32_t buffer = BufferFor(clip);
    if (buffer == 0) return;
    // Frees the voices whose one-shots have ended since the last update, so that they can be lent
    // again right away.
    Update();
    auto free = std::find_if(_impl->pool.begin(), _impl->pool.end(), [](const Voice& v) { return v.owner == 0; });
    if (free == _impl->pool.end()) return;  // every voice busy: this one-shot is dropped
    free->owner = source;
    free->volumeScale = volumeScale;
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyParams(free->source, state->params, volumeScale, false);
    alSourcePlay(free->source);
    // Played and then paused at once, because UnPause resumes only voices in the paused state; one
    // that was never started would stay silent.
    if (state->paused) alSourcePause(free->source);
}

void OpenAlAudioDevice::Pause(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr) return;
    // Set even if nothing is sounding: it holds back one-shots started later and keeps Refill from
    // restarting a stream that ran dry.
    state->paused = true;
    if (state->voice != 0 && VoicePlaying(state->voice)) alSourcePause(state->voice);
    _impl->ForOneShots(source, [](Voice& voice) {
        if (VoicePlaying(voice.source)) alSourcePause(voice.source);
    });
}

void OpenAlAudioDevice::UnPause(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr || !state->paused) return;
    state->paused = false;
    ALint s = AL_STOPPED;
    if (state->voice != 0) alGetSourcei(state->voice, AL_SOURCE_STATE, &s);
    // Only a paused voice is resumed. Playing a stopped one would start a finished sound again
    // from its beginning. A stream that ran dry before the pause is stopped, not paused, and is
    // started by the next Refill now that the flag is cleared.
    if (s == AL_PAUSED) alSourcePlay(state->voice);
    _impl->ForOneShots(source, [](Voice& voice) {
        ALint vs = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &vs);
        if (vs == AL_PAUSED) alSourcePlay(voice.source);
    });
}

void OpenAlAudioDevice::Stop(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr) return;
    StopStream(source);
    state->paused = false;
    if (state->voice != 0) alSourceStop(state->voice);
    _impl->ForOneShots(source, [](Voice& voice) {
        alSourceStop(voice.source);
        // Takes the buffer off and frees the voice immediately, without waiting for Update.
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.owner = 0;
    });
}

bool OpenAlAudioDevice::IsPlaying(engine::AudioSourceId source) const {
    auto found = _impl->sources.find(source);
    if (found == _impl->sources.end()) return false;
    if (found->second.voice != 0 && VoicePlaying(found->second.voice)) return true;
    // A stream whose voice ran dry for a moment is still playing: the next update restarts it.
    if (found->second.stream && !found->second.paused && !found->second.stream->ended) return true;
    // One-shots count as well, so a source whose own voice is silent can still be playing.
    return std::any_of(_impl->pool.begin(), _impl->pool.end(),
                       [&](const Voice& v) { return v.owner == source && VoicePlaying(v.source); });
}

void OpenAlAudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // OpenAL expects six floats in one array: the forward vector, then the up vector.
    const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Refill may end a stream, but it only resets the pointer in the entry and does not erase it, so
// the loop over the sources stays valid.
void OpenAlAudioDevice::Update() {
    for (auto& [id, state] : _impl->sources) {
        if (state.stream) Refill(id);
    }
    for (Voice& voice : _impl->pool) {
        if (voice.owner == 0 || VoiceBusy(voice.source)) continue;
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.owner = 0;
    }
}

void OpenAlAudioDevice::SetSuspended(bool suspended) {
    if (suspended == _impl->suspended) return;
    _impl->suspended = suspended;
    // Both functions are needed, since a device that was paused but could not be resumed would
    // stay silent. With the gain fallback the voices keep advancing while muted.
    if (_impl->devicePause != nullptr && _impl->deviceResume != nullptr) {
        if (suspended) {
            _impl->devicePause(_impl->device);
        } else {
            _impl->deviceResume(_impl->device);
        }
        return;
    }
    alListenerf(AL_GAIN, suspended ? 0.0f : 1.0f);
}

// Decodes up to one block and uploads it. Returns false when there is nothing to queue: the stream
// has ended or the upload failed. The source must exist and have a stream, which both callers make
// sure of.
bool OpenAlAudioDevice::FillStreamBuffer(engine::AudioSourceId source, std::uint32_t buffer) {
    SourceState* state = _impl->Find(source);
    MusicStream& stream = *state->stream;
    if (stream.ended) return false;
    std::vector<std::int16_t>& block = _impl->block;
    const auto channels = static_cast<std::size_t>(stream.decoder->channels());
    // Counted in samples, not frames: 8192 stereo frames need 16384 samples.
    block.resize(_impl->streamFrames * channels);
    std::size_t filled = 0;
    // Set after a rewind and cleared once samples arrive. If the decoder gives nothing right after
    // a rewind, the stream ends, where a looping file without samples would otherwise spin here
    // forever.
    bool rewound = false;
    while (filled < block.size()) {
        std::string reason;
        const long read = stream.decoder->Read(block.data() + filled, block.size() - filled, reason);
        if (read < 0) {
            LogWarning("music \"" + stream.name + "\" stops: " + reason);
            // Samples decoded before the error are still uploaded below; the next call then
            // returns false.
            stream.ended = true;
            break;
        }
        if (read > 0) {
            // A loop can join the end and the start in one block: if 10000 of 16384 samples are
            // left in the file, the remaining 6384 come from its beginning.
            filled += static_cast<std::size_t>(read);
            rewound = false;
            continue;
        }
        // The end of the file: a loop goes on from its start, within the same buffer so there is no gap.
        if (!stream.loop || rewound || !stream.decoder->Rewind()) {
            stream.ended = true;
            break;
        }
        rewound = true;
    }
    if (filled == 0) return false;
    // The size follows what was filled, so the last block of a file is short and not padded with
    // old samples.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block.data(),
                 static_cast<ALsizei>(filled * sizeof(std::int16_t)), stream.decoder->sampleRate());
    return alGetError() == AL_NO_ERROR;
}

void OpenAlAudioDevice::StartStream(engine::AudioSourceId source, const engine::AudioClipData& clip) {
    SourceState* state = _impl->Find(source);
    // This reason stands when the clip's bytes cannot be had, as the decoder is then not opened at
    // all.
    std::string reason = "its file is gone";
    const auto bytes = clip.encoded->bytes();
    std::unique_ptr<engine::OggStream> decoder = bytes ? engine::OggStream::Open(bytes, reason) : nullptr;
    if (!decoder) {
        LogWarning("music \"" + clip.name + "\" (" + clip.encoded->file() + ") cannot be played: " + reason);
        return;
    }
    auto stream = std::make_unique<MusicStream>();
    stream->decoder = std::move(decoder);
    stream->name = clip.name;
    stream->loop = state->params.loop;
    alGenBuffers(MusicStream::BUFFERS, stream->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        LogWarning("music \"" + clip.name + "\" cannot be played: no audio buffers left");
        return;
    }
    // Handed over only once the decoder and the buffers exist, so a failure above leaves the
    // source without a stream. FillStreamBuffer finds the stream through the source, so this has
    // to come before the filling loop.
    state->stream = std::move(stream);
    alSourceStop(state->voice);
    alSourcei(state->voice, AL_BUFFER, 0);
    // Looping stays off on the voice even for looping music: a looping queue would repeat the same
    // few buffers and never report them as processed, so none would be refilled.
    ApplyParams(state->voice, state->params, 1.0f, false);
    for (ALuint buffer : state->stream->buffers) {
        // A short file may fill fewer than four buffers. The others stay unqueued, but still
        // belong to the stream and are deleted with it.
        if (!FillStreamBuffer(source, buffer)) break;
        alSourceQueueBuffers(state->voice, 1, &buffer);
    }
    alSourcePlay(state->voice);
    state->paused = false;
}

void OpenAlAudioDevice::Refill(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr || !state->stream || state->voice == 0) return;
    ALint processed = 0;
    // Only buffers played to their end may be unqueued. Those that get no new samples are left off
    // the queue, which shrinks until it is empty.
    alGetSourcei(state->voice, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(state->voice, 1, &buffer);
        if (FillStreamBuffer(source, buffer)) alSourceQueueBuffers(state->voice, 1, &buffer);
    }
    // Asked after the refilling, so 0 means that everything was played and nothing new could be
    // added. While the last blocks are still sounding, the count stays above 0 and the stream is
    // kept.
    ALint queued = 0;
    alGetSourcei(state->voice, AL_BUFFERS_QUEUED, &queued);
    ALint voiceState = AL_STOPPED;
    alGetSourcei(state->voice, AL_SOURCE_STATE, &voiceState);
    if (queued == 0) {
        // Played to its end.
        StopStream(source);
        return;
    }
    // The voice ran dry (a long frame): it goes on where the queue is, unless paused.
    if (voiceState == AL_STOPPED && !state->paused) alSourcePlay(state->voice);
}

// Does nothing without a stream, so Play, Stop and the destructor can call it freely. The buffers
// must leave the voice before they are deleted, because OpenAL does not delete a buffer that is
// still queued.
void OpenAlAudioDevice::StopStream(engine::AudioSourceId source) {
    SourceState* state = _impl->Find(source);
    if (state == nullptr || !state->stream) return;
    if (state->voice != 0) {
        alSourceStop(state->voice);
        alSourcei(state->voice, AL_BUFFER, 0);  // unqueues every buffer
    }
    alDeleteBuffers(MusicStream::BUFFERS, state->stream->buffers.data());
    state->stream.reset();
}

bool OpenAlAudioDevice::streaming(engine::AudioSourceId source) const {
    const auto found = _impl->sources.find(source);
    return found != _impl->sources.end() && found->second.stream != nullptr;
}

bool OpenAlAudioDevice::suspended() const { return _impl->suspended; }

// Counts voices that are lent out, so a one-shot that has finished is still included until the
// next Update.
std::size_t OpenAlAudioDevice::busyOneShotVoices() const {
    return static_cast<std::size_t>(
        std::count_if(_impl->pool.begin(), _impl->pool.end(), [](const Voice& v) { return v.owner != 0; }));
}

}  // namespace platform::openal
