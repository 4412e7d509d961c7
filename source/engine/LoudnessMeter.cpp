#include "LoudnessMeter.h"
#include "KWeighting.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

void LoudnessMeter::prepare (double sampleRate, int segmentLimit)
{

    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const auto highPassCoefficients = Coefficients::makeHighPass (sampleRate, 38.0, 0.5);
    const auto shelfCoefficients = Coefficients::makeHighShelf (sampleRate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022));
    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].setCoefficients (highPassCoefficients->getRawCoefficients());
        shelf[ch].setCoefficients (shelfCoefficients->getRawCoefficients());
    }
    // One table for every meter in the process at this rate.
    fromRest = &SegmentedSections::sharedFromRest (highPass[0].a1, highPass[0].a2, shelf[0]);

    const int window = juce::jmax (1, static_cast<int> (sampleRate * windowSeconds));
    // As many segments as divide the window exactly (the limit at every usual rate); at a rate
    // where none between a third of the limit and the limit does, the limit, of the nearest whole
    // length.
    const int limit = juce::jlimit (3, maxSegments, segmentLimit);
    segmentCount = limit;
    while (segmentCount >= limit / 3 && window % segmentCount != 0)
        --segmentCount;
    if (segmentCount < limit / 3)
        segmentCount = limit;
    segments.assign ((size_t) (2 * segmentCount), 0.0f);
    segmentLength = juce::jmax (1, static_cast<int> (std::lround (static_cast<double> (window) / segmentCount)));
    reset();
}

void LoudnessMeter::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].reset();
        shelf[ch].reset();
        if (! segments.empty())
            std::fill (segmentsOf (ch), segmentsOf (ch) + segmentCount, 0.0f);
        recent[ch] = 0.0;
        filling[ch] = 0.0;
    }
    newest = 0;
    filled = 0;
    lastBlockMeanSquare = 0.0;
}

double LoudnessMeter::getRunningSum (int ch) const noexcept
{
    if (segments.empty())
        return 0.0;
    const float* s = segmentsOf (ch);
    const double oldest = static_cast<double> (s[(size_t) ((newest + 1) % segmentCount)]);
    return filling[ch] + recent[ch] + oldest * static_cast<double> (segmentLength - filled) / segmentLength;
}

// The sum of the whole segments is updated by what enters and leaves it, and added up afresh once
// per window, so that rounding cannot accumulate however long the meter runs (after loud material
// and then silence the running difference would otherwise keep a trace of the loud part).
void LoudnessMeter::closeSegment() noexcept
{
    newest = (newest + 1) % segmentCount;
    const int oldest = (newest + 1) % segmentCount;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* s = segmentsOf (ch);
        s[(size_t) newest] = static_cast<float> (filling[ch]);
        filling[ch] = 0.0;
        const double entering = static_cast<double> (s[(size_t) newest]);
        const double leaving = static_cast<double> (s[(size_t) oldest]);
        if (newest == 0)
        {
            double sum = 0.0;
            for (int j = 0; j < segmentCount; ++j)
                sum += static_cast<double> (s[(size_t) j]);
            recent[ch] = sum - leaving;
        }
        else
        {
            recent[ch] = std::max (recent[ch] + entering - leaving, 0.0);
        }
    }
    filled = 0;
}

void LoudnessMeter::process (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    run<true> (buffer.getArrayOfWritePointers(), juce::jmin (numChannels, buffer.getNumChannels()), n);
}

double LoudnessMeter::processMeanSquare (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    return run<false> (buffer.getArrayOfWritePointers(), juce::jmin (numChannels, buffer.getNumChannels()), n);
}

double LoudnessMeter::processMeanSquare (const float* const* channels, int numChannels, int n) noexcept
{
    return run<false> (channels, numChannels, n);
}

namespace
{
inline double sampleAt (const double* x, int i) noexcept { return x[i]; }
// The recursive K-weighting would keep a NaN or infinity for ever: such samples count as silence.
inline double sampleAt (const float* x, int i) noexcept
{
    return juce::exactlyEqual (x[i] - x[i], 0.0f) ? static_cast<double> (x[i]) : 0.0;
}
} // namespace

