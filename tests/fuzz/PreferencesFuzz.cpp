// The preferences file, read as an instance starts and an editor opens.

#include "fuzz/FuzzSupport.h"
#include "state/Preferences.h"
#include "state/ExternalXml.h"

using namespace quillmoor;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = preferencesFileLocation();
    fuzz::writeFile (file, data, size);

    auto preferences = createPreferencesFile();
    fuzz::check (preferences != nullptr, "no preferences object");

    // What the editor reads; whatever the file holds comes back as numbers.
    const auto width = preferences->getIntValue (PreferenceKeys::editorWidth, 640);
    const auto height = preferences->getIntValue (PreferenceKeys::editorHeight, 400);
    (void) (width + (long long) height);

    // Reading alone never writes the file back; what Expat refuses is
    // moved aside whole.
    fuzz::check (! preferences->needsToBeSaved(), "reading the preferences marked them for saving");
    preferences.reset();

    if (size == 0 || readExternalXml (data, size))
        fuzz::check (file.getSize() == (juce::int64) size, "reading the preferences rewrote the file");
    else
        fuzz::check (! file.exists() && unreadablePreferencesLocation().getSize() == (juce::int64) size,
                     "an unreadable preferences file was not moved aside whole");
    return 0;
}
