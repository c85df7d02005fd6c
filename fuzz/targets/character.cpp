// A character file ("Characters/character0.json") built into its template,
// its portrait read from the shipped content.
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "fuzz_support.h"
#include "progression/content/content_factories.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = fuzz::ParseInput(data, size);
    if (!json) return 0;
    fuzz::QuietWorld world;
    engine::Resources resources(fuzz::ContentRoot());
    const engine::TemplateResult built = Pendra::BuildCharacterTemplate(*json, "Characters/character0", resources);
    if (built.object) engine::DestroyImmediate(built.object.get());
    return 0;
}
