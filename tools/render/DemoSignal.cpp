/*
 * Synthesises a two-bar stereo loop of bass, kick, snare and hats from fixed step patterns. make()
 * walks the 32 steps and lets each voice add its samples to one shared buffer, so tails overlap
 * later hits, then scales the sum to a fixed peak. Snare and hats draw their noise from the same
 * seeded generator, so adding, removing or reordering their hits changes the noise of every later
 * one.
 */
#include "render/DemoSignal.h"

#include <array>
#include <cmath>

namespace quillmoor::render
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr int stepsPerBeat = 4; // sixteenth notes
    constexpr int numSteps = 32;    // two bars of 4/4
    constexpr float peakLevel = 0.5f; // -6 dBFS

    // Bass line in MIDI notes per sixteenth; -1 is a rest. A minor around A1 (55 Hz).
    constexpr std::array<int, numSteps> bassLine {
        33, -1, 33, 45,  -1, 33, 43, -1,  33, -1, 36, 33,  -1, 38, 40, 45,
        33, -1, 33, 45,  -1, 33, 43, -1,  41, -1, 41, 40,  -1, 38, 36, 31,
    };

    constexpr std::array<bool, numSteps> kicks {
        1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 1, 0,  0, 0, 0, 0,
        1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 1, 0,  0, 0, 0, 1,
    };

    constexpr std::array<bool, numSteps> snares {
        0, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,
        0, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 1,
    };

    // Equal temperament around note 69 at 440 Hz: note 33 lies 36 semitones lower, three octaves,
    // which gives 55 Hz.
    double noteToHz (int note)
    {
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    /** Smooths the jump of a naive sawtooth at the wrap, which keeps the bass free
        of the aliasing whistle a naive saw has at 48 kHz. */
    double polyBlep (double phase, double increment)
    {
        // Phase runs from 0 to 1 and increment is the step per sample, so this branch covers the
        // first sample after the wrap. At phase 0 it returns -1, which lifts the naive saw from -1
        // to 0, the middle of the jump.
        if (phase < increment)
        {
            const auto t = phase / increment;
            return t + t - t * t - 1.0;
        }

        // The last sample before the wrap: t runs from -1 to 0 and the correction rises from 0 to
        // 1.
        if (phase > 1.0 - increment)
        {
            const auto t = (phase - 1.0) / increment;
            return t * t + t + t + 1.0;
        }

        return 0.0;
    }

    // Samples outside the buffer are dropped, so a voice struck near the end may ring past it
    // without a length check of its own.
    void addToBoth (juce::AudioBuffer<float>& buffer, int index, double left, double right)
    {
        if (index < 0 || index >= buffer.getNumSamples())
            return;

        buffer.addSample (0, index, (float) left);
        buffer.addSample (1, index, (float) right);
    }

    void addBassNote (juce::AudioBuffer<float>& buffer, int start, int length, int note, double sampleRate)
    {
        const auto increment = noteToHz (note) / sampleRate;
        const auto attack = 0.002 * sampleRate;
        const auto release = 0.006 * sampleRate;
        double phase = 0.0;
        double low1 = 0.0, low2 = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto time = i / sampleRate;
            const auto pluck = std::exp (-time / 0.09);

            // Bright on the attack, darker as the note decays: a plucked string.
            const auto cutoff = 220.0 + 3800.0 * pluck * pluck;
            // Coefficient of a one-pole low-pass. At 48 kHz it falls from about 0.41 at the 4020
            // Hz start towards 0.03 near 220 Hz; the exponential form keeps it between 0 and 1,
            // where the filter is stable.
            const auto g = 1.0 - std::exp (-twoPi * cutoff / sampleRate);

            const auto saw = 2.0 * phase - 1.0 - polyBlep (phase, increment);
            phase += increment;
            if (phase >= 1.0)
                phase -= 1.0;

            // Two such poles in series give a steeper slope than one. The second takes the first's
            // new value, so the order counts.
            low1 += g * (saw - low1);
            low2 += g * (low1 - low2);

            auto gain = 0.35 + 0.65 * std::exp (-time / 0.25);
            // The smallest of the three wins: a 2 ms rise from zero, full level, then a 6 ms fall
            // at the end. Without the ramps the note would click at both ends.
            gain *= juce::jmin (1.0, i / attack, (length - i) / release);

            const auto sample = 0.55 * gain * low2;
            addToBoth (buffer, start + i, sample, sample);
        }
    }

    void addKick (juce::AudioBuffer<float>& buffer, int start, double sampleRate)
    {
        const auto length = (int) (0.35 * sampleRate);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto time = i / sampleRate;
            const auto frequency = 45.0 + 110.0 * std::exp (-time / 0.03);
            // The pitch drops from 155 Hz towards 45 Hz, so the phase is summed sample by sample;
            // multiplying the current frequency by the time would bend the pitch wrongly.
            phase += twoPi * frequency / sampleRate;

            // After 0.35 s the decay still stands at about 5 %, so the last 10 ms are faded to
            // avoid a click.
            const auto fadeOut = juce::jmin (1.0, (length - i) / (0.01 * sampleRate));
            const auto sample = 0.75 * std::sin (phase) * std::exp (-time / 0.12) * fadeOut;
            addToBoth (buffer, start + i, sample, sample);
        }
    }

    void addSnare (juce::AudioBuffer<float>& buffer, int start, double sampleRate, juce::Random& random)
    {
        const auto length = (int) (0.22 * sampleRate);
        double previousLeft = 0.0, previousRight = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto time = i / sampleRate;
            const auto envelope = std::exp (-time / 0.05);
            // This decay is multiplied by the envelope again below, so the tone dies away faster
            // than the noise.
            const auto body = 0.3 * std::sin (twoPi * 185.0 * time) * std::exp (-time / 0.03);

            // A first difference tilts the noise towards the top; slightly
            // different noise per side gives the snare some width.
            const auto left = random.nextDouble() * 2.0 - 1.0;
            const auto right = random.nextDouble() * 2.0 - 1.0;
            const auto noiseLeft = 0.5 * (left - 0.6 * previousLeft);
            const auto noiseRight = 0.5 * (right - 0.6 * previousRight);
            previousLeft = left;
            previousRight = right;

            addToBoth (buffer, start + i, envelope * (noiseLeft + body), envelope * (noiseRight + body));
        }
    }

    void addHat (juce::AudioBuffer<float>& buffer, int start, double sampleRate, double pan, double level,
                 juce::Random& random)
    {
        const auto length = (int) (0.06 * sampleRate);
        double previous = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto time = i / sampleRate;
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            // A full difference, against the snare's 0.6, removes more of the lows. Halving it
            // keeps the result within -1 to 1.
            const auto bright = 0.5 * (noise - previous);
            previous = noise;

            const auto sample = level * bright * std::exp (-time / 0.012);
            // A pan of -0.4 gives gains of 1.4 on the left and 0.6 on the right; their sum stays 2
            // for any pan.
            addToBoth (buffer, start + i, sample * (1.0 - pan), sample * (1.0 + pan));
        }
    }
}

