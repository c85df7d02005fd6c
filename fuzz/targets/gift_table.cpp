// The gift table ("Gifts/Gifts.json"), its pictures read from the shipped content.
#include "engine/data/resources.h"
#include "fuzz_support.h"
#include "progression/resource_gift.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = fuzz::ParseInput(data, size);
    if (!json) return 0;
    fuzz::QuietWorld world;
    engine::Resources resources(fuzz::ContentRoot());
    (void)Pendra::GiftTable::Read(*json, "Gifts/Gifts.json", &resources);
    return 0;
}
