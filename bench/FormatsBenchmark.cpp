// The built plug-ins side by side, each through its own format's plain
// interface as a host runs it: the VST3 through JUCE's VST3 hosting, the
// CLAP through our small CLAP host, the LV2 through a small lilv host that
// also runs Debian's Calf Filter and Calf Crusher (at their own defaults) as
// peers. Ours at the table's defaults and heavy, at 512 and 16-sample blocks.
//
// quillmoor-formats-bench [--benchmark_filter=...]; Calf is left out when
// calf-plugins is not installed.

#include "BenchmarkSettings.h"
#include "params/Parameters.h"
#include "support/ClapHost.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quillmoor;

namespace
{
// Also handed to LV2 plug-ins as an option through `rate`, so the one constant drives every
// format.
constexpr double sampleRate = 48000.0;
// 32768 frames, a whole multiple of both block sizes: 64 blocks of 512 or 2048 of 16. The VST3
// loop relies on this, since it cuts full blocks without checking for a shorter last one.
constexpr int framesPerPass = 512 * 64;

// With no overrides in it, `valuesFor` returns the table's defaults unchanged.
const bench::Settings tableDefaults {};

// Uniform noise in about -0.7 to 0.7. The fixed seed gives every format and block size the same
// samples, so their timings compare.
juce::AudioBuffer<float> noise (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 1.4f - 0.7f);
    return buffer;
}

/** Every value of the table at its default, then the settings over them. */
std::vector<float> valuesFor (const bench::Settings& settings)
{
    // The result keeps the table's order: callers use the position in it as the parameter's index
    // or look up the id at the same position.
    std::vector<float> values;
    for (const auto& info : parameterTable)
        values.push_back (info.defaultValue);
    // A setting whose id is not in the table changes nothing and raises no error, so a misspelt id
    // leaves the default in place. If an id occurs twice, the later value wins.
    for (const auto& [id, value] : settings)
        for (size_t i = 0; i < parameterTable.size(); ++i)
            if (juce::String (parameterTable[i].id) == id)
                values[i] = value;
    return values;
}

//==============================================================================
/** One LV2 plug-in through lilv, every port connected as a plain host does:
    stereo audio, control inputs at their defaults (or as set by symbol),
    control outputs to scratch, atom ports to an empty sequence in and room
    out, with the URID map, options and worker features DPF's LV2 asks for. */
class Lv2Plain
{
public:
    // Returns null when the world does not know the URI, or when the plug-in cannot be
    // instantiated or lacks stereo audio ports; callers turn that into a skipped benchmark.
    static std::unique_ptr<Lv2Plain> load (LilvWorld* world, const char* uri, int blockSize)
    {
        auto* uriNode = lilv_new_uri (world, uri);
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        // The plug-in found belongs to the world, not to this node, so the node can go straight
        // after the lookup.
        lilv_node_free (uriNode);
        if (plugin == nullptr)
            return nullptr;

        // The constructor is private, which rules out `make_unique`. The object has to stay at one
        // address: the features, options and ports all hand out pointers into it.
        std::unique_ptr<Lv2Plain> result (new Lv2Plain (blockSize));
        if (! result->instantiate (world, plugin))
            return nullptr;
        return result;
    }

    ~Lv2Plain()
    {
        // Null when instantiation itself failed. This body runs before the members are destroyed,
        // so the plug-in's buffers and features still exist while it cleans up.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    // Writes straight into the float the port is connected to, so the plug-in sees the value at
    // its next run. False means that no control port has this symbol.
    bool set (const std::string& symbol, float value)
    {
        const auto found = controlBySymbol.find (symbol);
        if (found == controlBySymbol.end())
            return false;
        controls[found->second] = value;
        return true;
    }

    // Processes `audio` in place. The ports stay connected to `input` and `output` for good, so
    // each block is copied in and out; those copies are part of the measured time.
    void process (juce::AudioBuffer<float>& audio, int blockSize)
    {
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - start);
            for (int ch = 0; ch < 2; ++ch)
                input.copyFrom (ch, 0, audio, ch, start, n);
            // Needed before every run, because the plug-in may have overwritten the headers of its
            // output ports during the last one.
            resetAtomPorts();
            lilv_instance_run (instance, (uint32_t) n);
            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, start, output, ch, 0, n);
        }
    }

