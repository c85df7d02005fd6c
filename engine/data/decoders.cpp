#include "engine/data/decoders.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace engine {
namespace {

// No single buffer of a picture within the ceilings needs more than this:
// 16-bit RGBA rows plus one filter byte a row. A file that asks for more (a
// chunk declaring a gigabyte, a compressed stream that inflates without end)
// gets no memory and fails to decode.
constexpr std::size_t PICTURE_BUFFER_LIMIT =
    static_cast<std::size_t>(MAX_PICTURE_PIXELS) * 8 + static_cast<std::size_t>(MAX_PICTURE_SIDE) * 8;

void* PictureAllocate(std::size_t size) { return size <= PICTURE_BUFFER_LIMIT ? std::malloc(size) : nullptr; }
void* PictureReallocate(void* memory, std::size_t size) {
    return size <= PICTURE_BUFFER_LIMIT ? std::realloc(memory, size) : nullptr;
}

}  // namespace
}  // namespace engine

// The PNG reader is built here, private to this file, so that its allocations
// go through the limit above. Its own dimension check is left at its default:
// the ceilings are checked first, with a reason that names the size.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) engine::PictureAllocate(size)
#define STBI_REALLOC(memory, size) engine::PictureReallocate(memory, size)
#define STBI_FREE(memory) std::free(memory)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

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
    if (format.sampleRate == 0 || format.sampleRate > static_cast<std::uint32_t>(MAX_SAMPLE_RATE)) {
        reason = "sample rate " + std::to_string(format.sampleRate) + " Hz";
        return false;
    }
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
        reason = "block size " + std::to_string(format.blockAlign) + " does not match the format";
        return false;
    }
    return true;
}

std::uint32_t ReadBigEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | static_cast<std::uint32_t>(at[3]);
}

// The PNG reader copies an empty data chunk that comes before any pixel data
// from a null buffer (memcpy of nothing to nowhere, which C leaves undefined).
// Empty data chunks hold nothing; the picture is the same without them. The
// bytes are copied only when the file has one.
std::vector<std::uint8_t> WithoutEmptyDataChunks(Bytes bytes) {
    std::vector<std::uint8_t> kept;
    std::size_t copiedTo = 0;
    for (std::size_t at = sizeof PNG_SIGNATURE; at + 12 <= bytes.size();) {
        const std::uint64_t length = ReadBigEndian32(bytes.data() + at);
        const std::uint64_t next = at + 12 + length;
        if (length == 0 && std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
            kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedTo),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at));
            copiedTo = at + 12;
        }
        if (next > bytes.size()) break;
        at = static_cast<std::size_t>(next);
    }
    if (copiedTo != 0) kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedTo), bytes.end());
    return kept;
}

bool PictureSizeFits(int width, int height, std::string& reason) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) {
        reason = "picture of " + size + " pixels";
        return false;
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        std::int64_t{width} * std::int64_t{height} > MAX_PICTURE_PIXELS) {
        reason = "picture of " + size + " pixels is larger than the game takes (at most " +
                 std::to_string(MAX_PICTURE_SIDE) + " a side and " + std::to_string(MAX_PICTURE_PIXELS) + " pixels)";
        return false;
    }
    return true;
}

bool ClipLengthFits(std::int64_t frames, int channels, int sampleRate, std::string& reason) {
    if (frames <= MAX_CLIP_SAMPLES / channels) return true;
    reason = "sound of " + std::to_string(frames / sampleRate) + " s (" + std::to_string(frames) + " frames of " +
             std::to_string(channels) + " channels) is longer than the game takes (at most " +
             std::to_string(MAX_CLIP_SAMPLES) + " samples)";
    return false;
}

