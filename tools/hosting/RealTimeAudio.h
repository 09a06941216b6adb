#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillmoor
{

/** The processor on a thread of its own, as a playing host's audio thread
    runs it: 512-sample blocks of silence at 48 kHz, in real time. */
struct RealTimeAudio
{
    explicit RealTimeAudio (juce::AudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, 512);
        thread = std::thread ([this]
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            auto next = std::chrono::steady_clock::now();
            while (running)
            {
                block.clear();
                processor.processBlock (block, midi);
                next += std::chrono::microseconds (10667);
                std::this_thread::sleep_until (next);
            }
        });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

} // namespace quillmoor
