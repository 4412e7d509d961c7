/*
 * Measures the EBU R128 figures of one signal with libebur128 while it is fed in blocks. add()
 * interleaves each block into a reused buffer and passes it to the library in pieces that end on
 * 100 ms marks. At each mark it records the momentary and short-term loudness, keeping their
 * maxima and the short-term history. figures() then asks the library for the integrated loudness,
 * range and peaks over everything added so far. If ebur128_init fails, state stays null: add()
 * discards its audio and figures() returns the defaults.
 */
#include "LoudnessScan.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

// hop is the frame count of 100 ms, rounded: 4800 at 48 kHz, 4410 at 44.1 kHz. The first reading
// falls one hop after the start.
LoudnessScan::LoudnessScan (int channels, double sampleRate)
    : numChannels (channels),
      hop (static_cast<size_t> (std::lround (sampleRate / 10.0))),
      untilNextReading (hop)
{
    state = ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (std::lround (sampleRate)),
                          EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK
                              | EBUR128_MODE_M | EBUR128_MODE_S);
}

LoudnessScan::~LoudnessScan()
{
    if (state != nullptr)
        ebur128_destroy (&state);
}

void LoudnessScan::add (const juce::AudioBuffer<float>& block, int start, int n)
{
    // libebur128 takes interleaved frames, so channel ch of frame i goes to index i * numChannels
    // + ch. For example, stereo frame 3 of the right channel lands at index 7.
    interleaved.resize (static_cast<size_t> (n * numChannels));
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* in = block.getReadPointer (ch, start);
        for (int i = 0; i < n; ++i)
            interleaved[static_cast<size_t> (i * numChannels + ch)] = in[i];
    }

    // Split at the 100 ms marks so that every reading sees exactly the audio up to its mark.
    size_t done = 0;
    const auto total = static_cast<size_t> (n);
    while (done < total && state != nullptr)
    {
        // For example, with hop 4800, 300 frames left before the mark and a 1024-frame block, 300
        // frames go in and a reading is taken. The other 724 then go in, leaving 4076 until the
        // next mark.
        const size_t now = std::min (untilNextReading, total - done);
        ebur128_add_frames_float (state, interleaved.data() + done * static_cast<size_t> (numChannels), now);
        done += now;
        untilNextReading -= now;
        if (untilNextReading == 0)
        {
            untilNextReading = hop;
            // The values start at -inf so a failed query cannot raise the maxima.
            double m = -HUGE_VAL, s = -HUGE_VAL;
            ebur128_loudness_momentary (state, &m);
            ebur128_loudness_shortterm (state, &s);
            maxMomentary = std::max (maxMomentary, m);
            maxShortTerm = std::max (maxShortTerm, s);
            history.push_back (static_cast<float> (s));
        }
    }
}

LoudnessScan::Figures LoudnessScan::figures() const
{
    Figures f;
    if (state == nullptr)
        return f;
    ebur128_loudness_global (state, &f.integrated);
    // libebur128 gives 0 LU where there is no range at all; that is not a range of 0.
    const bool gated = std::any_of (history.begin(), history.end(), [] (float s) { return std::isfinite (s) && s > -70.0f; });
    // Thirty readings are three seconds of audio, the least for which a range is asked.
    if (gated && history.size() >= 30)
        ebur128_loudness_range (state, &f.range);
    double tp = 0.0, sp = 0.0;
    // The peaks are linear sample values, the largest over all channels. For example, 0.5 becomes
    // about -6.02 dB, and a silent signal (0) becomes -inf.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double t = 0.0, s = 0.0;
        ebur128_true_peak (state, static_cast<unsigned> (ch), &t);
        ebur128_sample_peak (state, static_cast<unsigned> (ch), &s);
        tp = std::max (tp, t);
        sp = std::max (sp, s);
    }
    f.truePeak = tp > 0.0 ? 20.0 * std::log10 (tp) : -HUGE_VAL;
    f.samplePeak = sp > 0.0 ? 20.0 * std::log10 (sp) : -HUGE_VAL;
    f.maxMomentary = maxMomentary;
    f.maxShortTerm = maxShortTerm;
    return f;
}
