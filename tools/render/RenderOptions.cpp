/*
 * Turns the command line into render options, and builds the help text that describes them.
 * Parsing is one pass from left to right: options are checked and stored as they are met, other
 * arguments are collected, and only at the end are those assigned to input and output by their
 * count. The first mistake ends the pass, leaving the options filled only up to that point, so the
 * result must be checked before they are used.
 */
#include "render/RenderOptions.h"

#include "render/NumberText.h"

#include "params/Parameters.h"

namespace quillmoor::render
{

namespace
{
    juce::File resolvePath (const juce::String& path)
    {
        // getChildFile keeps absolute paths and expands a leading "~".
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::Result fail (const juce::String& message)
    {
        return juce::Result::fail (message + " (see --help)");
    }

    /** Walks the arguments, handing out option values given as "--opt value" or "--opt=value". */
    struct ArgumentReader
    {
        const juce::StringArray& args;
        int next = 0;

        bool atEnd() const   { return next >= args.size(); }
        // Call only when atEnd() is false: past the end a StringArray yields an empty string,
        // which would pass for an empty argument.
        juce::String take()  { return args[next++]; }
    };
}

juce::File defaultPluginPath()
{
   #if JUCE_WINDOWS
    // Where Windows hosts look for VST3 modules.
    const auto commonFiles = juce::SystemStats::getEnvironmentVariable ("CommonProgramFiles", "C:\\Program Files\\Common Files");
    return juce::File (commonFiles).getChildFile ("VST3").getChildFile ("Quillmoor.vst3");
   #else
    // The user's own copy (scripts/install.sh) first, then the package's,
    // in the system folder hosts scan.
    const auto user = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Quillmoor.vst3");
    const juce::File system ("/usr/lib/vst3/Quillmoor.vst3");
    // With neither copy present the user's path is returned, so that is the one a "not found"
    // message names.
    return user.exists() || ! system.exists() ? user : system;
   #endif
}

ParsedRenderOptions parseRenderOptions (const juce::StringArray& args)
{
    ParsedRenderOptions parsed;
    auto& options = parsed.options;
    options.plugin = defaultPluginPath();

    // Looked for before anything is parsed, so a mistake elsewhere cannot hide the help. It also
    // wins where it stands as an option's value or after "--".
    if (args.contains ("--help") || args.contains ("-h"))
    {
        options.showHelp = true;
        return parsed;
    }

    juce::StringArray positional;
    ArgumentReader reader { args };
    bool optionsEnded = false;

    while (! reader.atEnd())
    {
        const auto arg = reader.take();

        // A lone "-" counts as a file name. After "--" so does everything else, which is how a
        // file called "-take.wav" can be given.
        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }

        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        auto name = arg;
        juce::String value;
        bool hasValue = false;

        // Splits at the first '=' only: "--set=Cutoff=800" becomes the name "--set" and the value
        // "Cutoff=800".
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            name = arg.upToFirstOccurrenceOf ("=", false, false);
            value = arg.fromFirstOccurrenceOf ("=", false, false);
            hasValue = true;
        }

        // Checked before a value is fetched, so an unknown option at the end is reported as
        // unknown, not as lacking a value. A new option must be added here and given its own
        // branch below, since the last else takes whatever is left as --bpm.
        if (name != "--plugin" && name != "--preset" && name != "--set" && name != "--block" && name != "--bpm")
        {
            parsed.result = fail ("unknown option " + name);
            return parsed;
        }

        if (! hasValue)
        {
            if (reader.atEnd())
            {
                parsed.result = fail (name + " needs a value");
                return parsed;
            }

            // Taken whatever it looks like, so "--bpm -5" reaches the check for a positive tempo
            // instead of "-5" being read as an option.
            value = reader.take();
        }

