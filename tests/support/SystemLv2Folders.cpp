// JUCE's LV2 hosting always searches the system's LV2 folders (~/.lv2,
// /usr/lib/lv2, /usr/local/lib/lv2, or their lib64 forms) with its own copy
// of lilv, whatever LV2_PATH says, and lilv takes the first bundle it finds
// for a URI. On a musician's machine those folders hold other vendors'
// plug-ins and often an installed Quillmoor, which would then stand in for the
// bundle under test. Linked into the LV2 test host only, this hides exactly
// those folders from directory listings, so lilv loads nothing but the
// bundles the tests point it at.

#include "support/SystemLv2Folders.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace quillmoor::test
{

namespace
{
    std::atomic<int> hiddenListings { 0 };

    std::string withoutTrailingSlashes (std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
}

bool isSystemLv2Folder (const char* path)
{
    if (path == nullptr)
        return false;

    const auto folder = withoutTrailingSlashes (path);

    for (const char* system : { "/usr/lib/lv2", "/usr/local/lib/lv2", "/usr/lib64/lv2", "/usr/local/lib64/lv2" })
        if (folder == system)
            return true;

    const char* home = std::getenv ("HOME");
    return home != nullptr && *home != '\0' && folder == withoutTrailingSlashes (home) + "/.lv2";
}

int systemLv2FolderListingsHidden() { return hiddenListings.load(); }

} // namespace quillmoor::test

// Any thread. Every other folder opens as usual.
extern "C" DIR* opendir (const char* path)
{
    using OpenDir = DIR* (*) (const char*);
    static const auto next = reinterpret_cast<OpenDir> (dlsym (RTLD_NEXT, "opendir"));

    if (quillmoor::test::isSystemLv2Folder (path))
    {
        ++quillmoor::test::hiddenListings;
        errno = ENOENT;
        return nullptr;
    }

    if (next == nullptr)
    {
        errno = ENOSYS;
        return nullptr;
    }

    return next (path);
}
