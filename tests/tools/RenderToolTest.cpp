/*
 * Checks the offline renderer at two levels. Some tests call its functions in this process: the
 * option parser, the preset loader on a hosted instance and the WAV reader. The others go through
 * runTool, which starts the built executable as a child process and hands back its exit code and
 * text, so they see what a caller in a shell would see. The tests share no variables, and the
 * audio a render leaves behind is read back through openWav.
 */
#include "params/Parameters.h"
#include "render/HostedSettings.h"
#include "render/InputAudio.h"
#include "render/PluginLoader.h"
#include "render/RenderOptions.h"
#include "support/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace quillmoor::render;

namespace
{
// When the process can't be started, exitCode is -1 and output says so, which the demo test then
// prints as its failure message.
struct ToolRun
{
    int exitCode;
    juce::String output;
};

/** Runs the built quillmoor-render against the built module. */
ToolRun runTool (juce::StringArray args)
{
    // The list was taken by value, so these inserts leave the caller's alone. { "out.wav" }
    // becomes the executable, --plugin, the module's path, out.wav.
    args.insert (0, QUILLMOOR_RENDER_PATH);
    args.insert (1, "--plugin");
    args.insert (2, quillmoor::test::PluginHost::modulePath().getFullPathName());

    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };

    // Reading comes before waiting: a child that fills the output pipe blocks until someone
    // empties it, so waiting first could stall both sides.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The stream is released because the reader takes ownership of it; passing true also has it
    // deleted when no reader can be made, in which case the result is null.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
}

TEST (RenderOptions, ParsesAndRefuses)
{
    const auto good = parseRenderOptions ({ "--block", "64", "--bpm", "90", "--set", "Cutoff=440", "in.wav", "out.wav" });
    ASSERT_TRUE (good.ok()) << good.result.getErrorMessage();
    EXPECT_EQ (good.options.blockSize, 64);
    EXPECT_EQ (good.options.bpm, 90.0);
    EXPECT_EQ (good.options.settings.size(), 1u);
    EXPECT_EQ (good.options.input.getFileName(), "in.wav");
    EXPECT_EQ (good.options.output.getFileName(), "out.wav");

    const auto demo = parseRenderOptions ({ "out.wav" });
    ASSERT_TRUE (demo.ok());
    EXPECT_TRUE (demo.options.usesDemoSignal());

    // A lone "out.wav" was accepted just above, so in each list that ends with it the refusal must
    // come from the option in front.
    const juce::StringArray refused[] {
        {},
        { "--block", "0", "out.wav" },
        { "--bpm", "-3", "out.wav" },
        { "--set", "Nope=1", "out.wav" },
        { "--set", "Bits=17", "out.wav" },
        { "--set", "Drive=lots", "out.wav" },
        { "--frobnicate", "out.wav" },
    };

    for (const auto& args : refused)
        EXPECT_FALSE (parseRenderOptions (args).ok()) << args.joinIntoString (" ");
}

TEST (RenderTool, RendersTheDemoAsFloatWav)
{
    const auto output = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmoor-demo.wav");
    const auto run = runTool ({ "--set", "Drive=60", output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (output.getFullPathName()));

    auto reader = openWav (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    // Length is counted per channel: 4 * 48000 = 192000 samples, four seconds at 48 kHz.
    EXPECT_EQ (reader->lengthInSamples, 4 * 48000);

    // One range per channel, lowest to highest sample. Checking the left peak and the right trough
    // shows that neither channel is silent.
    juce::Range<float> levels[2];
    reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);
    EXPECT_GT (levels[0].getEnd(), 0.05f);
    EXPECT_LT (levels[1].getStart(), -0.05f);
    output.deleteFile();
}

TEST (RenderTool, APresetKeepsTheInstancesOversampling)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    ASSERT_TRUE (loadPlugin (quillmoor::test::PluginHost::modulePath(), 48000.0, 512, instance).wasOk());

    const auto& parameters = instance->getParameters();
    auto* oversampling = parameters[(int) quillmoor::Param::oversampling];
    auto* cutoff = parameters[(int) quillmoor::Param::cutoff];
    // Hosted parameters take values from 0 to 1, so choice 2 is converted through the parameter's
    // own range. It differs from the presets' 0, so an overwrite would show.
    const auto fourTimes = quillmoor::infoOf (quillmoor::Param::oversampling).range().convertTo0to1 (2.0f);
    oversampling->setValueNotifyingHost (fourTimes);

    // Every factory preset says Oversampling 0; the sound comes, the setting stays.
    ASSERT_TRUE (applyPreset (*instance, juce::File (QUILLMOOR_PRESETS_DIR).getChildFile ("Warm_Lowpass.qmp")).wasOk());
    EXPECT_EQ (oversampling->getValue(), fourTimes);
    // Compared as displayed text, so a tiny rounding difference in the normalised value doesn't
    // fail the test.
    EXPECT_EQ (cutoff->getText (cutoff->getValue(), 100), cutoff->getText (quillmoor::infoOf (quillmoor::Param::cutoff).range().convertTo0to1 (1800.0f), 100));
}

TEST (RenderTool, RefusesBadInputWithOneLine)
{
    const auto missing = runTool ({ "/nonexistent/input.wav", "/tmp/quillmoor-never.wav" });
    EXPECT_NE (missing.exitCode, 0);
    EXPECT_TRUE (missing.output.startsWith ("quillmoor-render: ")) << missing.output;
    // Trimming drops the final line break; any break still found means a second line, on either
    // stdout or stderr, since runTool collects both.
    EXPECT_EQ (missing.output.trim().indexOfChar ('\n'), -1) << missing.output;

    const auto unknown = runTool ({ "--set", "Wobble=1", "/tmp/quillmoor-never.wav" });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("Wobble")) << unknown.output;

    const auto notWav = juce::File::createTempFile (".wav");
    notWav.replaceWithText ("this is not audio");
    const auto garbage = runTool ({ notWav.getFullPathName(), "/tmp/quillmoor-never.wav" });
    EXPECT_NE (garbage.exitCode, 0);
    notWav.deleteFile();
}

TEST (RenderInput, ReadsWavFilesAndRefusesLyingOnes)
{
    struct Case { const char* file; bool readable; const char* messagePart; };
    // 4294967295 is 2^32 - 1, the largest size a chunk's 32-bit length field can state.
    const Case cases[] = {
        { "stereo16.wav", true, "" },
        { "mono24.wav", true, "" },
        { "float32.wav", true, "" },
        { "quad8.wav", true, "" },
        { "wav-chunk-claims-gigabytes.wav", false, "'bext' chunk claims 4294967295 bytes" },
        { "lying-length.wav", false, "" },
        { "truncated.wav", false, "" },
        { "empty.wav", false, "not a WAV file" },
    };

    for (const auto& c : cases)
    {
        // A new object for each case, so the channel count checked below can't be left over from
        // an earlier file.
        InputAudio audio;
        const auto result = readInputWav (juce::File (QUILLMOOR_FUZZ_CORPUS_DIR "/WavInputFuzz").getChildFile (c.file), audio);
        EXPECT_EQ (result.wasOk(), c.readable) << c.file << ": " << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (c.messagePart)) << c.file << ": " << result.getErrorMessage();

        if (c.readable)
        {
            EXPECT_EQ (audio.samples.getNumChannels(), 2) << c.file;
        }
    }
}
