/*
 * Drives an LV2 module directly through its C interface. load opens the shared object,
 * instantiates the plug-in with Host's features and connects its ports to buffers and floats that
 * stay at fixed addresses. From then on process, setControl and the UI's write callback change
 * that memory in place, and the next run() reads it. C callbacks carry no captures, so the state
 * and UI ones find their object again through the opaque handle passed with them.
 */
#include "support/Lv2Module.h"

#include "params/Parameters.h"

#include "lv2/atom.h"
#include "lv2/buf-size.h"
#include "lv2/data-access.h"
#include "lv2/instance-access.h"
#include "lv2/lv2.h"
#include "lv2/options.h"
#include "lv2/parameters.h"
#include "lv2/lv2_programs.h"
#include "lv2/state.h"
#include "lv2/ui.h"
#include "lv2/urid.h"
#include "lv2/worker.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

namespace quillmoor::test
{

// Must stay where it is built: map, the features and the options hold pointers to this object and
// its fields. It also has to outlive the plug-in instance, which was given those pointers.
struct Lv2Module::Host
{
    // URIDs are handed out before run() and never during it.
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID
    {
        auto& ids = static_cast<Host*> (h)->urids;
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        // LV2 reserves URID 0 for "no ID", so numbering starts at 1: the first URI gets 1, the
        // second 2. Entries are never removed, so size() + 1 is always unused.
        const auto id = (LV2_URID) ids.size() + 1;
        ids.emplace (uri, id);
        return id;
    } };
    // Accepts each job and drops it: nothing here calls the plug-in's worker interface.
    LV2_Worker_Schedule worker { this, [] (LV2_Worker_Schedule_Handle, uint32_t, const void*) { return LV2_WORKER_SUCCESS; } };
    int32_t blockLength = 0;
    float sampleRate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map }, optionsFeature { LV2_OPTIONS__options, nullptr },
        workerFeature { LV2_WORKER__schedule, &worker };
    const LV2_Feature* features[4] { &mapFeature, &optionsFeature, &workerFeature, nullptr };

    // The event ports: an empty sequence in, room for events out.
    alignas (8) std::array<uint8_t, 8192> eventsIn {}, eventsOut {};

    LV2_URID id (const char* uri) { return map.map (this, uri); }

    Host (double rate, int blockSize) : blockLength (blockSize), sampleRate ((float) rate)
    {
        // The values are passed by address, so they are read from blockLength and sampleRate
        // themselves. The entry with key 0 and a null value ends the array.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), id (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), id (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_PARAMETERS__sampleRate), sizeof (float), id (LV2_ATOM__Float), &sampleRate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        optionsFeature.data = options.data();
        // Mapped now because resetEventPorts looks both up with at(), which throws for a URI that
        // was never mapped.
        id (LV2_ATOM__Sequence);
        id (LV2_ATOM__Chunk);
    }

    // Needed before each run(): the plug-in may overwrite the output atom's header, and would then
    // find the last block's size there instead of the room available.
    void resetEventPorts()
    {
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
        // An atom's size leaves out its own header, so a sequence holding only its body struct has
        // no events.
        in->atom.size = sizeof (LV2_Atom_Sequence_Body);
        in->atom.type = urids.at (LV2_ATOM__Sequence);
        in->body.unit = 0;
        in->body.pad = 0;
        auto* out = reinterpret_cast<LV2_Atom*> (eventsOut.data());
        // On entry the output port's size tells the plug-in its capacity: 8192 bytes less the 8 of
        // the atom header, so 8184.
        out->size = (uint32_t) (eventsOut.size() - sizeof (LV2_Atom));
        out->type = urids.at (LV2_ATOM__Chunk);
    }
};

// Reads the Turtle line by line without a parser, holding the last index until a default follows.
// "lv2:index 7 ;" then "lv2:default 0.5 ;" gives result[7] = 0.5, as number parsing stops at the
// space. Ports without a default get no entry, and an unreadable file gives an empty map.
std::map<int, float> Lv2Module::manifestDefaults (const std::string& bundlePath)
{
    // Each port's lv2:index comes before its lv2:default in DPF's Turtle.
    std::map<int, float> result;
    const auto turtle = juce::File (bundlePath).getChildFile ("Quillmoor.ttl").loadFileAsString();
    int index = -1;
    for (const auto& line : juce::StringArray::fromLines (turtle))
    {
        const auto trimmed = line.trim();
        if (trimmed.startsWith ("lv2:index "))
            index = trimmed.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        else if (trimmed.startsWith ("lv2:default ") && index >= 0)
            result[index] = (float) std::strtod (trimmed.fromFirstOccurrenceOf (" ", false, false).toRawUTF8(), nullptr);
    }
    return result;
}

