#pragma once

#include <array>
#include <atomic>

// One record of the level graph, 1/60 s of audio.
struct WaveformPoint
{
    float inputLevel = 0.0f;  // dBFS, -96..+6: peak after the input gain
    float outputLevel = 0.0f; // dBFS, -96..+6: peak after the mix
    float loudness = 0.0f;    // LUFS, -96..+6
    float reduction = 0.0f;   // dB, 0..100: deepest reduction the downward curve asked for
    float increase = 0.0f;    // dB, 0..100: largest boost the upward curve asked for
    // dB, 0..100: the second channel's (or the side's) deepest reduction while the channels have
    // gains of their own (LINK below 100 %); -1 while one gain serves both.
    float secondReduction = -1.0f;
};

// Six seconds of records in a ring: written by the audio thread, copied by the editor. The write
// index is published after the record it passes; a reader copying while a record is written may
// get that one record half old, half new (it is the oldest one on screen), never a torn index or
// a read outside the ring. Fields are relaxed atomics so that this is not a data race.
class WaveformHistory
{
public:
    static constexpr double seconds = 6.0;
    static constexpr double pointsPerSecond = 60.0;
    static constexpr int pointCount = static_cast<int> (pointsPerSecond * seconds); // 360

    // Every record starts as silence (levels and loudness at the -96 floor, no gain change), so
    // that a graph opened before any audio is drawn empty.
    WaveformHistory() noexcept;

    void prepare (double sampleRate) noexcept;

    // The block's smallest downward and largest upward gain, found on the way.
    struct GainExtremes
    {
        float lowestDown, highestUp;
    };

    // Audio thread: takes in one block (n > 0). 'input' and 'output' hold 'numChannels' (1 or 2)
    // channels; 'downward' and 'upward' are the static curve gains per sample; 'secondDownward',
    // if given, the second gain channel's downward gains.
    GainExtremes push (const float* const* input, const float* const* output, int numChannels,
                       const float* downward, const float* upward, float loudness, int n,
                       const float* secondDownward = nullptr) noexcept;

    // Message thread: copies the ring oldest-first into 'dest' (pointCount records).
    void copyOldestFirst (WaveformPoint* dest) const noexcept;

    int getSamplesPerPoint() const noexcept { return samplesPerPoint; }
    int getWriteIndex() const noexcept { return writeIndex.load(); }
    int getSamplesSoFar() const noexcept { return samplesSoFar; }

private:
    struct Slot
    {
        std::atomic<float> field[6];
    };
    void emit (float loudness) noexcept;

    std::array<Slot, pointCount> points {};
    std::atomic<int> writeIndex { 0 };
    double sampleRate = 44100.0;
    int samplesPerPoint = 735;
    int samplesSoFar = 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;
    float lowestDown = 1.0f, highestUp = 1.0f; // the curves' extreme gains since the last point
    float secondLowest = 1.0f;
    bool split = false; // the point has seen gains of the second channel
};
