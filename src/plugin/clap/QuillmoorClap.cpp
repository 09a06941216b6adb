/*
 * Joins one CLAP instance to the JUCE processor: the C function tables hold captureless lambdas
 * that find the instance through plugin_data. Host parameter events pass through apply into
 * `values` or `bypassed`, and render plays each stretch of a block at those. The processor's own
 * parameters are brought in line around a state save or load. Editor changes wait in editorChanges
 * and leave with the next process or flush. init has to succeed before activate, process or the
 * state calls, since it makes the objects they work on.
 */
#include "QuillmoorClap.h"

#include "ClapParameters.h"
#include "StateStream.h"

#include "clap/fixedpoint.h"

#include <cmath>
#include <cstring>

namespace quillmoor::clap
{

// Fills in the C table and leaves the rest to init, from which point CLAP lets a plug-in ask for
// host extensions. The host struct and the descriptor are referred to, not copied, so both must
// outlive the instance.
QuillmoorClap::QuillmoorClap (const clap_host_t& h, const clap_plugin_descriptor_t& descriptor) : host (h)
{
    clapPlugin.desc = &descriptor;
    clapPlugin.plugin_data = this;
    clapPlugin.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    // The clap_plugin_t is a member of the object freed here, so the host's pointer is dead once
    // this returns.
    clapPlugin.destroy = [] (const clap_plugin_t* p) { delete &self (p); };
    clapPlugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFramesCount)
    {
        return self (p).activate (rate, maxFramesCount);
    };
    clapPlugin.deactivate = [] (const clap_plugin_t* p) { self (p).deactivate(); };
    clapPlugin.start_processing = [] (const clap_plugin_t*) { return true; };
    clapPlugin.stop_processing = [] (const clap_plugin_t*) {};
    clapPlugin.reset = [] (const clap_plugin_t* p) { self (p).reset(); };
    clapPlugin.process = [] (const clap_plugin_t* p, const clap_process_t* process)
    {
        return process != nullptr ? self (p).process (*process) : CLAP_PROCESS_ERROR;
    };
    clapPlugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return self (p).extension (id); };
    clapPlugin.on_main_thread = [] (const clap_plugin_t*) {};
}

// The constructor stored a QuillmoorClap* in plugin_data, so the cast back is exact. `p` must be a
// non-null table made by this class.
QuillmoorClap& QuillmoorClap::self (const clap_plugin_t* p) noexcept
{
    return *static_cast<QuillmoorClap*> (p->plugin_data);
}

// The three objects are made in order of need: JUCE before the processor, then HostValues, which
// takes its parameter pointers from the processor. A throw becomes false, because an exception
// must not cross the C boundary into the host.
bool QuillmoorClap::init()
{
    // A host may offer no extension at all; each one found stays optional.
    if (host.get_extension != nullptr)
    {
        hostLatency = static_cast<const clap_host_latency_t*> (host.get_extension (&host, CLAP_EXT_LATENCY));
        hostParams = static_cast<const clap_host_params_t*> (host.get_extension (&host, CLAP_EXT_PARAMS));
        hostGui = static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI));
        hostTimers = static_cast<const clap_host_timer_support_t*> (host.get_extension (&host, CLAP_EXT_TIMER_SUPPORT));
    }

    try
    {
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        processor = std::make_unique<QuillmoorAudioProcessor>();
        values = std::make_unique<HostValues> (*processor);
        // Starts from the processor's own settings, so getValue has an answer before the host has
        // set anything.
        values->takeFrom (*processor);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Prepares at the host's values, not the processor's parameters, which may lag behind them between
// state calls. A zero rate or block size is refused.
bool QuillmoorClap::activate (double rate, uint32_t maxFramesCount)
{
    if (processor == nullptr || rate <= 0.0 || maxFramesCount == 0)
        return false;

    // Everything a block needs is made here, never on the audio thread.
    sampleRate = rate;
    maxFrames = maxFramesCount;
    processor->prepareWith (sampleRate, (int) maxFrames, values->settings());
    // Counts as told without a call to `changed`: followLatency measures later values against the
    // figure this activation began with.
    toldLatency = latency();
    restartAsked = false;
    active = true;
    return true;
}

// `active` is cleared before followLatency, so a latency that moved during the run is now reported
// through `changed` instead of asking for another restart. Clearing restartAsked lets the next run
// ask again.
void QuillmoorClap::deactivate()
{
    active = false;
    restartAsked = false;
    followLatency();
}

// Compares text, as the host's id string need not share an address with ours. The tables are
// static and the same for every instance; null tells the host that an extension is not offered.
const void* QuillmoorClap::extension (const char* id) const noexcept
{
    if (id == nullptr)
        return nullptr;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0) return &audioPortsExtension;
    if (std::strcmp (id, CLAP_EXT_NOTE_PORTS) == 0) return &notePortsExtension;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &latencyExtension;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &paramsExtension;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0) return &stateExtension;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0) return &guiExtension;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timerExtension;
    return nullptr;
}

