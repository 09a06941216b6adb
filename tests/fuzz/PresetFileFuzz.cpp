// A preset file in the user's preset folder, loaded through the preset
// library as the footer loads it. Each input starts from the same state.

#include "fuzz/FuzzSupport.h"

using namespace quillmoor;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startUp();
    fuzz::restartProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzz::processor();
    const auto before = fuzz::restartProcessor();

    fuzz::writeFile (presetFileFor ("Fuzzed"), data, size);
    const auto result = processor.presetState.loadPresetAt (processor.apvts, { "Fuzzed" }, 0);

    if (result.failed())
        fuzz::check (fuzz::snapshot (processor) == before, "a rejected preset changed the processor");

    fuzz::checkHealthy (processor);
    return 0;
}
