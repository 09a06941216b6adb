#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor::render
{

/** The arguments after the program name, as text. On Windows they are read
    from the wide command line: argv there is in the ANSI code page, which
    cannot hold every file name. */
juce::StringArray commandLineArguments (int argc, char* argv[]);

} // namespace quillmoor::render