void QuillmoorClap::reset() noexcept
{
    processor->resetWith (values->settings());
}

// Alternates between applying the events that are due and rendering up to the next one. `next` is
// shared by the loops, so no event is applied twice. Both ways out pass followLatency, since an
// event may have changed the oversampling.
clap_process_status QuillmoorClap::process (const clap_process_t& p) noexcept
{
    const auto frames = p.frames_count;
    // The count is tested first, so `buffers` is not read when there are no ports. A port with
    // 64-bit data alone does not pass.
    const auto stereo = [] (const clap_audio_buffer_t* buffers, uint32_t count)
    {
        return count >= 1 && buffers[0].channel_count >= 2 && buffers[0].data32 != nullptr;
    };

    // Comes before the early return below, so editor changes reach the host even from a block
    // without a usable output.
    sendEditorChanges (p.out_events);

    const clap_input_events_t* events = p.in_events;
    const uint32_t numEvents = events != nullptr ? events->size (events) : 0;
    uint32_t next = 0;

    if (! stereo (p.audio_outputs, p.audio_outputs_count))
    {
        // Nothing to play into; the values still move.
        for (; next < numEvents; ++next)
            if (const auto* event = events->get (events, next))
                apply (*event);
        followLatency();
        return CLAP_PROCESS_CONTINUE;
    }

    // The engine works in place on the outputs; an absent input is silence.
    float* const channels[2] { p.audio_outputs[0].data32[0], p.audio_outputs[0].data32[1] };
    const bool hasInput = stereo (p.audio_inputs, p.audio_inputs_count);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Equal pointers mean the host already works in place and nothing needs copying. memmove,
        // unlike memcpy, allows buffers that partly overlap.
        if (! hasInput)
            std::memset (channels[ch], 0, sizeof (float) * frames);
        else if (p.audio_inputs[0].data32[ch] != channels[ch])
            std::memmove (channels[ch], p.audio_inputs[0].data32[ch], sizeof (float) * frames);
    }

    // Each event takes effect at its own sample: the block is cut there. The
    // engine's output does not depend on where blocks end, so a cut costs
    // only the cut.
    const auto transport = transportOf (p.transport, sampleRate);
    // A longer block than the host promised (outside the contract) is cut too.
    const uint32_t longest = maxFrames > 0 ? maxFrames : frames;
    // With 512 frames, a maximum of 512 and events at 0, 100, 100 and 300: the first is applied
    // and 0 to 100 rendered, both at 100 are applied and 100 to 300 rendered, then the last is
    // applied and 300 to 512 rendered. `end` comes out above `start` in each pass, so the loop
    // advances.
    for (uint32_t start = 0; start < frames;)
    {
        uint32_t end = frames;
        for (; next < numEvents; ++next)
        {
            const auto* event = events->get (events, next);
            if (event == nullptr)
                continue;
            // An event at or before `start` is due now. Events at one sample thus share a cut, and
            // one listed out of order is applied late instead of being lost.
            if (event->time > start)
            {
                // The break leaves `next` on this event, so the following pass applies it. A time
                // beyond the block leaves `end` at `frames`.
                end = std::min (end, event->time);
                break;
            }
            apply (*event);
        }

        // Without events, 1000 frames and a maximum of 512 give 0 to 512, then 512 to 1000.
        end = std::min (end, start + longest);
        render (channels, start, end - start, transport);
        start = end;
    }

    // Events beyond the block's end (a host's fault) still count.
    for (; next < numEvents; ++next)
        if (const auto* event = events->get (events, next))
            apply (*event);

    followLatency();
    return CLAP_PROCESS_CONTINUE;
}