// Both channels in one pass, one vector lane each (a mono block runs silence in the second lane):
// the K-weighting's recursions are the slow part, and two of them side by side cost about one.
// For the block mean alone the K-weighting runs eight segments side by side (KWeighting.h).
template <bool writeOutput, typename Sample>
double LoudnessMeter::run (Sample* const* buffer, int numChannels, int n) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    if (n <= 0 || channels <= 0 || segments.empty())
        return 0.0;

    using Lanes = double __attribute__ ((vector_size (16)));
    const double inverseWindow = 1.0 / static_cast<double> (getWindow());
    const double inverseSegment = 1.0 / static_cast<double> (segmentLength);
    const bool stereo = channels > 1;
    Sample* x0 = buffer[0];
    Sample* x1 = stereo ? buffer[1] : nullptr;

    auto lanes = [] (double a, double b) { return Lanes { a, b }; };
    Lanes acc = lanes (filling[0], filling[1]);
    Lanes meanSquare {}, own {};

    // For the block mean alone, the K-weighted squares a part at a time, then summed per segment.
    constexpr int part = 256;
    alignas (64) double squares[2][part];
    int partStart = 0, partEnd = 0;

    // Segment by segment: within one, the oldest segment's share falls by a constant step per
    // sample while the new one fills.
    for (int start = 0; start < n;)
    {
        int run = juce::jmin (n - start, segmentLength - filled);
        if constexpr (! writeOutput)
        {
            if (start == partEnd)
            {
                partStart = start;
                partEnd = start + juce::jmin (part, n - start);
                KWeighting::squares (x0, x1, start, partEnd - start, { highPass, shelf, fromRest }, inverseWindow, squares[0], squares[1]);
            }
            run = juce::jmin (run, partEnd - start);
        }
        const int oldest = (newest + 1) % segmentCount;
        const Lanes step = lanes (static_cast<double> (segmentsOf (0)[oldest]),
                                  static_cast<double> (segmentsOf (1)[oldest])) * inverseSegment;
        // The window after sample i: acc + recent + oldest x (length - filled - i - 1) / length.
        Lanes base = lanes (recent[0], recent[1]) + step * static_cast<double> (segmentLength - filled);
        const Lanes start0 = acc;
        Lanes blockSum {};
        if constexpr (writeOutput)
        {
            const Lanes hb0 = lanes (highPass[0].b0, highPass[1].b0), hb1 = lanes (highPass[0].b1, highPass[1].b1);
            const Lanes hb2 = lanes (highPass[0].b2, highPass[1].b2), ha1 = lanes (highPass[0].a1, highPass[1].a1);
            const Lanes ha2 = lanes (highPass[0].a2, highPass[1].a2);
            const Lanes sb0 = lanes (shelf[0].b0, shelf[1].b0), sb1 = lanes (shelf[0].b1, shelf[1].b1);
            const Lanes sb2 = lanes (shelf[0].b2, shelf[1].b2), sa1 = lanes (shelf[0].a1, shelf[1].a1);
            const Lanes sa2 = lanes (shelf[0].a2, shelf[1].a2);
            Lanes hx1 = lanes (highPass[0].x1, highPass[1].x1), hx2 = lanes (highPass[0].x2, highPass[1].x2);
            Lanes hy1 = lanes (highPass[0].y1, highPass[1].y1), hy2 = lanes (highPass[0].y2, highPass[1].y2);
            Lanes kx1 = lanes (shelf[0].x1, shelf[1].x1), kx2 = lanes (shelf[0].x2, shelf[1].x2);
            Lanes ky1 = lanes (shelf[0].y1, shelf[1].y1), ky2 = lanes (shelf[0].y2, shelf[1].y2);
            for (int i = start; i < start + run; ++i)
            {
                const Lanes in = lanes (sampleAt (x0, i), stereo ? sampleAt (x1, i) : 0.0);
                const Lanes h = DirectBiquad<double>::step (in, hb0, hb1, hb2, ha1, ha2, hx1, hx2, hy1, hy2);
                const Lanes y = DirectBiquad<double>::step (h, sb0, sb1, sb2, sa1, sa2, kx1, kx2, ky1, ky2);
                const Lanes v = y * y * inverseWindow;
                acc += v;
                own += v;
                base -= step;
                // Floored at 0: rounding must not leave the window a hair below zero.
                const Lanes sum = acc + base;
                x0[i] = std::sqrt (std::max (sum[0], 0.0));
                if (stereo)
                    x1[i] = std::sqrt (std::max (sum[1], 0.0));
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                highPass[ch].x1 = hx1[ch], highPass[ch].x2 = hx2[ch], highPass[ch].y1 = hy1[ch], highPass[ch].y2 = hy2[ch];
                shelf[ch].x1 = kx1[ch], shelf[ch].x2 = kx2[ch], shelf[ch].y1 = ky1[ch], shelf[ch].y2 = ky2[ch];
            }
        }
        else
        {
            // Only the block's mean is wanted: the window's sum over the run's samples, in closed
            // form from the sum of the new energies and of each weighted by its position.
            const double* runSquares[2] = { squares[0] + (start - partStart), squares[1] + (start - partStart) };
            double s[2], w[2];
            KWeighting::sums (runSquares, run, s, w);
            const Lanes sum = lanes (s[0], s[1]), weighted = lanes (w[0], w[1]);
            const double r = run;
            acc += sum;
            own += sum;
            blockSum = r * start0 + (r + 1.0) * sum - weighted + r * base - step * (r * (r + 1.0) * 0.5);
            blockSum[0] = std::max (blockSum[0], 0.0);
            blockSum[1] = std::max (blockSum[1], 0.0);
        }
        meanSquare += blockSum;
        filling[0] = acc[0];
        filling[1] = stereo ? acc[1] : 0.0;
        filled += run;
        start += run;
        if (filled == segmentLength)
            closeSegment();
        acc = lanes (filling[0], filling[1]);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].snapToZero();
        shelf[ch].snapToZero();
    }
    const double window = static_cast<double> (getWindow());
    lastBlockMeanSquare = (own[0] + (stereo ? own[1] : 0.0)) * window / n;
    return (meanSquare[0] + (stereo ? meanSquare[1] : 0.0)) / n;
}