std::unique_ptr<Lv2Module> Lv2Module::load (const std::string& bundlePath, double sampleRate, int blockSize,
                                            std::string& error)
{
    std::unique_ptr<Lv2Module> result (new Lv2Module());
    auto& m = *result;
    m.host = std::make_unique<Host> (sampleRate, blockSize);
    m.maxBlockSize = blockSize;

    const auto path = bundlePath + "/Quillmoor.so";
    m.library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The comma expression fills error, then returns null. On each such return result goes out of
    // scope, and its destructor releases whatever had been set up by then.
    if (m.library == nullptr)
        return error = std::string ("dlopen: ") + dlerror(), nullptr;

    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (m.library, "lv2_descriptor"));
    m.descriptor = entry != nullptr ? entry (0) : nullptr;
    if (m.descriptor == nullptr)
        return error = "no lv2_descriptor", nullptr;

    // LV2 wants the bundle path to end in a separator, hence the added slash.
    m.handle = m.descriptor->instantiate (m.descriptor, sampleRate, (bundlePath + "/").c_str(), m.host->features);
    if (m.handle == nullptr)
        return error = "instantiate failed", nullptr;

    m.input.setSize (2, blockSize);
    m.output.setSize (2, blockSize);
    // A host's ports start at the manifest's defaults: the table's rows,
    // then the enabled port.
    const auto defaults = manifestDefaults (bundlePath);
    // The bound is inclusive for the enabled port: i = 0 is port 7, and i = numParameters is the
    // port after the last row.
    for (int i = 0; i <= numParameters; ++i)
    {
        const auto found = defaults.find (firstControlPort + i);
        if (found == defaults.end())
            return error = "no lv2:default for port " + std::to_string (firstControlPort + i), nullptr;
        m.controls.push_back (found->second);
    }
    // Ports 0 and 1 are the inputs, 2 and 3 the outputs. The plug-in keeps these pointers, so
    // input and output must not be resized afterwards.
    for (int ch = 0; ch < 2; ++ch)
    {
        m.descriptor->connect_port (m.handle, (uint32_t) ch, m.input.getWritePointer (ch));
        m.descriptor->connect_port (m.handle, (uint32_t) ch + 2, m.output.getWritePointer (ch));
    }
    m.descriptor->connect_port (m.handle, 4, m.host->eventsIn.data());
    m.descriptor->connect_port (m.handle, 5, m.host->eventsOut.data());
    m.descriptor->connect_port (m.handle, 6, &m.latencyPort);
    // Connected only once controls is complete: a later push_back could move its storage and leave
    // the plug-in with stale addresses.
    for (size_t i = 0; i < m.controls.size(); ++i)
        m.descriptor->connect_port (m.handle, (uint32_t) (firstControlPort + (int) i), &m.controls[i]);

    if (m.descriptor->activate != nullptr)
        m.descriptor->activate (m.handle);
    return result;
}

// The order matters: the UI was given the instance's handle, so it goes first, and the library
// holds the code of both, so it is unloaded last. Null checks let this run on an object that load
// gave up on halfway.
Lv2Module::~Lv2Module()
{
    closeEditor();
    if (handle != nullptr)
    {
        if (descriptor->deactivate != nullptr)
            descriptor->deactivate (handle);
        descriptor->cleanup (handle);
    }
    if (library != nullptr)
        dlclose (library);
}

bool Lv2Module::openEditor (unsigned long parentWindow)
{
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    const auto* ui = entry != nullptr ? entry (0) : nullptr;
    if (ui == nullptr)
        return false;

    // Called by the UI when the user changes a control. Format 0 means a plain float; other
    // formats, and ports outside the controls, are ignored. Port 9 becomes index 2, and the value
    // lands in the connected float, so the next run() uses it.
    static const auto write = [] (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        auto& m = *static_cast<Lv2Module*> (controller);
        const int index = (int) port - firstControlPort;
        if (format != 0 || size != sizeof (float) || index < 0 || index >= (int) m.controls.size())
            return;
        const auto value = *static_cast<const float*> (buffer);
        m.controls[(size_t) index] = value;
        m.uiEvents.push_back ({ UiEvent::portValue, index, value });
    };
    // Static so that the pointer handed to the UI is still valid when touches arrive, after this
    // function has returned.
    static LV2UI_Touch touch { nullptr, [] (LV2UI_Feature_Handle h, uint32_t port, bool grabbed)
    {
        auto& m = *static_cast<Lv2Module*> (h);
        m.uiEvents.push_back ({ grabbed ? UiEvent::touchBegin : UiEvent::touchEnd, (int) port - firstControlPort, 0.0f });
    } };
    touch.handle = this;

    LV2_Extension_Data_Feature dataAccess { descriptor->extension_data };
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parentWindow) },
        instanceFeature { LV2_INSTANCE_ACCESS_URI, handle }, dataFeature { LV2_DATA_ACCESS_URI, &dataAccess },
        touchFeature { LV2_UI__touch, &touch };
    const LV2_Feature* features[] { &host->mapFeature, &host->optionsFeature, &parentFeature, &instanceFeature,
                                    &dataFeature, &touchFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    uiHandle = ui->instantiate (ui, descriptor->URI, "", write, this, &widget, features);
    if (uiHandle == nullptr)
        return false;
    // Set only after instantiate succeeds, since the other methods take a non-null uiDescriptor to
    // mean that an editor is open.
    uiDescriptor = ui;
    uiWidget = (unsigned long) reinterpret_cast<uintptr_t> (widget);

    // Gives the UI the host's current values, which may have moved from the defaults since load.
    for (size_t i = 0; i < controls.size(); ++i)
        ui->port_event (uiHandle, (uint32_t) (firstControlPort + (int) i), sizeof (float), 0, &controls[i]);
    return true;
}

