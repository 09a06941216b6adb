// Runs the built-in demo through an LV2 bundle's module through the LV2 C
// interface alone (no lilv: the bundle is opened by its path) and writes the
// output as raw 32-bit floats, left then right. Built for each architecture,
// so the ARM64 bundle's bytes, run under QEMU, can be compared with the
// x86-64 one's.
// usage: quillmoor_lv2_render BUNDLE BLOCK PROGRAM OUTPUT.raw [ID=value...]
//   PROGRAM: a factory program's number (LV2 programs interface), or -1 for
//   a new instance's defaults; then parameters in their own units.

#include "params/Parameters.h"
#include "render/DemoSignal.h"
#include "support/Lv2Module.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    using namespace quillmoor;

    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s BUNDLE BLOCK PROGRAM OUTPUT.raw [ID=value...]\n", argv[0]);
        return 2;
    }

    const int blockSize = std::atoi (argv[2]);
    const int program = std::atoi (argv[3]);

    std::string error;
    auto module = test::Lv2Module::load (argv[1], render::DemoSignal::sampleRate, blockSize, error);
    if (module == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    if (program >= 0 && ! module->selectProgram (program))
    {
        std::fprintf (stderr, "the module has no programs\n");
        return 1;
    }

    for (int i = 5; i < argc; ++i)
    {
        const juce::String setting (argv[i]);
        const auto parameter = parameterWithId (setting.upToFirstOccurrenceOf ("=", false, false));
        if (! parameter.has_value() || ! setting.contains ("="))
        {
            std::fprintf (stderr, "unknown setting %s\n", argv[i]);
            return 2;
        }
        module->setControl ((int) *parameter, setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    auto audio = render::DemoSignal::make();
    module->process (audio, blockSize);

    juce::FileOutputStream out { juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]) };
    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return 1;
    for (int channel = 0; channel < 2; ++channel)
        out.write (audio.getReadPointer (channel), sizeof (float) * (size_t) audio.getNumSamples());
    out.flush();
    return out.getStatus().wasOk() ? 0 : 1;
}
