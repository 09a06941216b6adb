/*
 * Loads a CLAP plug-in from a shared library and plays the host for it, so that tests can drive
 * its audio, parameters, state, editor and timers through plain C++ calls. Calls from a test go
 * through the plug-in's function tables, looked up by extension id. Calls coming back from the
 * plug-in arrive at Host, which finds its ClapPlugin through host_data and mostly just counts
 * them. Parameter changes wait in pending until flush() or process() turns them into an event
 * list. The flags active, processing and editorOpen record how far the plug-in has been taken, and
 * teardown undoes just those stages.
 */
#include "support/ClapHost.h"

#include "clap/entry.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/latency.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/ext/thread-check.h"
#include "clap/ext/timer-support.h"
#include "clap/plugin-factory.h"


#include <algorithm>
#include <cstring>

namespace quillmoor::test
{

// The host side of the CLAP tables. The plug-in is given pointers to these members, so a Host has
// to stay at one address and outlive the plug-in; load() creates it before the plug-in, and the
// destructor destroys the plug-in while it still exists.
struct ClapPlugin::Host
{
    clap_host_t clap {};
    ClapPlugin* owner = nullptr;
    Offer offer;

    // Only counts the notice. The new latency is not fetched here; latency() asks the plug-in when
    // a test wants it.
    clap_host_latency_t latency { [] (const clap_host_t* h) { self (h).latencyChanges++; } };
    clap_host_params_t params { [] (const clap_host_t*, clap_param_rescan_flags) {},
                                [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
                                [] (const clap_host_t*) {} };
    clap_host_state_t state { [] (const clap_host_t*) {} };
    // Neither answer looks at the calling thread. The main-thread question is always answered yes,
    // and the audio-thread question repeats the processing flag, which stays set between blocks
    // until the plug-in is deactivated.
    clap_host_thread_check_t threadCheck { [] (const clap_host_t*) { return true; },
                                           [] (const clap_host_t* h) { return self (h).processing; } };

    // A resize request is counted and granted, but no window changes size here. Requests to show
    // or hide the editor are refused.
    clap_host_gui_t gui { [] (const clap_host_t*) {},
                          [] (const clap_host_t* h, uint32_t, uint32_t) { self (h).resizeRequests++; return true; },
                          [] (const clap_host_t*) { return false; },
                          [] (const clap_host_t*) { return false; },
                          [] (const clap_host_t*, bool) {} };
    // No clock runs behind these timers: the requested period is ignored, and an id fires only
    // when a test calls runTimers(). A new id is one above the highest registered, so with 1 and 3
    // in use the next is 4. The highest id is given out again once it has been unregistered.
    clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* h, uint32_t, clap_id* id)
        {
            auto& timers = self (h).timers;
            *id = timers.empty() ? 1 : *std::max_element (timers.begin(), timers.end()) + 1;
            timers.push_back (*id);
            return true;
        },
        [] (const clap_host_t* h, clap_id id)
        {
            auto& timers = self (h).timers;
            const auto found = std::find (timers.begin(), timers.end(), id);
            // An unknown id, or one already unregistered, is reported as a failure and leaves the
            // list as it was.
            if (found == timers.end())
                return false;
            timers.erase (found);
            return true;
        } };

    // The callbacks are captureless lambdas, as C function pointers require, so host_data is their
    // only way back to the objects. It must be set before the plug-in gets the table.
    static ClapPlugin& self (const clap_host_t* h) { return *static_cast<Host*> (h->host_data)->owner; }

