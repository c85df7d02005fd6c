#include "engine/data/decoders.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <stb_image.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct StbFree {
    void operator()(void* memory) const { std::free(memory); }
};

std::uint32_t ReadU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool HasTag(const std::uint8_t* at, const char* tag) {
    return std::memcmp(at, tag, 4) == 0;
}

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

struct WavFormat {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

bool ReadFormatChunk(const std::uint8_t* chunk, std::uint32_t size, WavFormat& format, std::string& reason) {
    if (size < 16) {
        reason = "fmt chunk of " + std::to_string(size) + " bytes is too short";
        return false;
    }
    std::uint16_t tag = ReadU16(chunk);
    format.channels = ReadU16(chunk + 2);
    format.sampleRate = ReadU32(chunk + 4);
    format.blockAlign = ReadU16(chunk + 12);
    format.bitsPerSample = ReadU16(chunk + 14);
    if (tag == FORMAT_EXTENSIBLE) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40) {
            reason = "extensible fmt chunk of " + std::to_string(size) + " bytes is too short";
            return false;
        }
        tag = ReadU16(chunk + 24);
    }
    if (tag != FORMAT_PCM) {
        reason = "sample format " + std::to_string(tag) + " is not PCM";
        return false;
    }
    if (format.channels != 1 && format.channels != 2) {
        reason = std::to_string(format.channels) + " channels (mono or stereo only)";
        return false;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        reason = std::to_string(format.bitsPerSample) + " bits per sample (8 or 16 only)";
        return false;
    }
    if (format.sampleRate == 0 || format.sampleRate > 768000) {
        reason = "sample rate " + std::to_string(format.sampleRate) + " Hz";
        return false;
    }
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
        reason = "block size " + std::to_string(format.blockAlign) + " does not match the format";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const Image> DecodePng(Bytes bytes, std::string& reason) {
    if (bytes.size() < sizeof PNG_SIGNATURE || std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        reason = "not a PNG file";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "file too large";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
        bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channelsInFile, STBI_rgb_alpha));
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = std::string("PNG does not decode: ") + (why != nullptr ? why : "unknown reason");
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image->rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

std::shared_ptr<AudioClipData> DecodeWav(Bytes bytes, std::string& reason) {
    if (bytes.size() < 12 || !HasTag(bytes.data(), "RIFF") || !HasTag(bytes.data() + 8, "WAVE")) {
        reason = "not a RIFF WAVE file";
        return nullptr;
    }
    // The RIFF size may claim less than the file holds (trailing bytes are
    // ignored) but never more.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(ReadU32(bytes.data() + 4));
    if (riffEnd > bytes.size()) {
        reason = "RIFF size " + std::to_string(riffEnd - 8) + " runs past the end of the file";
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::uint64_t at = 12;
    while (at + 8 <= riffEnd) {
        const std::uint8_t* header = bytes.data() + at;
        const std::uint32_t size = ReadU32(header + 4);
        const std::uint64_t bodyStart = at + 8;
        if (bodyStart + size > riffEnd) {
            reason = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) + "' of " +
                     std::to_string(size) + " bytes runs past the end of the file";
            return nullptr;
        }
        if (HasTag(header, "fmt ")) {
            if (!ReadFormatChunk(bytes.data() + bodyStart, size, format, reason)) return nullptr;
            haveFormat = true;
        } else if (HasTag(header, "data")) {
            data = bytes.data() + bodyStart;
            dataSize = size;
            break;
        }
        // Chunks are padded to an even size.
        at = bodyStart + size + (size & 1u);
    }
    if (!haveFormat) {
        reason = data != nullptr ? "data chunk before any fmt chunk" : "no fmt chunk";
        return nullptr;
    }
    if (data == nullptr) {
        reason = "no data chunk";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClipData>();
    clip->channels = format.channels;
    clip->sampleRate = static_cast<int>(format.sampleRate);
    // A last frame cut short is dropped, not read past.
    const std::uint32_t frames = dataSize / format.blockAlign;
    const std::size_t sampleCount = static_cast<std::size_t>(frames) * format.channels;
    clip->samples.resize(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        if (format.bitsPerSample == 8) {
            // 8-bit WAV samples are unsigned around 128.
            clip->samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
        } else {
            clip->samples[i] = static_cast<std::int16_t>(ReadU16(data + 2 * i));
        }
    }
    return clip;
}

std::shared_ptr<AudioClipData> DecodeOgg(Bytes bytes, std::string& reason) {
    if (bytes.size() < 4 || !HasTag(bytes.data(), "OggS")) {
        reason = "not an Ogg file";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "file too large";
        return nullptr;
    }
    int channels = 0;
    int sampleRate = 0;
    short* raw = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &sampleRate, &raw);
    const std::unique_ptr<short, StbFree> samples(raw);
    if (frames < 0 || !samples) {
        reason = "Ogg Vorbis does not decode";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        reason = std::to_string(channels) + " channels (mono or stereo only)";
        return nullptr;
    }
    if (sampleRate <= 0) {
        reason = "sample rate " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClipData>();
    clip->channels = channels;
    clip->sampleRate = sampleRate;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    clip->samples.assign(samples.get(), samples.get() + count);
    return clip;
}

}  // namespace engine
