#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if QUILLMOOR_HAS_X11
 #include "x11/BareXServer.h"
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
    // Presets and preferences must never land in the real home folder.
    std::filesystem::path makeTemporaryHome()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "quillmoor-test-home-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();

        setenv ("HOME", pattern.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        return pattern;
    }
}

int main (int argc, char** argv)
{
#if QUILLMOOR_HAS_X11
    const quillmoor::BareXServerAtoms windowsWork;
#endif

    const auto home = makeTemporaryHome();
    int result = 0;

    {
        testing::InitGoogleTest (&argc, argv);
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