juce::AudioBuffer<float> DemoSignal::make()
{
    const auto numSamples = (int) std::lround (seconds * sampleRate);
    // Rounded once and then multiplied by the step number, so all steps are equally long. At 120
    // bpm and 48 kHz a step would be 6000 samples.
    const auto stepLength = (int) std::lround (sampleRate * 60.0 / bpm / stepsPerBeat);

    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    // A fixed seed: the demo must sound the same on every run and machine.
    juce::Random random (0x51u);

    for (int step = 0; step < numSteps; ++step)
    {
        const auto start = step * stepLength;

        if (bassLine[(size_t) step] >= 0)
        {
            // Tie into following rests for a longer, more legato note.
            int length = stepLength;
            // The limit of two steps lets a note take in one rest at most.
            for (int next = step + 1; next < numSteps && bassLine[(size_t) next] < 0 && length < 2 * stepLength; ++next)
                length += stepLength;

            // Sounding for 92 % of the length leaves a short gap before the next note.
            addBassNote (buffer, start, (int) (length * 0.92), bassLine[(size_t) step], sampleRate);
        }

        if (kicks[(size_t) step])
            addKick (buffer, start, sampleRate);

        if (snares[(size_t) step])
            addSnare (buffer, start, sampleRate, random);

        // Eighth-note hats, louder on the off-beats, alternating sides.
        if (step % 2 == 0)
        {
            // Both choices below depend on whether the step is a multiple of 4, so the quiet hats
            // sit on the left and the loud ones on the right.
            const bool offBeat = (step % stepsPerBeat) != 0;
            addHat (buffer, start, sampleRate, (step / 2) % 2 == 0 ? -0.4 : 0.4, offBeat ? 0.35 : 0.18, random);
        }
    }

    // The peak is taken over both channels and one gain is applied to both, which keeps the stereo
    // balance: a peak of 1.25 gives a gain of 0.4. A silent buffer is left alone, as there is
    // nothing to divide by.
    const auto peak = buffer.getMagnitude (0, numSamples);

    if (peak > 0.0f)
        buffer.applyGain (peakLevel / peak);

    return buffer;
}

} // namespace quillmoor::render