private:
    explicit Lv2Plain (int blockSize) : blockLength (blockSize)
    {
        // The buffers get their final size here, before `instantiate` passes their addresses to
        // the plug-in.
        input.setSize (2, blockSize);
        output.setSize (2, blockSize);
        silence.assign ((size_t) blockSize, 0.0f);
        // Each option points at a member rather than holding a value. The minimum equals the
        // maximum, which holds because a pass divides evenly into blocks. The zeroed entry ends
        // the list.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), id (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), id (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), id (LV2_ATOM__Int), &blockLength },
            { LV2_OPTIONS_INSTANCE, 0, id (LV2_PARAMETERS__sampleRate), sizeof (float), id (LV2_ATOM__Float), &rate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        // Can only be set now: the vector had no storage when the feature was initialised.
        optionsFeature.data = options.data();
        // Maps the two types `resetAtomPorts` uses, so its calls during processing only look up
        // existing entries.
        id (LV2_ATOM__Sequence);
        id (LV2_ATOM__Chunk);
    }

    // Uses the same callback the plug-in receives, so both sides agree on every number.
    LV2_URID id (const char* uri) { return map.map (this, uri); }

    bool instantiate (LilvWorld* world, const LilvPlugin* plugin)
    {
        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance == nullptr)
            return false;

        auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        auto* cvClass = lilv_new_uri (world, LV2_CORE__CVPort);

        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        // Sized once, before the loop takes addresses of elements. Resizing either vector later
        // would leave the plug-in with dangling pointers.
        controls.assign (numPorts, 0.0f);
        atomPorts.assign (numPorts, {});
        int audioIns = 0, audioOuts = 0;
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                auto& buffer = isInput ? input : output;
                auto& count = isInput ? audioIns : audioOuts;
                // The first two audio ports in each direction become left and right; later ones
                // share a single mono block.
                lilv_instance_connect_port (instance, i, count < 2 ? buffer.getWritePointer (count) : silence.data());
                ++count;
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
                lilv_port_get_range (plugin, port, &def, &min, &max);
                // Falls back from the default to the minimum, then to 0: a port with no default
                // and a minimum of 20 starts at 20. Any of the three nodes may be null, which
                // `lilv_node_free` accepts.
                controls[i] = def != nullptr ? lilv_node_as_float (def) : min != nullptr ? lilv_node_as_float (min) : 0.0f;
                lilv_node_free (def);
                lilv_node_free (min);
                lilv_node_free (max);
                // The symbol node belongs to the port, so it is not freed here.
                controlBySymbol[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = i;
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                atomPorts[i].input = isInput;
                atomPorts[i].bytes.assign (8192, 0);
                lilv_instance_connect_port (instance, i, atomPorts[i].bytes.data());
            }
            else if (lilv_port_is_a (plugin, port, cvClass))
                lilv_instance_connect_port (instance, i, silence.data());
        }

        // Freed ahead of the port check, so that a rejected plug-in does not leak them.
        for (auto* node : { audioClass, controlClass, inputClass, atomClass, cvClass })
            lilv_node_free (node);
        // `process` copies two channels each way, so a mono plug-in is refused.
        if (audioIns < 2 || audioOuts < 2)
            return false;

        // LV2 requires activation before the first run.
        lilv_instance_activate (instance);
        return true;
    }

    void resetAtomPorts()
    {
        for (auto& port : atomPorts)
        {
            // The vector has an entry for every port index; those that are not atom ports have no
            // bytes.
            if (port.bytes.empty())
                continue;
            if (port.input)
            {
                auto* in = reinterpret_cast<LV2_Atom_Sequence*> (port.bytes.data());
                // An atom's size leaves out its own header, so an empty sequence is just its
                // 8-byte body.
                in->atom.size = sizeof (LV2_Atom_Sequence_Body);
                in->atom.type = id (LV2_ATOM__Sequence);
                in->body.unit = 0;
                in->body.pad = 0;
            }
            else
            {
                auto* out = reinterpret_cast<LV2_Atom*> (port.bytes.data());
                // Tells the plug-in how much it may write: 8192 bytes less the 8-byte header
                // leaves 8184. The Chunk type marks the space as not yet holding a sequence.
                out->size = (uint32_t) (port.bytes.size() - sizeof (LV2_Atom));
                out->type = id (LV2_ATOM__Chunk);
            }
        }
    }

    struct AtomPort
    {
        bool input = false;
        std::vector<uint8_t> bytes;
    };

    // URIDs are all handed out before the first run; the map is not called from it
    // (a plug-in asking for one later would find it here anyway).
    std::map<std::string, LV2_URID> urids;
    // Numbers start at 1 because LV2 reserves 0 for "no URID". The first URI gets 1, the next new
    // one 2, and a repeated one gets its earlier number.
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID
    {
        auto& ids = static_cast<Lv2Plain*> (h)->urids;
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        const auto next = (LV2_URID) ids.size() + 1;
        ids.emplace (uri, next);
        return next;
    } };
    // Accepts a request without running it; this host has no worker thread.
    LV2_Worker_Schedule worker { this, [] (LV2_Worker_Schedule_Handle, uint32_t, const void*) { return LV2_WORKER_SUCCESS; } };
    // Exactly 32 bits, to match the Atom Int type declared for it in the options.
    int32_t blockLength = 0;
    float rate = (float) sampleRate;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map }, optionsFeature { LV2_OPTIONS__options, nullptr },
        workerFeature { LV2_WORKER__schedule, &worker }, boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // LV2 expects a null-terminated array of feature pointers.
    const LV2_Feature* features[5] { &mapFeature, &optionsFeature, &workerFeature, &boundedFeature, nullptr };

    LilvInstance* instance = nullptr;
    juce::AudioBuffer<float> input, output;
    std::vector<float> silence, controls;
    std::vector<AtomPort> atomPorts;
    std::map<std::string, uint32_t> controlBySymbol;
};