    Host (ClapPlugin& hostedPlugin, Offer o) : owner (&hostedPlugin), offer (o)
    {
        clap.clap_version = CLAP_VERSION;
        clap.host_data = this;
        clap.name = "Quillmoor test host";
        clap.vendor = "Tessaly_Works";
        clap.url = "";
        clap.version = "1";
        // An extension is found only if the Offer switched it on, so a test can see how a plug-in
        // copes with a host that lacks it. Anything else gets null, which is CLAP's way of saying
        // unsupported.
        clap.get_extension = [] (const clap_host_t* h, const char* id) -> const void*
        {
            auto& us = *static_cast<Host*> (h->host_data);
            if (us.offer.latency && std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &us.latency;
            if (us.offer.params && std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &us.params;
            if (us.offer.state && std::strcmp (id, CLAP_EXT_STATE) == 0) return &us.state;
            if (us.offer.threadCheck && std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0) return &us.threadCheck;
            if (us.offer.gui && std::strcmp (id, CLAP_EXT_GUI) == 0) return &us.gui;
            if (us.offer.timerSupport && std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &us.timerSupport;
            return nullptr;
        };
        // Restart and callback requests are only counted. Nothing is carried out inside the
        // request, so a test that wants the restart calls reactivate() itself.
        clap.request_restart = [] (const clap_host_t* h) { self (h).restartRequests++; };
        clap.request_process = [] (const clap_host_t*) {};
        clap.request_callback = [] (const clap_host_t* h) { self (h).callbackRequests++; };
    }
};

namespace
{
    /** Events for one call: the pending parameter values at their times, in time order as CLAP asks. */
    struct InputEvents
    {
        std::vector<clap_event_param_value_t> events;
        // The list points back at this object, so a copied or moved InputEvents would hand out the
        // old one's events. Build it where it is used and keep it alive until the plug-in's call
        // returns.
        clap_input_events_t list { this, &size, &get };

        template <typename Pending>
        explicit InputEvents (const std::vector<Pending>& values)
        {
            for (const auto& [id, value, time] : values)
            {
                clap_event_param_value_t event {};
                event.header = { sizeof (clap_event_param_value_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
                event.param_id = id;
                // In CLAP, -1 is the wildcard: the value applies to the whole parameter and not to
                // one note, port, channel or key.
                event.note_id = -1;
                event.port_index = event.channel = event.key = -1;
                event.value = value;
                // After every event at or before its time: in time order, and
                // those at one time as they were set. (Not std::stable_sort,
                // whose nothrow buffer the unit tests' allocator hooks do not pair.)
                const auto later = std::find_if (events.begin(), events.end(),
                                                 [time = time] (const auto& e) { return e.header.time > time; });
                // Times 10, 0, 10 set in that order come out as 0, first 10, second 10. The
                // insertion point is the first event strictly later, or the end if there is none.
                events.insert (later, event);
            }
        }

        static uint32_t size (const clap_input_events_t* l) { return (uint32_t) static_cast<InputEvents*> (l->ctx)->events.size(); }
        static const clap_event_header_t* get (const clap_input_events_t* l, uint32_t i)
        {
            return &static_cast<InputEvents*> (l->ctx)->events[i].header;
        }
    };

    // Used by flush(), whose output events are dropped. Returning true tells the plug-in that each
    // was accepted.
    clap_output_events_t ignoredOutput { nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };

    /** Keeps the parameter events and gestures a plug-in sends. */
    bool recordOutEvent (const clap_output_events_t* list, const clap_event_header_t* event)
    {
        auto& events = *static_cast<std::vector<ClapPlugin::OutEvent>*> (list->ctx);
        // Types are numbered per event space, so the type means nothing until the space is known
        // to be the core one. Foreign events are accepted and dropped.
        if (event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            return true;
        if (event->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto& e = *reinterpret_cast<const clap_event_param_value_t*> (event);
            events.push_back ({ ClapPlugin::OutEvent::parameterValue, e.param_id, e.value });
        }
        else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            const auto& e = *reinterpret_cast<const clap_event_param_gesture_t*> (event);
            // Gestures carry no value, so 0.0 only fills the field. The events stay in the order
            // the plug-in sent them, which lets a test check that values fall between begin and
            // end.
            events.push_back ({ event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? ClapPlugin::OutEvent::gestureBegin
                                                                              : ClapPlugin::OutEvent::gestureEnd,
                                e.param_id, 0.0 });
        }
        return true;
    }
}

// Each failure sets error and returns null through the comma operator. The half-built result is
// then destroyed, and its destructor undoes the stages that were reached: a plug-in whose init
// fails is destroyed but not deactivated, since active is still false.
std::unique_ptr<ClapPlugin> ClapPlugin::load (const std::string& path, const std::string& pluginId, double sampleRate,
                                              int blockSize, std::string& error, Offer offer)
{
    std::unique_ptr<ClapPlugin> result (new ClapPlugin());
    auto& p = *result;
    p.host = std::make_unique<Host> (p, offer);
    p.maxBlockSize = blockSize;
    p.sampleRate = sampleRate;

    // A CLAP is a shared library (a DLL on Windows) exporting clap_entry.
    p.library = std::make_unique<juce::DynamicLibrary>();
    if (! p.library->open (juce::String::fromUTF8 (path.c_str())))
        return error = "cannot open " + path, nullptr;

    p.entry = static_cast<const clap_plugin_entry*> (p.library->getFunction ("clap_entry"));
    if (p.entry == nullptr || ! clap_version_is_compatible (p.entry->clap_version))
        return error = "no compatible clap_entry", nullptr;
    // Clearing entry keeps the destructor from calling deinit after an init that failed.
    if (! p.entry->init (path.c_str()))
        return error = "entry init failed", p.entry = nullptr, nullptr;

    const auto* factory = static_cast<const clap_plugin_factory_t*> (p.entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr || factory->get_plugin_count (factory) == 0)
        return error = "no plug-in factory", nullptr;

    std::string id = pluginId;
    // With no id given, the first plug-in in the factory is taken, which the count check above has
    // shown to exist.
    if (id.empty())
        id = factory->get_plugin_descriptor (factory, 0)->id;

    p.plugin = factory->create_plugin (factory, &p.host->clap, id.c_str());
    if (p.plugin == nullptr)
        return error = "create_plugin refused " + id, nullptr;
    if (! p.plugin->init (p.plugin))
        return error = "init failed", nullptr;

    // The smallest block is declared as 1 frame, so process() may send a short last block. The
    // largest is blockSize, and later process() calls must not exceed it.
    if (! p.plugin->activate (p.plugin, sampleRate, 1, (uint32_t) blockSize))
        return error = "activate failed", nullptr;
    p.active = true;
    return result;
}

// The order is the reverse of load(): editor, processing, activation, plug-in, entry, library. The
// library goes last because every function called before it lives in there.
ClapPlugin::~ClapPlugin()
{
    if (plugin != nullptr)
    {
        if (editorOpen)
            closeEditor();
        if (processing)
            plugin->stop_processing (plugin);
        if (active)
            plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }
    if (entry != nullptr)
        entry->deinit();
    library = nullptr;
}

// For a plug-in that is active now, since deactivate is called without a check. Processing has to
// stop first, as CLAP requires; the next process() starts it again. The sample rate and largest
// block are those given to load().
bool ClapPlugin::reactivate()
{
    if (processing)
        plugin->stop_processing (plugin);
    processing = false;
    plugin->deactivate (plugin);
    active = plugin->activate (plugin, sampleRate, 1, (uint32_t) maxBlockSize);
    return active;
}

void ClapPlugin::deactivate()
{
    if (processing)
        plugin->stop_processing (plugin);
    processing = false;
    if (active)
        plugin->deactivate (plugin);
    active = false;
}

// Expects an inactive plug-in, as left by deactivate().
bool ClapPlugin::activate()
{
    active = plugin->activate (plugin, sampleRate, 1, (uint32_t) maxBlockSize);
    return active;
}

const void* ClapPlugin::extension (const char* id) const { return plugin->get_extension (plugin, id); }

std::string ClapPlugin::id() const { return plugin->desc->id; }
std::string ClapPlugin::name() const { return plugin->desc->name; }
// Vendor, version and URL are optional in a descriptor, so null becomes an empty string.
std::string ClapPlugin::vendor() const { return plugin->desc->vendor != nullptr ? plugin->desc->vendor : ""; }
std::string ClapPlugin::version() const { return plugin->desc->version != nullptr ? plugin->desc->version : ""; }
std::string ClapPlugin::url() const { return plugin->desc->url != nullptr ? plugin->desc->url : ""; }

std::vector<std::string> ClapPlugin::features() const
{
    std::vector<std::string> result;
    // The feature list ends with a null pointer, and the list itself may be missing.
    for (auto* f = plugin->desc->features; f != nullptr && *f != nullptr; ++f)
        result.emplace_back (*f);
    return result;
}

std::vector<ClapPlugin::ParameterInfo> ClapPlugin::parameters() const
{
    std::vector<ParameterInfo> result;
    const auto* params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    if (params == nullptr)
        return result;

    for (uint32_t i = 0, n = params->count (plugin); i < n; ++i)
    {
        clap_param_info_t info {};
        // An index the plug-in gives no information for is skipped, so positions in the result
        // need not match CLAP's parameter indices. Use the id to address a parameter.
        if (params->get_info (plugin, i, &info))
            result.push_back ({ info.id, info.name, info.module, info.min_value, info.max_value, info.default_value, info.flags });
    }
    return result;
}

// Without the params extension the result is 0.0, which looks the same as a real value of 0.
double ClapPlugin::value (uint32_t id) const
{
    const auto* params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    double v = 0.0;
    if (params != nullptr)
        params->get_value (plugin, id, &v);
    return v;
}

std::optional<std::string> ClapPlugin::text (uint32_t id, double v) const
{
    const auto* params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    char display[CLAP_NAME_SIZE] {};
    if (params == nullptr || ! params->value_to_text (plugin, id, v, display, sizeof (display)))
        return std::nullopt;
    return std::string (display);
}

std::optional<double> ClapPlugin::valueForText (uint32_t id, const std::string& text) const
{
    const auto* params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    double v = 0.0;
    if (params == nullptr || ! params->text_to_value (plugin, id, text.c_str(), &v))
        return std::nullopt;
    return v;
}

// Only queues the change, so value() need not show it until flush() or process() has delivered it.
// The time is a sample offset into the block that carries it.
void ClapPlugin::setValue (uint32_t id, double v, uint32_t time) { pending.push_back ({ id, v, time }); }

void ClapPlugin::flush()
{
    const auto* params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    InputEvents in (pending);
    // The events were copied into the list already. Clearing happens even without the params
    // extension, so changes queued for such a plug-in are dropped.
    pending.clear();
    if (params != nullptr)
        params->flush (plugin, &in.list, &ignoredOutput);
}

// Runs the audio through the plug-in in place, in blocks of at most blockSize: 1000 samples at 512
// give blocks of 512 and 488. Needs a positive blockSize and at least two channels in audio.
void ClapPlugin::process (juce::AudioBuffer<float>& audio, int blockSize,
                          const std::function<void (const std::function<void()>&)>& around)
{
    if (! processing)
        processing = plugin->start_processing (plugin);

    // Separate input and output buffers, as most hosts give them.
    juce::AudioBuffer<float> input (2, blockSize), output (2, blockSize);

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, audio.getNumSamples() - start);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, audio, ch, start, n);
        output.clear();

        clap_audio_buffer_t in { const_cast<float**> (input.getArrayOfWritePointers()), nullptr, 2, 0, 0 };
        clap_audio_buffer_t out { const_cast<float**> (output.getArrayOfWritePointers()), nullptr, 2, 0, 0 };
        // The first block takes all pending events and later blocks get none, so event times count
        // from the start of this call and should fall within its first block.
        InputEvents events (pending);
        pending.clear();

        clap_process_t process {};
        process.steady_time = steadyTime;
        process.frames_count = (uint32_t) n;
        // A null transport tells the plug-in that the host is free-running, with no tempo or song
        // position.
        process.transport = nullptr;
        process.audio_inputs = &in;
        process.audio_outputs = &out;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = &events.list;
        // Events are appended to outEvents and not cleared here, so they add up over blocks and
        // calls.
        clap_output_events_t outputs { &outEvents, &recordOutEvent };
        process.out_events = &outputs;
        const std::function<void()> call = [&] { plugin->process (plugin, &process); };
        // The wrapper sees the plug-in's own call, with buffers and input events already prepared
        // outside it. It has to invoke what it is given; otherwise the plug-in is skipped and the
        // cleared output makes the block silent.
        if (around)
            around (call);
        else
            call();
        // Carries on across calls, so the plug-in sees one continuous stream.
        steadyTime += n;

        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, start, output, ch, 0, n);
    }
}

bool ClapPlugin::openEditor (uintptr_t parentWindow)
{
   #if JUCE_WINDOWS
    const char* const api = CLAP_WINDOW_API_WIN32;
   #else
    const char* const api = CLAP_WINDOW_API_X11;
   #endif
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    if (gui == nullptr || ! gui->is_api_supported (plugin, api, false) || ! gui->create (plugin, api, false))
        return false;

    // Set as soon as create succeeds, so that closeEditor() or the destructor still destroys the
    // editor if attaching or showing it fails below.
    editorOpen = true;
    clap_window_t window {};
    window.api = api;
   #if JUCE_WINDOWS
    window.win32 = reinterpret_cast<clap_hwnd> (parentWindow);
   #else
    window.x11 = parentWindow;
   #endif
    return gui->set_parent (plugin, &window) && gui->show (plugin);
}

std::pair<uint32_t, uint32_t> ClapPlugin::editorSize() const
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    uint32_t width = 0, height = 0;
    if (gui == nullptr || ! gui->get_size (plugin, &width, &height))
        return { 0, 0 };
    return { width, height };
}

