// A WAVE sound file as the resource folders decode it.
#include "engine/data/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    (void)engine::DecodeWav(engine::Bytes(data, size), reason);
    return 0;
}