/** lilv sees our built bundle and the system's Calf, nothing else. */
LilvWorld* world()
{
    // Built on the first call and shared by every LV2 benchmark; `main` frees it after the last
    // one.
    static LilvWorld* w = []
    {
        auto* created = lilv_world_new();
        // lilv expects a bundle's URI to end in a slash, hence the one added to our path.
        const juce::String bundles[] { juce::String (QUILLMOOR_LV2_PATH) + "/", "/usr/lib/lv2/calf.lv2/" };
        for (const auto& bundle : bundles)
        {
            // A missing directory is skipped, so its plug-ins are not found later and their
            // benchmarks report an error.
            if (! juce::File (bundle).isDirectory())
                continue;
            auto* node = lilv_new_file_uri (created, nullptr, bundle.toRawUTF8());
            lilv_world_load_bundle (created, node);
            lilv_node_free (node);
        }
        return created;
    }();
    return w;
}

//==============================================================================
void run (benchmark::State& state, const std::function<void (juce::AudioBuffer<float>&)>& pass)
{
    auto source = noise (framesPerPass);
    juce::AudioBuffer<float> audio (2, framesPerPass);
    pass (audio); // once before timing: first-block work and smoothing settle

    for (auto _ : state)
    {
        // The pass overwrites its buffer, so each iteration starts again from the same noise. The
        // copy is timed, equally for all formats.
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 0, source, ch, 0, framesPerPass);
        pass (audio);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    // An inverted rate of billions of frames comes out as nanoseconds per frame. 1000 iterations
    // give 0.032768 billion frames; in 0.32768 s that is a rate of 0.1, inverted to 10 ns.
    state.counters["ns/frame"] = benchmark::Counter ((double) framesPerPass * (double) state.iterations() * 1.0e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ourLv2 (benchmark::State& state, const bench::Settings* settings, int blockSize)
{
    auto plugin = Lv2Plain::load (world(), "https://tessaly-works.com/plugins/quillmoor", blockSize);
    if (plugin == nullptr)
        return state.SkipWithError ("our LV2 did not load");
    const auto values = valuesFor (*settings);
    // Must follow `load`, which fills the controls with the plug-in's own defaults. The table's
    // ids serve as port symbols.
    for (size_t i = 0; i < values.size(); ++i)
        plugin->set (parameterTable[i].id, values[i]);
    run (state, [&] (juce::AudioBuffer<float>& audio) { plugin->process (audio, blockSize); });
}

// Sets no controls, so the port defaults read in `instantiate` stay in force.
void calf (benchmark::State& state, const char* uri, int blockSize)
{
    auto plugin = Lv2Plain::load (world(), uri, blockSize);
    if (plugin == nullptr)
        return state.SkipWithError ("not installed (calf-plugins)");
    run (state, [&] (juce::AudioBuffer<float>& audio) { plugin->process (audio, blockSize); });
}

void ourClap (benchmark::State& state, const bench::Settings* settings, int blockSize)
{
    std::string error;
    auto plugin = test::ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", sampleRate, blockSize, error);
    if (plugin == nullptr)
        return state.SkipWithError (error.c_str());
    const auto values = valuesFor (*settings);
    // The table position serves as the parameter number.
    for (size_t i = 0; i < values.size(); ++i)
        plugin->setValue ((uint32_t) i, values[i]);
    run (state, [&] (juce::AudioBuffer<float>& audio) { plugin->process (audio, blockSize); });
}

void ourVst3 (benchmark::State& state, const bench::Settings* settings, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (QUILLMOOR_VST3_PATH).getFullPathName());
    juce::String error;
    // Accepts exactly one plug-in type in the file. With none or several, `error` stays empty and
    // the class count in the message tells why.
    auto instance = found.size() == 1 ? format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error) : nullptr;
    if (instance == nullptr)
    {
        const auto why = "our VST3 did not load from " + juce::String (QUILLMOOR_VST3_PATH) + " (" + juce::String (found.size()) + " classes): " + error;
        return state.SkipWithError (why.toRawUTF8());
    }
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    const auto values = valuesFor (*settings);
    for (size_t i = 0; i < values.size(); ++i)
        instance->getParameters()[(int) i]->setValueNotifyingHost (rangeOf ((Param) i).convertTo0to1 (values[i]));
    instance->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    run (state, [&] (juce::AudioBuffer<float>& audio)
    {
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            // A view into `audio`, not a copy, so the plug-in writes its result in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
            instance->processBlock (block, midi);
        }
    });
}

