// The services' configuration ("PDConfig.json") read from the content folder.
#include "engine/data/resources.h"
#include "fuzz_support.h"
#include "services/pd_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder content;
    // The folder is static and outlives an input, so the previous file goes first and each run
    // reads only its own configuration.
    content.Clear();
    content.Write(std::string(Pendra::GameUtils::PDConfig::RESOURCE_PATH) + ".json", fuzz::Text(data, size));
    fuzz::QuietWorld world;
    engine::Resources resources(content.path());
    (void)Pendra::GameUtils::PDConfig::Load(resources);
    return 0;
}
