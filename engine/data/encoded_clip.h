#pragma once
// A sound kept as its file until a real device plays it. The loader checks
// the file's format when it is read, so a broken header is reported at once;
// the samples are decoded on the first play, and a headless run, whose device
// only records what it is asked, decodes none.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/device/devices.h"

namespace engine {

class EncodedClip {
public:
    enum class Format { Wav, Ogg };

    // `file` names the file in error lines. A streamed clip keeps its bytes
    // after a full decode, since its device reads them again as it plays.
    EncodedClip(std::string file, Format format, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                bool keepBytes);
    EncodedClip(const EncodedClip&) = delete;
    EncodedClip& operator=(const EncodedClip&) = delete;

    const std::string& file() const { return _file; }
    Format format() const { return _format; }
    // The file's bytes; none once a clip that does not keep them is decoded.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes() const;

    // The samples, decoded on the first call and kept. Empty, with one error
    // line naming the file, when the file does not decode.
    const std::vector<std::int16_t>& Pcm();
    bool decoded() const { return _decoded.load(); }

    // How many clips have been decoded in this process.
    static std::uint64_t DecodedCount();

private:
    const std::string _file;
    const Format _format;
    const bool _keepBytes;
    mutable std::mutex _mutex;
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
    std::vector<std::int16_t> _samples;
    std::atomic<bool> _decoded{false};
};

// The clip's samples: its own, or those of its file, decoded now if need be.
const std::vector<std::int16_t>& PcmOf(const AudioClipData& clip);

}  // namespace engine
