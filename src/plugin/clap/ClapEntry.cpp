// The module's one export, clap_entry, and the factory behind it, which
// makes Quillmoor instances for a host.

#include "QuillmoorClap.h"

#include "clap/entry.h"
#include "clap/plugin-factory.h"

#include <cstring>

namespace
{
#define QUILLMOOR_TEXT_OF(x) #x
#define QUILLMOOR_TEXT(x) QUILLMOOR_TEXT_OF (x)

const char* features[] {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO,
    CLAP_PLUGIN_FEATURE_FILTER, CLAP_PLUGIN_FEATURE_DISTORTION, nullptr
};

// Hosts keep the ID in their sessions: it never changes.
const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    "com.tessaly-works.quillmoor",
    "Quillmoor",
    "Tessaly_Works",
    "https://tessaly-works.com/plugins/quillmoor",
    "",
    "",
    // The project's version, from CMake's project().
    QUILLMOOR_TEXT (QUILLMOOR_VERSION_MAJOR) "." QUILLMOOR_TEXT (QUILLMOOR_VERSION_MINOR) "." QUILLMOOR_TEXT (QUILLMOOR_VERSION_PATCH),
    "Stereo distortion, resonant filter and lo-fi, modulated by two LFOs",
    features
};

const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t*
    {
        if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0
            || ! clap_version_is_compatible (host->clap_version))
            return nullptr;

        try
        {
            return (new quillmoor::clap::QuillmoorClap (*host, descriptor))->plugin();
        }
        catch (...)
        {
            return nullptr;
        }
    }
};
}

// Nothing is made before a host creates an instance: scanners only read.
extern "C" const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    [] (const char*) { return true; },
    [] () {},
    [] (const char* id) -> const void* { return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; }
};