void registerAll()
{
    // Each block size registers eight benchmarks, named like `Quillmoor_VST3/defaults/block512`.
    // They run only after this function returns, so the settings pointers must refer to objects
    // with static lifetime.
    for (const int blockSize : { 512, 16 })
    {
        const auto suffix = "/block" + std::to_string (blockSize);
        for (const auto& [name, settings] : { std::pair { "defaults", &tableDefaults }, std::pair { "heavy", &bench::heavySettings } })
        {
            benchmark::RegisterBenchmark (("Quillmoor_VST3/" + std::string (name) + suffix).c_str(), ourVst3, settings, blockSize)->Unit (benchmark::kMicrosecond);
            benchmark::RegisterBenchmark (("Quillmoor_LV2/" + std::string (name) + suffix).c_str(), ourLv2, settings, blockSize)->Unit (benchmark::kMicrosecond);
            benchmark::RegisterBenchmark (("Quillmoor_CLAP/" + std::string (name) + suffix).c_str(), ourClap, settings, blockSize)->Unit (benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark (("Calf_Filter_LV2/own-defaults" + suffix).c_str(), calf, "http://calf.sourceforge.net/plugins/Filter", blockSize)->Unit (benchmark::kMicrosecond);
        benchmark::RegisterBenchmark (("Calf_Crusher_LV2/own-defaults" + suffix).c_str(), calf, "http://calf.sourceforge.net/plugins/Crusher", blockSize)->Unit (benchmark::kMicrosecond);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Keeps JUCE's message manager alive for as long as the VST3 is hosted.
    juce::ScopedJuceInitialiser_GUI juce;
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes last, as every plug-in instance has been released by the end of its own benchmark.
    lilv_world_free (world());
    return 0;
}