// The cast is right just for core parameter-value events, whose struct begins with the header; the
// size test ensures that the id and value are there to read. Other events are dropped.
void QuillmoorClap::apply (const clap_event_header_t& event) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return;

    const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
    // HostValues clamps the value to the row's range. The bypass is a switch: 0.5 and above is on,
    // 0.49 is off. An id that is neither changes nothing.
    if (const auto row = rowOf (change.param_id))
        values->set (*row, change.value);
    else if (change.param_id == bypassId)
        bypassed = change.value >= 0.5;
}

void QuillmoorClap::render (float* const* channels, uint32_t start, uint32_t frames, const Transport& transport) noexcept
{
    if (frames == 0)
        return;

    // Refers to the host's memory: no allocation for up to 32 channels.
    juce::AudioBuffer<float> buffer (channels, 2, (int) start, (int) frames);

    // Bypassed, as the VST3 is: the processor's own bypassed block.
    if (bypassed.load (std::memory_order_relaxed))
    {
        processor->processBlockBypassed (buffer, noMidi);
        return;
    }

    // The transport describes the first sample of the host's block, so the copy is moved along:
    // for a stretch starting at 100 in a block at 48000, the processor is given 48100. A position
    // the host left out stays empty.
    auto atStart = transport;
    if (atStart.timeInSamples.has_value())
        *atStart.timeInSamples += start;
    processor->processWith (buffer, values->settings(), atStart);
}

// Fields are read where their flag vouches for them; the rest keep Transport's defaults, as they
// do for the null transport of a free-running host. The song position is fixed-point,
// CLAP_SECTIME_FACTOR to the second: 1.5 seconds at a rate of 48000 becomes 72000 samples.
Transport QuillmoorClap::transportOf (const clap_event_transport_t* clapTransport, double rate) noexcept
{
    Transport transport;
    if (clapTransport == nullptr)
        return transport;

    const auto flags = clapTransport->flags;
    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && clapTransport->tempo > 0.0)
        transport.bpm = clapTransport->tempo;
    // During pre-roll the host's transport runs, yet this is false.
    transport.isPlaying = (flags & CLAP_TRANSPORT_IS_PLAYING) != 0 && (flags & CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL) == 0;
    // The song position, which a VST3 host's time in samples is too.
    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        transport.timeInSamples = (int64_t) std::llround ((double) clapTransport->song_pos_seconds
                                                          / (double) CLAP_SECTIME_FACTOR * rate);
    return transport;
}

// Event times are ignored, as there are no samples to place them at. CLAP does not run this
// alongside process, which keeps editorChanges to one reader at a time.
void QuillmoorClap::flush (const clap_input_events_t* events, const clap_output_events_t* out) noexcept
{
    sendEditorChanges (out);
    if (events != nullptr && values != nullptr)
        for (uint32_t i = 0, n = events->size (events); i < n; ++i)
            if (const auto* event = events->get (events, i))
                apply (*event);
    followLatency();
}

// Gives the value before it is snapped: on an interval of 0.1, a host that set 0.123 reads about
// 0.123 back while blocks play 0.1. An unknown id leaves `value` untouched.
bool QuillmoorClap::getValue (clap_id id, double& value) const noexcept
{
    if (const auto row = rowOf (id))
        value = values->get (*row);
    else if (id == bypassId)
        value = bypassed ? 1.0 : 0.0;
    else
        return false;
    return true;
}

