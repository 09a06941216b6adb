// JUCE's VST3 hosting, for the test host and the tools that load the built
// module. It is compiled here and nowhere else, so the plug-in that ships
// carries none of it: the shared code is built with VST3 hosting off.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <sys/utsname.h>
 #undef KeyPress
#endif

// Pieces the module's own source file provides before its hosting code.
#include <juce_audio_processors/utilities/juce_FlagCache.h>

namespace juce
{
/** Runs the callback on the message thread and waits for it there. */
template <typename Callback>
void callOnMessageThread (Callback&& callback)
{
    if (MessageManager::getInstance()->existsAndIsLockedByCurrentThread())
    {
        callback();
        return;
    }

    WaitableEvent done;
    MessageManager::callAsync ([&callback, &done]
    {
        callback();
        done.signal();
    });
    done.wait();
}
} // namespace juce

#include <juce_audio_processors/format_types/juce_VST3PluginFormat.cpp>
