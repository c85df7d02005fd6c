/*
 * Decodes a clip's file at most once, under the clip's mutex, then hands out the same vector by
 * reference. PcmOf chooses between samples a clip already holds and this path.
 */
#include "engine/data/encoded_clip.h"

#include "engine/core/log.h"
#include "engine/data/decoders.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> decodedClips{0};

}  // namespace

EncodedClip::EncodedClip(std::string file, Format format, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                         bool keepBytes)
    : _file(std::move(file)), _format(format), _keepBytes(keepBytes), _bytes(std::move(bytes)) {}

std::shared_ptr<const std::vector<std::uint8_t>> EncodedClip::bytes() const {
    const std::lock_guard lock(_mutex);
    // The copied pointer keeps the bytes alive for its holder even if Pcm resets the member
    // afterwards.
    return _bytes;
}

const std::vector<std::int16_t>& EncodedClip::Pcm() {
    const std::lock_guard lock(_mutex);
    if (_decoded.load()) return _samples;
    std::string reason = "the file is gone";
    std::shared_ptr<AudioClipData> clip;
    if (_bytes) {
        const Bytes bytes(_bytes->data(), _bytes->size());
        clip = _format == Format::Ogg ? DecodeOgg(bytes, reason) : DecodeWav(bytes, reason);
    }
    if (clip) {
        _samples = std::move(clip->samples);
    } else {
        Log::Error("Resources: " + _file + ": " + reason);
    }
    if (!_keepBytes) _bytes.reset();
    // Reached on failure too, so a damaged file is counted and logged once and never retried.
    decodedClips.fetch_add(1);
    // Set last, so decoded(), which takes no lock, turns true only once the samples are final.
    _decoded.store(true);
    return _samples;
}

std::uint64_t EncodedClip::DecodedCount() { return decodedClips.load(); }

const std::vector<std::int16_t>& PcmOf(const AudioClipData& clip) {
    if (!clip.samples.empty() || !clip.encoded) return clip.samples;
    return clip.encoded->Pcm();
}

}  // namespace engine