// Without giveTo the blob would hold whatever the processor's parameters last were, not what the
// host set since.
bool QuillmoorClap::saveState (const clap_ostream_t& stream)
{
    // Raised before giveTo, whose setValueNotifyingHost calls would otherwise pass for edits. It
    // drops back on every way out.
    const juce::ScopedValueSetter<bool> sync (syncing, true);
    values->giveTo (*processor);
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return writeBlob (stream, blob);
}

// The stream is read to its end before anything changes, so a state that cannot be read leaves the
// current values as they were. takeFrom must come after setStateInformation: blocks play the copy
// in HostValues, and without it the loaded settings would not be heard.
bool QuillmoorClap::loadState (const clap_istream_t& stream)
{
    const auto blob = readBlob (stream);
    if (! blob.has_value())
        return false;

    // Parameters a blob leaves out stay at the host's values.
    const juce::ScopedValueSetter<bool> sync (syncing, true);
    values->giveTo (*processor);
    processor->setStateInformation (blob->getData(), (int) blob->getSize());
    values->takeFrom (*processor);

    // The values moved without any event to the host, so it is asked to read them and their texts
    // again.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
    followLatency();
    return true;
}

// Follows the host's current oversampling choice, so during a run it can differ from toldLatency;
// followLatency looks for that difference.
uint32_t QuillmoorClap::latency() const noexcept
{
    return (uint32_t) processor->latencyFor (values->settings().choice (Param::oversampling));
}

// Say the host was told 0 and a new choice gives 64. While active, one restart is asked for and
// toldLatency stays 0; deactivate then comes here again, stores 64 and calls `changed`. Process
// calls this on the audio thread and loadState on the main thread, hence the atomics.
void QuillmoorClap::followLatency() noexcept
{
    if (processor == nullptr || latency() == toldLatency.load())
        return;

    if (active.load())
    {
        // request_restart is safe from any thread; asked once until the restart.
        if (! restartAsked.exchange (true) && host.request_restart != nullptr)
            host.request_restart (&host);
        return;
    }

    // Stored before the host is called, so if `changed` leads back here the figures already match
    // and it returns at once.
    toldLatency = latency();
    if (hostLatency != nullptr && hostLatency->changed != nullptr)
        hostLatency->changed (&host);
}

// Keeps the FIFO's order, so a gesture's begin still precedes its values and its end. Without an
// output list the waiting changes are taken out and dropped.
void QuillmoorClap::sendEditorChanges (const clap_output_events_t* out) noexcept
{
    editorChanges.popAll ([out] (const EditorChange& change)
    {
        if (out == nullptr || out->try_push == nullptr)
            return;

        if (change.kind == EditorChange::newValue)
        {
            clap_event_param_value_t event {};
            // A change carries no sample position, so all go out at time 0, which also keeps the
            // list in the time order CLAP asks for.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = change.id;
            // -1 is CLAP's wildcard: the change is to the whole parameter, not to one note, port,
            // channel or key.
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = change.value;
            out->try_push (out, &event.header);
            return;
        }

        clap_event_param_gesture_t event {};
        // The cast is needed because the choice between the two types is made at run time, and
        // braces do not allow an int to narrow to uint16_t.
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID,
                         (uint16_t) (change.kind == EditorChange::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                               : CLAP_EVENT_PARAM_GESTURE_END), 0 };
        event.param_id = change.id;
        out->try_push (out, &event.header);
    });
}

// One editor at a time: a second create is refused until the host's destroy has cleared the
// pointer.
bool QuillmoorClap::createEditor (const char* api, bool isFloating)
{
    if (editor != nullptr || processor == nullptr || ! ClapEditor::isApiSupported (api, isFloating))
        return false;
    editor = ClapEditor::create (*processor, *values, editorChanges, { host, hostGui, hostTimers, hostParams, syncing });
    return editor != nullptr;
}