// The Ogg reader of the game's libvorbisfile (1.3.7) leaks what it read when
// a file's Vorbis headers are broken (its list of stream numbers) or when the
// file chains streams it cannot follow (whole stream set-ups). So the pages
// are read here first, with the Ogg library itself: one logical stream, and
// its three headers whole, or the file goes no further. A game's sound is one
// stream; a chained or multiplexed file is refused with a reason.
struct HeaderReader {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    vorbis_info info{};
    vorbis_comment comment{};
    bool streamOpen = false;
    HeaderReader() {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    ~HeaderReader() {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        if (streamOpen) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

bool HoldsOneVorbisStream(Bytes bytes, std::string& reason) {
    HeaderReader reader;
    char* buffer = ogg_sync_buffer(&reader.sync, static_cast<long>(bytes.size()));
    if (buffer == nullptr) {
        reason = "Ogg file too large";
        return false;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&reader.sync, static_cast<long>(bytes.size()));
    int headers = 0;
    ogg_page page;
    for (int got = ogg_sync_pageout(&reader.sync, &page); got != 0; got = ogg_sync_pageout(&reader.sync, &page)) {
        if (got < 0) continue;  // bytes that are no page, skipped as the decoder skips them
        if (!reader.streamOpen) {
            if (ogg_page_bos(&page) == 0) {
                reason = "Ogg Vorbis does not open: the first page starts no stream";
                return false;
            }
            ogg_stream_init(&reader.stream, ogg_page_serialno(&page));
            reader.streamOpen = true;
        } else if (ogg_page_serialno(&page) != reader.stream.serialno) {
            reason = "Ogg file holds more than one stream (chained or multiplexed); a sound is one stream";
            return false;
        }
        if (headers == 3) continue;
        if (ogg_stream_pagein(&reader.stream, &page) != 0) {
            reason = "Ogg Vorbis does not open: a header page is damaged";
            return false;
        }
        ogg_packet packet;
        while (headers < 3) {
            const int out = ogg_stream_packetout(&reader.stream, &packet);
            if (out == 0) break;
            if (out < 0 || vorbis_synthesis_headerin(&reader.info, &reader.comment, &packet) != 0) {
                reason = std::string("Ogg Vorbis does not open: ") + (headers == 0 ? "not Vorbis data" : "a broken Vorbis header");
                return false;
            }
            ++headers;
        }
    }
    if (headers < 3) {
        reason = std::string("Ogg Vorbis does not open: ") + (headers == 0 ? "not Vorbis data" : "its headers are cut off");
        return false;
    }
    return true;
}

// The Ogg reader's view of a file held in memory.
struct MemoryStream {
    Bytes bytes;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (stream.bytes.size() - stream.at) / size);
    std::memcpy(out, stream.bytes.data() + stream.at, items * size);
    stream.at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream.at);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream.bytes.size());
    else if (whence != SEEK_SET) return -1;
    if (offset < -base || offset > static_cast<ogg_int64_t>(stream.bytes.size()) - base) return -1;
    stream.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

// A few lost pages still play; a file that is mostly holes is refused.
constexpr int MAX_HOLES = 64;

const ov_callbacks MEMORY_CALLBACKS{ReadMemory, SeekMemory, nullptr, TellMemory};

// An open Ogg reader, closed on every way out.
struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    VorbisFile() = default;
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

const char* VorbisReason(int code) {
    switch (code) {
        case OV_EREAD: return "the data cannot be read";
        case OV_EFAULT: return "the decoder failed";
        case OV_EIMPL: return "a feature the decoder does not have";
        case OV_EINVAL: return "an invalid stream";
        case OV_ENOTVORBIS: return "not Vorbis data";
        case OV_EBADHEADER: return "a broken Vorbis header";
        case OV_EVERSION: return "an unknown Vorbis version";
        case OV_EBADLINK: return "a broken link in the stream";
        case OV_ENOSEEK: return "the stream cannot be searched";
        case OV_HOLE: return "a hole in the data";
        default: return "unknown reason";
    }
}

}  // namespace

namespace {

// A picture is decoded long after it is read, so the reading checks that the
// file is whole: every chunk inside it, up to the closing IEND. A cut-off
// download or a chunk that claims more than the file holds fails here, with
// the file, instead of drawing as a blank later.
bool PngChunksWhole(Bytes bytes, std::string& reason) {
    for (std::size_t at = sizeof PNG_SIGNATURE; at + 12 <= bytes.size();) {
        const std::uint64_t length = ReadBigEndian32(bytes.data() + at);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::uint64_t next = at + 12 + length;
        if (next > bytes.size()) {
            reason = "PNG is cut off: chunk '" + type + "' of " + std::to_string(length) +
                     " bytes runs past the end of the file";
            return false;
        }
        if (type == "IEND") return true;
        at = static_cast<std::size_t>(next);
    }
    reason = "PNG is cut off: no IEND chunk";
    return false;
}

}  // namespace

bool ReadPngSize(Bytes bytes, int& width, int& height, std::string& reason) {
    if (bytes.size() < sizeof PNG_SIGNATURE || std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        reason = "not a PNG file";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "file too large";
        return false;
    }
    int channelsInFile = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channelsInFile) == 0) {
        const char* why = stbi_failure_reason();
        reason = std::string("PNG does not decode: ") + (why != nullptr ? why : "unknown reason");
        return false;
    }
    return PictureSizeFits(width, height, reason) && PngChunksWhole(bytes, reason);
}

