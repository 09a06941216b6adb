#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if QUILLMOOR_HAS_X11
 #include "x11/BareXServer.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
#if defined (_WIN32)
    // Windows keeps presets and preferences under the profile's %APPDATA%,
    // which no environment variable of ours moves: the tests run only in a
    // profile made for them (a fresh Wine prefix), which the caller vouches for.
    std::filesystem::path makeTemporaryHome()
    {
        const char* throwaway = std::getenv ("QUILLMOOR_THROWAWAY_PROFILE");
        if (throwaway == nullptr || std::string (throwaway) != "1")
        {
            std::fputs ("These tests write and delete files under %APPDATA%\\Tessaly_Works. Run them in a profile "
                        "made for them (e.g. a fresh Wine prefix) with QUILLMOOR_THROWAWAY_PROFILE=1.\n",
                        stderr);
            std::exit (2);
        }
        return {};
    }
#else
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
#endif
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

    if (! home.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }
    return result;
}
