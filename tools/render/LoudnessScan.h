#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

#include <ebur128.h>

// EBU R128 / ITU-R BS.1770 figures of one signal, from libebur128 (the reference implementation
// other meters are checked against). Fed in blocks of any size; momentary and short-term
// loudness are read every 100 ms of audio, as a meter updating at 10 Hz would show them.
class LoudnessScan
{
public:
    struct Figures
    {
        double integrated = -HUGE_VAL;   // LUFS
        double range = NAN;              // LU; none for silence or under 3 s (no short-term reading to spread)
        double truePeak = -HUGE_VAL;     // dBTP
        double samplePeak = -HUGE_VAL;   // dBFS
        double maxMomentary = -HUGE_VAL; // LUFS
        double maxShortTerm = -HUGE_VAL; // LUFS
    };

    LoudnessScan (int channels, double sampleRate);
    ~LoudnessScan();
    LoudnessScan (const LoudnessScan&) = delete;
    LoudnessScan& operator= (const LoudnessScan&) = delete;

    void add (const juce::AudioBuffer<float>& block, int start, int n);
    Figures figures() const;

    // The short-term loudness every 100 ms (LUFS; -inf in silence).
    const std::vector<float>& shortTermHistory() const noexcept { return history; }

private:
    void addFrames (const float* interleavedFrames, size_t frames);

    ebur128_state* state = nullptr;
    int numChannels;
    size_t hop, untilNextReading;
    double maxMomentary = -HUGE_VAL, maxShortTerm = -HUGE_VAL;
    std::vector<float> interleaved, history;
};
