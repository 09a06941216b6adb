// DPF's factory for the plug-in; compiled once per format, beside
// DistrhoPluginMain.cpp with the same format define.

#include "QuillmoorDpfPlugin.h"

START_NAMESPACE_DISTRHO

Plugin* createPlugin()
{
    return new QuillmoorDpfPlugin();
}

END_NAMESPACE_DISTRHO
