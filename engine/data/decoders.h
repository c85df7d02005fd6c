#pragma once
// Turns the bytes of a picture or a sound file into engine data. Each decoder
// gives none with a reason when the bytes are not what they claim to be; none
// of them trusts a size field it has not checked against the bytes it has, and
// none decodes past the ceilings below, so a small damaged file cannot make the
// game ask for gigabytes or minutes at start-up.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/device/devices.h"
#include "engine/render/render_list.h"

namespace engine {

using Bytes = std::span<const std::uint8_t>;

// The largest asset the game ships is a 320 x 400 picture and a 30.5 s stereo
// music at 44.1 kHz (2.7 million samples); the ceilings leave room for far
// larger art and sound while keeping one file under about 64 MB decoded.
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{4096} * 4096;
// 16-bit samples, all channels counted: six minutes of stereo at 44.1 kHz.
inline constexpr std::int64_t MAX_CLIP_SAMPLES = std::int64_t{32} * 1024 * 1024;
inline constexpr int MAX_SAMPLE_RATE = 768000;

// A PNG as RGBA8 pixels, rows top to bottom. Its declared size is checked
// against the ceilings before any pixel is decoded.
std::shared_ptr<const Image> DecodePng(Bytes bytes, std::string& reason);

// The size a PNG declares, checked against the ceilings, without decoding a
// pixel. False with the reason when the bytes are no PNG or too large one.
bool ReadPngSize(Bytes bytes, int& width, int& height, std::string& reason);

// What a sound file says of itself before any sample is decoded.
struct ClipFormat {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
};

// The format of a RIFF WAVE file, with the same checks DecodeWav makes.
bool ProbeWav(Bytes bytes, ClipFormat& format, std::string& reason);

// The format of an Ogg Vorbis file, with the same checks DecodeOgg makes
// before it decodes (one stream, whole headers, channels, rate, length).
bool ProbeOgg(Bytes bytes, ClipFormat& format, std::string& reason);

// A RIFF WAVE file of PCM samples, 8 or 16 bits, mono or stereo, as 16-bit
// interleaved samples. The clip's name and id are left for the caller.
std::shared_ptr<AudioClipData> DecodeWav(Bytes bytes, std::string& reason);

// An Ogg Vorbis file, mono or stereo, as 16-bit interleaved samples. The
// declared length is checked before decoding and the decoding stops at the
// ceiling whatever the file declared.
std::shared_ptr<AudioClipData> DecodeOgg(Bytes bytes, std::string& reason);

// An Ogg Vorbis file held in memory, decoded a block at a time, for a sound
// played while it decodes. The bytes are shared with the clip that holds them.
class OggStream {
public:
    // None with the reason when the file does not open (see ProbeOgg).
    static std::unique_ptr<OggStream> Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           std::string& reason);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Up to `count` interleaved 16-bit samples (whole frames) into `out`: how
    // many it wrote, 0 at the end of the sound, -1 with the reason when the
    // data is damaged beyond a few lost pages.
    long Read(std::int16_t* out, std::size_t count, std::string& reason);
    // Back to the first sample; false when the stream cannot be searched.
    bool Rewind();

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }

private:
    struct Impl;
    explicit OggStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    int _channels = 0;
    int _sampleRate = 0;
};

}  // namespace engine