        if (name == "--plugin" || name == "--preset")
        {
            // "--plugin=" gets here with an empty value, as does a quoted empty argument.
            if (value.isEmpty())
            {
                parsed.result = fail (name + " needs a path");
                return parsed;
            }

            (name == "--plugin" ? options.plugin : options.preset) = resolvePath (value);
        }
        else if (name == "--set")
        {
            ParameterSetting setting;
            const auto result = parseParameterSetting (value, setting);

            if (result.failed())
            {
                // Passed on as it is, without the hint to --help that fail() adds.
                parsed.result = result;
                return parsed;
            }

            // Order and repeats are kept. The settings are applied in this order, so for a
            // repeated ID the last value stands.
            options.settings.push_back (setting);
        }
        else if (name == "--block")
        {
            const auto size = parseCount (value);

            if (! size.has_value() || *size < minBlockSize || *size > maxBlockSize)
            {
                parsed.result = fail ("--block must be a whole number from " + juce::String (minBlockSize)
                                      + " to " + juce::String (maxBlockSize) + ", got '" + value + "'");
                return parsed;
            }

            options.blockSize = *size;
        }
        else // --bpm
        {
            const auto bpm = parseNumber (value);

            // parseNumber has already refused infinities and NaN, so only the sign and zero are
            // left to check.
            if (! bpm.has_value() || *bpm <= 0.0)
            {
                parsed.result = fail ("--bpm must be a number above 0, got '" + value + "'");
                return parsed;
            }

            options.bpm = *bpm;
        }
    }

    if (positional.isEmpty())
    {
        parsed.result = fail ("no output file given");
        return parsed;
    }

    if (positional.size() > 2)
    {
        parsed.result = fail ("too many files given: expected [INPUT.wav] OUTPUT.wav");
        return parsed;
    }

    for (const auto& path : positional)
    {
        if (path.isEmpty())
        {
            parsed.result = fail ("empty file name given");
            return parsed;
        }
    }

    if (positional.size() == 2)
        options.input = resolvePath (positional[0]);

    // The last name is the output in both cases: index 0 when it stands alone, with the input left
    // at its default, and index 1 when an input comes before it.
    options.output = resolvePath (positional[positional.size() - 1]);
    return parsed;
}

juce::String renderUsage()
{
    juce::String text;
    text << "Usage: quillmoor-render [options] [INPUT.wav] OUTPUT.wav\n"
            "\n"
            "Renders audio through the Quillmoor VST3 plug-in and writes a stereo\n"
            "32-bit float WAV file as long as the input, at the input's sample rate.\n"
            "Without INPUT.wav a built-in 4-second demo (48000 Hz, 120 bpm) is used.\n"
            "\n"
            "Options:\n"
           #if JUCE_WINDOWS
            "  --plugin PATH      the Quillmoor.vst3 bundle (default %CommonProgramFiles%\\VST3\\Quillmoor.vst3)\n"
           #else
            "  --plugin PATH      the Quillmoor.vst3 bundle (default ~/.vst3/Quillmoor.vst3,\n"
            "                     else /usr/lib/vst3/Quillmoor.vst3)\n"
           #endif
            "  --preset FILE.qmp  load a preset file first\n"
            "  --set ID=value     set a parameter in its own units (repeatable, applied\n"
            "                     after --preset), e.g. --set Cutoff=800 --set Filter_Type=2\n"
            "  --block N          block size in samples, "
         << minBlockSize << " to " << maxBlockSize << " (default 512)\n"
            "  --bpm BPM          tempo the plug-in sees (default 120)\n"
            "  -h, --help         print this text and exit\n"
            "\n"
            "Parameters (ID, range):\n";

    // Listed from the same table the plug-in is built from, so it cannot go stale.
    for (const auto& spec : parameterTable)
    {
        // IDs are padded to 24 characters so that the ranges line up; a longer ID would run
        // straight into its range.
        text << "  " << juce::String (spec.id).paddedRight (' ', 24)
             << formatNumber (spec.start) << " to " << formatNumber (spec.end);

        if (juce::String (spec.label).isNotEmpty())
            text << " " << spec.label;

        text << "\n";
    }

    return text;
}

} // namespace quillmoor::render