bool ClapPlugin::showEditor (bool visible)
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    return gui != nullptr && editorOpen && (visible ? gui->show (plugin) : gui->hide (plugin));
}

// The plug-in may round the wanted size in adjust_size, and the adjusted size is what gets set and
// returned. A result of 0 by 0 means the resize was not possible or was refused.
std::pair<uint32_t, uint32_t> ClapPlugin::resizeEditor (uint32_t width, uint32_t height)
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    if (gui == nullptr || ! editorOpen || ! gui->can_resize (plugin) || ! gui->adjust_size (plugin, &width, &height)
        || ! gui->set_size (plugin, width, height))
        return { 0, 0 };
    return { width, height };
}

bool ClapPlugin::editorKeepsAspect() const
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    clap_gui_resize_hints_t hints {};
    return gui != nullptr && gui->get_resize_hints (plugin, &hints) && hints.preserve_aspect_ratio;
}

void ClapPlugin::runTimers()
{
    const auto* timer = static_cast<const clap_plugin_timer_support_t*> (extension (CLAP_EXT_TIMER_SUPPORT));
    // Loops over a copy, because a timer callback may register or unregister timers and so change
    // the list during the loop.
    for (const auto id : std::vector<uint32_t> (timers))
        if (timer != nullptr)
            timer->on_timer (plugin, id);
}