std::shared_ptr<const Image> DecodePng(Bytes bytes, std::string& reason) {
    int width = 0;
    int height = 0;
    if (!ReadPngSize(bytes, width, height, reason)) return nullptr;
    const std::vector<std::uint8_t> withoutEmptyChunks = WithoutEmptyDataChunks(bytes);
    if (!withoutEmptyChunks.empty()) bytes = withoutEmptyChunks;
    const int size = static_cast<int>(bytes.size());
    int channelsInFile = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channelsInFile, STBI_rgb_alpha));
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = std::string("PNG does not decode: ") + (why != nullptr ? why : "unknown reason");
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image->rgba.assign(pixels.get(), pixels.get() + count);
    return image;
}

namespace {

// Where a WAVE file keeps its samples, once its chunks are checked.
struct WavLayout {
    WavFormat format;
    const std::uint8_t* data = nullptr;
    std::uint32_t frames = 0;
};

bool ParseWav(Bytes bytes, WavLayout& layout, std::string& reason) {
    if (bytes.size() < 12 || !HasTag(bytes.data(), "RIFF") || !HasTag(bytes.data() + 8, "WAVE")) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    // The RIFF size may claim less than the file holds (trailing bytes are
    // ignored) but never more.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(ReadU32(bytes.data() + 4));
    if (riffEnd > bytes.size()) {
        reason = "RIFF size " + std::to_string(riffEnd - 8) + " runs past the end of the file";
        return false;
    }
    WavFormat& format = layout.format;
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
            return false;
        }
        if (HasTag(header, "fmt ")) {
            if (!ReadFormatChunk(bytes.data() + bodyStart, size, format, reason)) return false;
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
        return false;
    }
    if (data == nullptr) {
        reason = "no data chunk";
        return false;
    }
    // A last frame cut short is dropped, not read past.
    layout.frames = dataSize / format.blockAlign;
    layout.data = data;
    return ClipLengthFits(static_cast<std::int64_t>(layout.frames), format.channels,
                          static_cast<int>(format.sampleRate), reason);
}

}  // namespace

bool ProbeWav(Bytes bytes, ClipFormat& format, std::string& reason) {
    WavLayout layout;
    if (!ParseWav(bytes, layout, reason)) return false;
    format.channels = layout.format.channels;
    format.sampleRate = static_cast<int>(layout.format.sampleRate);
    format.frames = layout.frames;
    return true;
}

