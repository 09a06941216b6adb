// What DPF's LV2 wrapper builds around QuillmoorDpfPlugin. Read by every
// translation unit of the DPF build; never by the JUCE ones.
#pragma once

#define DISTRHO_PLUGIN_BRAND "Tessaly_Works"
#define DISTRHO_PLUGIN_NAME  "Quillmoor"

// Hosts keep it in their sessions: it never changes.
#define DISTRHO_PLUGIN_URI "https://tessaly-works.com/plugins/quillmoor"

#define DISTRHO_PLUGIN_LV2_CATEGORY "lv2:FilterPlugin"

#define DISTRHO_PLUGIN_NUM_INPUTS  2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2
#define DISTRHO_PLUGIN_IS_SYNTH    0
#define DISTRHO_PLUGIN_IS_RT_SAFE  1

#define DISTRHO_PLUGIN_WANT_LATENCY    1
#define DISTRHO_PLUGIN_WANT_PROGRAMS   1
#define DISTRHO_PLUGIN_WANT_TIMEPOS    1
#define DISTRHO_PLUGIN_WANT_STATE      1
#define DISTRHO_PLUGIN_WANT_FULL_STATE 1

// The blob's one state key, StateString, is then stored under
// "<URI>:StateString" as a string: where the JUCE-built LV2 kept the same
// blob, so its sessions restore here and the other way round.
#define DISTRHO_PLUGIN_LV2_STATE_PREFIX DISTRHO_PLUGIN_URI ":"

// Our JUCE editor, embedded in the host's window as DPF's external UI, on the
// plug-in instance itself: the UI lives in the plug-in's own binary.
#define DISTRHO_PLUGIN_HAS_UI             1
#define DISTRHO_PLUGIN_HAS_EXTERNAL_UI    1
#define DISTRHO_PLUGIN_HAS_EMBED_UI       1
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 1
#define DISTRHO_UI_USER_RESIZABLE         0
#define DISTRHO_UI_URI                    DISTRHO_PLUGIN_URI "#ui"
// The editor's size as it opens; its own preferences may change it.
#define DISTRHO_UI_DEFAULT_WIDTH  640
#define DISTRHO_UI_DEFAULT_HEIGHT 400
