#pragma once
// Turns the bytes of a picture or a sound file into engine data. Each decoder
// gives none with a reason when the bytes are not what they claim to be; none
// of them trusts a size field it has not checked against the bytes it has.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/device/devices.h"
#include "engine/render/render_list.h"

namespace engine {

using Bytes = std::span<const std::uint8_t>;

// A PNG as RGBA8 pixels, rows top to bottom.
std::shared_ptr<const Image> DecodePng(Bytes bytes, std::string& reason);

// A RIFF WAVE file of PCM samples, 8 or 16 bits, mono or stereo, as 16-bit
// interleaved samples. The clip's name and id are left for the caller.
std::shared_ptr<AudioClipData> DecodeWav(Bytes bytes, std::string& reason);

// An Ogg Vorbis file, mono or stereo, as 16-bit interleaved samples.
std::shared_ptr<AudioClipData> DecodeOgg(Bytes bytes, std::string& reason);

}  // namespace engine
