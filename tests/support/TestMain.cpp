#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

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

    /** A bare X server (Xvfb) has no window manager, so atoms that one would
        create do not exist, and JUCE's windows then pass atom 0 to the server,
        which kills the process. Creating them here, and keeping this
        connection open so the server keeps them, makes windows work as on a
        desktop. */
    Display* prepareDisplayForWindows()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return nullptr;

        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return nullptr;

        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                  "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "KWM_WIN_DECORATION", "_WIN_HINTS" })
            XInternAtom (display, name, False);

        XSync (display, False);
        return display;
    }
}

int main (int argc, char** argv)
{
    auto* display = prepareDisplayForWindows();

    const auto home = makeTemporaryHome();
    int result = 0;

    {
        testing::InitGoogleTest (&argc, argv);
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (display != nullptr)
        XCloseDisplay (display);

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
