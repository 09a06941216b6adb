#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct clap_plugin;
struct clap_plugin_entry;

namespace quillmoor::test
{

/** The host extensions offered to a CLAP plug-in. Real hosts offer them all. */
struct ClapHostOffer
{
    bool latency = true, params = true, state = true, threadCheck = true, gui = true, timerSupport = true;
    static ClapHostOffer none() { return { false, false, false, false, false, false }; }
};

/** A small CLAP host on the CLAP headers DPF carries: loads a .clap with
    dlopen, makes one plug-in through the entry's factory, and drives it as
    a host does (init, activate, params, process, state). Everything runs on
    the calling thread, which plays both main and audio thread. */
class ClapPlugin
{
public:
    using Offer = ClapHostOffer;

    struct ParameterInfo
    {
        uint32_t id;
        std::string name, module;
        double min, max, defaultValue;
        uint32_t flags;
    };

    /** The plug-in with this ID (or the factory's first), initialised and
        active; null when any step fails, with the reason in `error`. */
    static std::unique_ptr<ClapPlugin> load (const std::string& path, const std::string& pluginId,
                                             double sampleRate, int blockSize, std::string& error,
                                             Offer offer = {});
    ~ClapPlugin();

    std::string id() const;
    std::string name() const;
    std::string vendor() const;
    std::string version() const;
    std::string url() const;
    std::vector<std::string> features() const;

    std::vector<ParameterInfo> parameters() const;
    double value (uint32_t id) const;
    std::optional<std::string> text (uint32_t id, double value) const;
    std::optional<double> valueForText (uint32_t id, const std::string& text) const;

    /** Sent with the next process call, at sample `time` of its first block. */
    void setValue (uint32_t id, double value, uint32_t time = 0);
    /** Sends the pending values through params.flush, as hosts do while not processing. */
    void flush();

    /** Runs stereo audio in place through the plug-in in blocks of blockSize.
        `around`, when given, makes each call of the plug-in's process (and
        nothing of the host's own work), as in `around ([&] { call(); })`. */
    void process (juce::AudioBuffer<float>&, int blockSize,
                  const std::function<void (const std::function<void()>&)>& around = {});

    /** Deactivates and activates again, as a host does before playing a
        session it has just restored. */
    bool reactivate();
    /** deactivate and activate alone, as a host does around changes it makes
        while the plug-in does not run. */
    void deactivate();
    bool activate();

    uint32_t latency() const;
    bool hasState() const;
    std::optional<std::vector<char>> saveState() const;
    bool loadState (const std::vector<char>&);

    /** The plug-in's editor embedded in a window of the host's (an X11
        window; on Windows an HWND), as hosts do: create, set_parent, show.
        False when a step fails. */
    bool openEditor (uintptr_t parentWindow);
    /** The editor's size as the plug-in reports it. */
    std::pair<uint32_t, uint32_t> editorSize() const;
    /** show or hide; false when the plug-in refuses. */
    bool showEditor (bool visible);
    /** As a host resizing its window: can_resize, adjust_size, then set_size
        with the adjusted size, which it returns (0, 0 when refused). */
    std::pair<uint32_t, uint32_t> resizeEditor (uint32_t width, uint32_t height);
    /** Whether the plug-in asks the host to keep its aspect ratio. */
    bool editorKeepsAspect() const;
    /** Runs the timers the plug-in registered once each, as the host's
        event loop does while the editor is open. */
    void runTimers();
    /** hide, then destroy. */
    void closeEditor();

    /** The events the plug-in sent the host from its process calls, in order. */
    struct OutEvent
    {
        enum Kind { gestureBegin, parameterValue, gestureEnd } kind;
        uint32_t id;
        double value;
    };
    std::vector<OutEvent> outEvents;

    /** What the plug-in asked of the host so far. */
    int restartRequests = 0, callbackRequests = 0, latencyChanges = 0, resizeRequests = 0;
    std::vector<uint32_t> timers;

    struct Host;

private:
    ClapPlugin() = default;
    const void* extension (const char* id) const;

    std::unique_ptr<juce::DynamicLibrary> library;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin* plugin = nullptr;
    std::unique_ptr<Host> host;
    bool active = false, processing = false, editorOpen = false;
    struct PendingValue
    {
        uint32_t id;
        double value;
        uint32_t time;
    };
    std::vector<PendingValue> pending;
    int64_t steadyTime = 0;
    int maxBlockSize = 0;
    double sampleRate = 0.0;
};

} // namespace quillmoor::test
