// One plug-in instance as a CLAP host sees it: the processor, the values
// the host set, and the CLAP calls and extensions over them.
#pragma once

#include "ClapEditor.h"
#include "EditorChanges.h"
#include "HostValues.h"

#include "plugin/PluginProcessor.h"

#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/latency.h"
#include "clap/ext/note-ports.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/ext/timer-support.h"
#include "clap/plugin.h"

#include <atomic>

namespace quillmoor::clap
{

/** Made by the factory, freed by the host's destroy. The processor is made
    in init; every block runs at the host's values (HostValues). */
class QuillmoorClap
{
public:
    QuillmoorClap (const clap_host_t&, const clap_plugin_descriptor_t&);

    /** What the host calls; plugin_data leads back here. */
    const clap_plugin_t* plugin() const noexcept { return &clapPlugin; }

private:
    static QuillmoorClap& self (const clap_plugin_t*) noexcept;

    // Main thread.
    bool init();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    const void* extension (const char* id) const noexcept;

    // Audio thread: no allocation, no free, no lock.
    void reset() noexcept;
    clap_process_status process (const clap_process_t&) noexcept;

    /** Each parameter event at its sample, the block split there. */
    void apply (const clap_event_header_t&) noexcept;
    void render (float* const* channels, uint32_t start, uint32_t frames, const Transport&) noexcept;
    static Transport transportOf (const clap_event_transport_t*, double sampleRate) noexcept;

    // [active ? audio thread : main thread]
    void flush (const clap_input_events_t*, const clap_output_events_t*) noexcept;

    /** The editor's changes since the last call, to the host. */
    void sendEditorChanges (const clap_output_events_t*) noexcept;

    // Main thread.
    bool getValue (clap_id, double&) const noexcept;
    bool saveState (const clap_ostream_t&);
    bool loadState (const clap_istream_t&);
    uint32_t latency() const noexcept;
    bool createEditor (const char* api, bool isFloating);

    /** What the host needs to hear once a value may have moved the latency:
        a restart while active (the latency may change only while not),
        else the change itself. */
    void followLatency() noexcept;

    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_note_ports_t notePortsExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_gui_t guiExtension;
    static const clap_plugin_timer_support_t timerExtension;

    const clap_host_t& host;
    clap_plugin_t clapPlugin {};

    // Host extensions, each null when the host offers none.
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimers = nullptr;

    // JUCE stays initialised while any instance lives; first in, last out.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    std::unique_ptr<QuillmoorAudioProcessor> processor;
    std::unique_ptr<HostValues> values;
    std::atomic<bool> bypassed { false };
    juce::MidiBuffer noMidi;
    EditorChanges editorChanges;
    /** While the plug-in brings the processor in line with a state: no editor change. Main thread. */
    bool syncing = false;
    // After what it works on, so it goes before them.
    std::unique_ptr<ClapEditor> editor;

    double sampleRate = 44100.0;
    uint32_t maxFrames = 0;
    std::atomic<bool> active { false };
    /** The latency the host was last told of, and whether a restart for a new one was asked. */
    std::atomic<uint32_t> toldLatency { 0 };
    std::atomic<bool> restartAsked { false };
};

} // namespace quillmoor::clap
