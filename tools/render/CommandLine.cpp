/*
 * Collects the arguments from index 1 on, falling back to argv as UTF-8 if the wide command line
 * cannot be split.
 */
#include "render/CommandLine.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shellapi.h>
#endif

namespace quillmoor::render
{

juce::StringArray commandLineArguments (int argc, char* argv[])
{
    juce::StringArray args;

   #if JUCE_WINDOWS
    int count = 0;

    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (wide[i]));

        // One call frees the array and its strings together.
        LocalFree (wide);
        return args;
    }
   #endif

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return args;
}

} // namespace quillmoor::render
