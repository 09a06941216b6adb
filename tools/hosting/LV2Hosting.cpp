// JUCE's LV2 hosting, for the tests that load the built Quillmoor.lv2. Like
// the VST3 hosting it is compiled here and nowhere else: the plug-in that
// ships hosts nothing.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

// Provided by the module's own source file before its hosting code.
#include <juce_audio_processors/utilities/juce_FlagCache.h>

#include <juce_audio_processors/format_types/juce_LV2PluginFormat.cpp>