void Lv2Module::idleEditor()
{
    const auto* ui = static_cast<const LV2UI_Descriptor*> (uiDescriptor);
    if (ui == nullptr || ui->extension_data == nullptr)
        return;
    if (const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface)))
        idle->idle (uiHandle);
}

// Clearing the descriptor makes a second call do nothing, so the destructor can call this whether
// or not an editor is open.
void Lv2Module::closeEditor()
{
    if (const auto* ui = static_cast<const LV2UI_Descriptor*> (uiDescriptor))
        ui->cleanup (uiHandle);
    uiDescriptor = nullptr;
    uiHandle = nullptr;
}

namespace
{
// The one property the plug-in keeps its state under.
constexpr const char* stateProperty = "https://tessaly-works.com/plugins/quillmoor:StateString";

// What the store and retrieve callbacks work on, reached through their handle. The URIDs are
// looked up beforehand, so the callbacks only compare numbers.
struct StateCall
{
    LV2_URID property, stringType;
    std::string text;
};
}

// The plug-in calls store from within save, once per property. Only the string under stateProperty
// is kept; others are acknowledged and ignored. A stored "abc" arrives with size 4 and is kept as
// 3 characters.
std::string Lv2Module::saveState()
{
    const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    if (state == nullptr)
        return {};

    StateCall call { host->id (stateProperty), host->id (LV2_ATOM__String), {} };
    const auto store = [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& c = *static_cast<StateCall*> (h);
        if (key == c.property && type == c.stringType && size > 0)
            c.text.assign (static_cast<const char*> (value), size - 1); // size counts the terminating NUL
        return LV2_STATE_SUCCESS;
    };
    state->save (handle, store, &call, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host->features);
    return call.text;
}

bool Lv2Module::restoreState (const std::string& stateText)
{
    const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    if (state == nullptr)
        return false;

    // Holds its own copy of the text, because retrieve returns a pointer into it that must last
    // until restore returns.
    StateCall call { host->id (stateProperty), host->id (LV2_ATOM__String), stateText };
    const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& c = *static_cast<StateCall*> (h);
        if (key != c.property)
            return nullptr;
        *size = c.text.size() + 1;
        *type = c.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return c.text.c_str();
    };
    return state->restore (handle, retrieve, &call, 0, host->features) == LV2_STATE_SUCCESS;
}

bool Lv2Module::selectProgram (int index)
{
    const auto* programs = static_cast<const LV2_Programs_Interface*> (descriptor->extension_data (LV2_PROGRAMS__Interface));
    if (programs == nullptr)
        return false;
    // Programs are addressed by bank and number, 128 to a bank: index 130 is bank 1, program 2.
    // The call returns nothing, so true means only that the interface exists.
    programs->select_program (handle, (uint32_t) index / 128, (uint32_t) index % 128);
    return true;
}

// Port connections outlast deactivation, so the ports are not connected again.
void Lv2Module::reactivate()
{
    if (descriptor->deactivate != nullptr)
        descriptor->deactivate (handle);
    if (descriptor->activate != nullptr)
        descriptor->activate (handle);
}

// parameterIndex must lie between 0 and numParameters. The float is overwritten in place, so the
// plug-in sees it at its next run(), while an open UI is told at once.
void Lv2Module::setControl (int parameterIndex, float value)
{
    controls[(size_t) parameterIndex] = value;
    if (const auto* ui = static_cast<const LV2UI_Descriptor*> (uiDescriptor))
        ui->port_event (uiHandle, (uint32_t) (firstControlPort + parameterIndex), sizeof (float), 0, &value);
}

void Lv2Module::process (juce::AudioBuffer<float>& audio, int blockSize,
                         const std::function<void (const std::function<void()>&)>& around)
{
    // input and output hold maxBlockSize samples, so larger blocks are cut to that. blockSize must
    // be positive or the loop would not advance, and audio needs two channels.
    blockSize = std::min (blockSize, maxBlockSize);
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, audio.getNumSamples() - start);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, audio, ch, start, n);
        host->resetEventPorts();

        // Wraps run() alone, so that copying and resetting the event ports stay outside whatever
        // around measures.
        const std::function<void()> call = [&] { descriptor->run (handle, (uint32_t) n); };
        if (around)
            around (call);
        else
            call();

        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, start, output, ch, 0, n);
    }
}

} // namespace quillmoor::test