std::shared_ptr<AudioClipData> DecodeWav(Bytes bytes, std::string& reason) {
    WavLayout layout;
    if (!ParseWav(bytes, layout, reason)) return nullptr;
    const WavFormat& format = layout.format;
    const std::uint8_t* data = layout.data;
    const std::size_t sampleCount = static_cast<std::size_t>(layout.frames) * format.channels;
    auto clip = std::make_shared<AudioClipData>();
    clip->channels = format.channels;
    clip->sampleRate = static_cast<int>(format.sampleRate);
    clip->frames = layout.frames;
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

namespace {

// Opens `vorbis` over `stream` and checks what the file says of itself.
bool OpenVorbis(MemoryStream& stream, VorbisFile& vorbis, ClipFormat& format, std::string& reason) {
    const Bytes bytes = stream.bytes;
    if (bytes.size() < 4 || !HasTag(bytes.data(), "OggS")) {
        reason = "not an Ogg file";
        return false;
    }
    if (!HoldsOneVorbisStream(bytes, reason)) return false;
    if (const int opened = ov_open_callbacks(&stream, &vorbis.file, nullptr, 0, MEMORY_CALLBACKS); opened != 0) {
        reason = std::string("Ogg Vorbis does not open: ") + VorbisReason(opened);
        return false;
    }
    vorbis.open = true;
    const vorbis_info* info = ov_info(&vorbis.file, 0);
    if (info == nullptr) {
        reason = "Ogg Vorbis has no stream information";
        return false;
    }
    const int channels = info->channels;
    const long sampleRate = info->rate;
    if (channels != 1 && channels != 2) {
        reason = std::to_string(channels) + " channels (mono or stereo only)";
        return false;
    }
    if (sampleRate <= 0 || sampleRate > MAX_SAMPLE_RATE) {
        reason = "sample rate " + std::to_string(sampleRate) + " Hz";
        return false;
    }
    const ogg_int64_t declared = ov_pcm_total(&vorbis.file, -1);
    if (declared < 0) {
        reason = "Ogg Vorbis does not say how long it is: " + std::string(VorbisReason(static_cast<int>(declared)));
        return false;
    }
    if (!ClipLengthFits(declared, channels, static_cast<int>(sampleRate), reason)) return false;
    format.channels = channels;
    format.sampleRate = static_cast<int>(sampleRate);
    format.frames = declared;
    return true;
}

constexpr int BIG_ENDIAN_HOST = std::endian::native == std::endian::big ? 1 : 0;

// The next block of samples, skipping up to MAX_HOLES lost pages in all: how
// many bytes, 0 at the end, -1 with the reason.
long ReadVorbis(VorbisFile& vorbis, char* out, int size, int& holes, std::string& reason) {
    for (;;) {
        int section = 0;
        const long read = ov_read(&vorbis.file, out, size, BIG_ENDIAN_HOST, /*word=*/2, /*sgned=*/1, &section);
        // A hole is a damaged or missing page: the sound goes on after it.
        if (read == OV_HOLE) {
            if (++holes > MAX_HOLES) {
                reason = "Ogg Vorbis has more than " + std::to_string(MAX_HOLES) + " damaged pages";
                return -1;
            }
            continue;
        }
        if (read < 0) {
            reason = std::string("Ogg Vorbis does not decode: ") + VorbisReason(static_cast<int>(read));
            return -1;
        }
        return read;
    }
}

}  // namespace

bool ProbeOgg(Bytes bytes, ClipFormat& format, std::string& reason) {
    MemoryStream stream{bytes};
    VorbisFile vorbis;
    return OpenVorbis(stream, vorbis, format, reason);
}

std::shared_ptr<AudioClipData> DecodeOgg(Bytes bytes, std::string& reason) {
    MemoryStream stream{bytes};
    VorbisFile vorbis;
    ClipFormat format;
    if (!OpenVorbis(stream, vorbis, format, reason)) return nullptr;
    const int channels = format.channels;
    const ogg_int64_t declared = format.frames;
    auto clip = std::make_shared<AudioClipData>();
    clip->channels = channels;
    clip->sampleRate = format.sampleRate;
    clip->samples.reserve(static_cast<std::size_t>(declared) * static_cast<std::size_t>(channels));
    // The file's own length only sizes the buffer: the loop stops at the
    // ceiling whatever the pages hold.
    std::int16_t block[4096];
    int holes = 0;
    for (;;) {
        const long read = ReadVorbis(vorbis, reinterpret_cast<char*>(block), sizeof block, holes, reason);
        if (read == 0) break;
        if (read < 0) return nullptr;
        const std::size_t count = static_cast<std::size_t>(read) / sizeof(std::int16_t);
        if (static_cast<std::int64_t>(clip->samples.size() + count) > MAX_CLIP_SAMPLES) {
            reason = "decodes to more than " + std::to_string(MAX_CLIP_SAMPLES) + " samples, the most a sound may have";
            return nullptr;
        }
        clip->samples.insert(clip->samples.end(), block, block + count);
    }
    // A cut-off last frame would swap the channels of everything mixed after it.
    clip->samples.resize(clip->samples.size() - clip->samples.size() % static_cast<std::size_t>(channels));
    clip->frames = static_cast<std::int64_t>(clip->samples.size()) / channels;
    return clip;
}

struct OggStream::Impl {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    MemoryStream stream;
    VorbisFile vorbis;
    int holes = 0;
    // What a read gave past the caller's count: ov_read hands out whole packets.
    std::vector<std::int16_t> carry;
};

OggStream::OggStream(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           std::string& reason) {
    if (!bytes) {
        reason = "no bytes";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    impl->stream.bytes = Bytes(impl->bytes->data(), impl->bytes->size());
    ClipFormat format;
    if (!OpenVorbis(impl->stream, impl->vorbis, format, reason)) return nullptr;
    std::unique_ptr<OggStream> stream(new OggStream(std::move(impl)));
    stream->_channels = format.channels;
    stream->_sampleRate = format.sampleRate;
    return stream;
}

long OggStream::Read(std::int16_t* out, std::size_t count, std::string& reason) {
    const std::size_t channels = static_cast<std::size_t>(_channels);
    count -= count % channels;
    std::size_t written = 0;
    while (written < count) {
        if (_impl->carry.empty()) {
            std::int16_t block[4096];
            const long read = ReadVorbis(_impl->vorbis, reinterpret_cast<char*>(block), sizeof block, _impl->holes,
                                         reason);
            if (read < 0) return -1;
            if (read == 0) break;
            _impl->carry.assign(block, block + static_cast<std::size_t>(read) / sizeof(std::int16_t));
        }
        const std::size_t take = std::min(count - written, _impl->carry.size());
        std::copy_n(_impl->carry.begin(), take, out + written);
        _impl->carry.erase(_impl->carry.begin(), _impl->carry.begin() + static_cast<std::ptrdiff_t>(take));
        written += take;
    }
    // A cut-off last frame would swap the channels of everything after it.
    written -= written % channels;
    return static_cast<long>(written);
}

bool OggStream::Rewind() {
    _impl->carry.clear();
    return ov_pcm_seek(&_impl->vorbis.file, 0) == 0;
}

}  // namespace engine
