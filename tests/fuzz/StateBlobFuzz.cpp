// The host's state blob, as any host may hand it back: into a real processor
// through setStateInformation. Each input starts from the same state.

#include "fuzz/FuzzSupport.h"
#include "state/StateBlob.h"

using namespace quillmoor;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startUp();
    fuzz::restartProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    auto& processor = fuzz::processor();
    const auto before = fuzz::restartProcessor();

    processor.setStateInformation (data, (int) size);

    // What does not unwrap to XML that reads is rejected and must change nothing.
    if (unwrapStateXml (data, (int) size) == nullptr)
        fuzz::check (fuzz::snapshot (processor) == before, "a rejected state changed the processor");

    fuzz::checkHealthy (processor);
    return 0;
}