//==============================================================================
const clap_plugin_audio_ports_t QuillmoorClap::audioPortsExtension {
    [] (const clap_plugin_t*, bool) -> uint32_t { return 1; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    {
        if (index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        // strncpy adds no terminator when it fills its limit; the zeroed struct and the byte held
        // back supply it.
        std::strncpy (info->name, isInput ? "Input" : "Output", sizeof (info->name) - 1);
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        // The engine works in place: the host may hand one buffer for both.
        info->in_place_pair = 0;
        return true;
    }
};

// An audio effect: no notes in or out.
const clap_plugin_note_ports_t QuillmoorClap::notePortsExtension {
    [] (const clap_plugin_t*, bool) -> uint32_t { return 0; },
    [] (const clap_plugin_t*, uint32_t, bool, clap_note_port_info_t*) { return false; }
};

const clap_plugin_latency_t QuillmoorClap::latencyExtension {
    [] (const clap_plugin_t* p) { return self (p).latency(); }
};

// Listing and the text conversions need no instance, as they depend on the table alone.
const clap_plugin_params_t QuillmoorClap::paramsExtension {
    [] (const clap_plugin_t*) { return numHostParameters; },
    [] (const clap_plugin_t*, uint32_t index, clap_param_info_t* info)
    {
        return info != nullptr && describe (index, *info);
    },
    [] (const clap_plugin_t* p, clap_id id, double* value)
    {
        return value != nullptr && self (p).getValue (id, *value);
    },
    [] (const clap_plugin_t*, clap_id id, double value, char* display, uint32_t size)
    {
        return writeText (id, value, display, size);
    },
    [] (const clap_plugin_t*, clap_id id, const char* display, double* value)
    {
        const auto read = readText (id, display);
        if (! read.has_value() || value == nullptr)
            return false;
        *value = *read;
        return true;
    },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        self (p).flush (in, out);
    }
};

const clap_plugin_state_t QuillmoorClap::stateExtension {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return stream != nullptr && self (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return stream != nullptr && self (p).loadState (*stream); }
};

// The editor's calls; each false while there is no editor.
const clap_plugin_gui_t QuillmoorClap::guiExtension {
    [] (const clap_plugin_t*, const char* api, bool isFloating) { return ClapEditor::isApiSupported (api, isFloating); },
    [] (const clap_plugin_t*, const char** api, bool* isFloating)
    {
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = ClapEditor::preferredApi();
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool isFloating) { return self (p).createEditor (api, isFloating); },
    [] (const clap_plugin_t* p) { self (p).editor = nullptr; },
    // JUCE follows the desktop's scale itself.
    [] (const clap_plugin_t*, double) { return false; },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* e = self (p).editor.get();
        if (e == nullptr || width == nullptr || height == nullptr)
            return false;
        std::tie (*width, *height) = e->size();
        return true;
    },
    [] (const clap_plugin_t* p)
    {
        auto* e = self (p).editor.get();
        return e != nullptr && e->canResize();
    },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        auto* e = self (p).editor.get();
        return e != nullptr && hints != nullptr && e->resizeHints (*hints);
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* e = self (p).editor.get();
        if (e == nullptr || width == nullptr || height == nullptr)
            return false;
        e->adjust (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        auto* e = self (p).editor.get();
        return e != nullptr && e->setSize (width, height);
    },
    [] (const clap_plugin_t* p, const clap_window_t* window)
    {
        // The window's api says which member of its union is valid, so it is checked before the
        // handle is used.
        auto* e = self (p).editor.get();
        return e != nullptr && window != nullptr && ClapEditor::isApiSupported (window->api, false) && e->setParent (*window);
    },
    // Embedded only: no window of its own to keep above the host's.
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p)
    {
        auto* e = self (p).editor.get();
        return e != nullptr && e->setVisible (true);
    },
    [] (const clap_plugin_t* p)
    {
        auto* e = self (p).editor.get();
        return e != nullptr && e->setVisible (false);
    }
};

const clap_plugin_timer_support_t QuillmoorClap::timerExtension {
    [] (const clap_plugin_t* p, clap_id id)
    {
        // A tick that arrives after the editor is gone is ignored.
        if (auto* e = self (p).editor.get())
            e->onTimer (id);
    }
};

} // namespace quillmoor::clap
