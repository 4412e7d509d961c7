#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <thread>

// Plays the part of a host's audio thread: feeds a processor blocks of a stereo sine until it is
// stopped (or destroyed), counting the blocks and noting any non-finite output.
class BackgroundAudio
{
public:
    BackgroundAudio (juce::AudioProcessor& processor, int blockSize, float amplitude = 0.5f)
        : thread ([this, &processor, blockSize, amplitude]
                  {
                      juce::AudioBuffer<float> buffer (2, blockSize);
                      juce::MidiBuffer midi;
                      for (int n = 0; running.load(); ++n)
                      {
                          for (int i = 0; i < blockSize; ++i)
                              for (int ch = 0; ch < 2; ++ch)
                                  buffer.setSample (ch, i, amplitude * std::sin (0.02f * (float) (n * blockSize + i)));
                          processor.processBlock (buffer, midi);
                          for (int i = 0; i < blockSize; ++i)
                              if (! std::isfinite (buffer.getSample (0, i)))
                                  finite = false;
                          blocks.store (n + 1);
                      }
                  })
    {
    }

    ~BackgroundAudio() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

private:
    std::atomic<bool> running { true };
    std::thread thread;
};