// Does nothing when no editor is open, so a second call is harmless.
void ClapPlugin::closeEditor()
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    if (gui == nullptr || ! editorOpen)
        return;
    gui->hide (plugin);
    gui->destroy (plugin);
    editorOpen = false;
}

uint32_t ClapPlugin::latency() const
{
    const auto* ext = static_cast<const clap_plugin_latency_t*> (extension (CLAP_EXT_LATENCY));
    return ext != nullptr ? ext->get (plugin) : 0;
}

bool ClapPlugin::hasState() const { return extension (CLAP_EXT_STATE) != nullptr; }

std::optional<std::vector<char>> ClapPlugin::saveState() const
{
    const auto* state = static_cast<const clap_plugin_state_t*> (extension (CLAP_EXT_STATE));
    if (state == nullptr)
        return std::nullopt;

    std::vector<char> bytes;
    // The plug-in may write its state in several pieces; each is appended and reported as fully
    // written.
    clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
    {
        auto& out = *static_cast<std::vector<char>*> (s->ctx);
        out.insert (out.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
        return (int64_t) size;
    } };
    if (! state->save (plugin, &stream))
        return std::nullopt;
    return bytes;
}

bool ClapPlugin::loadState (const std::vector<char>& bytes)
{
    const auto* state = static_cast<const clap_plugin_state_t*> (extension (CLAP_EXT_STATE));
    if (state == nullptr)
        return false;

    struct Reader { const std::vector<char>* bytes; size_t position; } reader { &bytes, 0 };
    clap_istream_t stream { &reader, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t
    {
        auto& r = *static_cast<Reader*> (s->ctx);
        // Hands out what is left, up to the size asked for, and 0 at the end. Ten bytes read eight
        // at a time give 8, 2, then 0.
        const auto n = std::min ((size_t) size, r.bytes->size() - r.position);
        if (n > 0) // an empty state has no data() to copy from
            std::memcpy (data, r.bytes->data() + r.position, n);
        r.position += n;
        return (int64_t) n;
    } };
    return state->load (plugin, &stream);
}

} // namespace quillmoor::test
