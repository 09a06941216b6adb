// lilv, serd and sord as JUCE bundles them, for the LV2 hosting beside this file.

#include <juce_audio_processors/juce_audio_processors_lv2_libs.cpp>
