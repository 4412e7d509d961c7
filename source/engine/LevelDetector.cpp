/*
 * Turns side-chain samples, in place, into a level per sample. prepare sizes the ring and scratch
 * buffer and sets the K-weighting coefficients, then configure clears all running state, so
 * prepare must come before any processing. For RMS and LOUD, openWindow copies the sliding-window
 * state into a Window held in locals, and closeWindow writes it back after the block. The pair and
 * quad entry points run several detectors in one loop, and fall back to process() per detector
 * when modes differ or a ring is empty.
 */
#include "LevelDetector.h"

#include <cmath>

void LevelDetector::prepare (double newSampleRate, int maximumBlockSize, bool ringFitsWindows)
{
    sampleRate = newSampleRate;

    // At 48000 Hz, with ringFitsWindows the ring is max(720, 2400) = 2400 samples; otherwise it is
    // round(48000 × 0.1) = 4800.
    const int h = ringFitsWindows ? juce::jmax (samplesFor (rmsWindow), samplesFor (loudWindow))
                                  : juce::jmax (1, juce::roundToInt (sampleRate * static_cast<double> (0.1f)));
    // Reallocates only when the length changes, so a repeated prepare at the same rate keeps the
    // buffer.
    if (history.getNumSamples() != h || history.getNumChannels() != 1)
        history.setSize (1, h, false, false, false);
    // At least one sample even for a zero block size; processLoud and processPair clamp each block
    // to this length.
    scratch.setSize (1, juce::jmax (1, maximumBlockSize), false, false, false);

    kHighPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 38.0, 0.5).coefficients);
    kShelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, 1500.0, 1.0 / std::sqrt (2.0),
                                                                  std::pow (10.0f, 0.2022f)).coefficients);
    configure();
}

int LevelDetector::samplesFor (float windowMs) const noexcept
{
    if (sampleRate <= 0.0)
        return 1;
    // 15 ms at 48000 Hz gives 720 samples; a tiny window or an unprepared rate still gives 1.
    return juce::jmax (1, static_cast<int> (std::nearbyint (static_cast<double> (windowMs * 0.001f) * sampleRate)));
}

void LevelDetector::reset() noexcept
{
    if (sampleRate > 0.0)
        configure();
}

void LevelDetector::setMode (int newMode) noexcept
{
    if (newMode == mode)
        return;
    mode = newMode;
    reset();
}

void LevelDetector::configure() noexcept
{
    // The ring, the sum and the non-zero count are cleared together, so the sum stays equal to the
    // ring's contents.
    history.clear();
    writeIndex = 0;
    runningSum = 0.0;
    nonZeroSquares = 0;

    const int samples = samplesFor (mode == loud ? loudWindow : rmsWindow);
    // The clamp keeps the window no longer than the ring, so Window::next never indexes past it.
    window = sampleRate <= 0.0 ? 1 : juce::jlimit (1, juce::jmax (1, history.getNumSamples()), samples);

    peakState = 0.0f;
    if (sampleRate > 0.0)
    {
        // The release time is converted to seconds and kept within 1 ms to 10 s.
        const double t = juce::jlimit (0.001, 10.0, static_cast<double> (peakRelease * 0.001f));
        // Per-sample decay factor: 10 ms at 48000 Hz gives exp(-1/480) ≈ 0.99792.
        peakCoefficient = static_cast<float> (juce::jlimit (0.0, 1.0, std::exp (-1.0 / (t * sampleRate))));
    }

    // The scratch needs no clearing: each block's K-weighting fills it before it is read, and in
    // the other modes its pages are then never touched at all.
    kHighPass.reset();
    kShelf.reset();
}

void LevelDetector::process (float* x, int n) noexcept
{
    // An empty ring means prepare has not run; the samples are left untouched.
    if (history.getNumSamples() == 0)
        return;

    switch (mode)
    {
        case rms: processRms (x, n); break;
        case peak: processPeak (x, n); break;
        case loud: processLoud (x, n); break;
        // An unknown mode passes the samples through unchanged.
        default: break;
    }
}

void LevelDetector::processRms (float* x, int n) noexcept
{
    auto w = openWindow();
    for (int i = 0; i < n; ++i)
        x[i] = w.next (x[i]);
    closeWindow (w);
}

LevelDetector::Window LevelDetector::openWindow() noexcept
{
    // Aggregate order must follow Window's fields: ring, inverseWindow, sum, size, nonZero, index.
    return { history.getWritePointer (0), 1.0 / static_cast<double> (window), runningSum, window, nonZeroSquares, writeIndex };
}

void LevelDetector::closeWindow (const Window& w) noexcept
{
    runningSum = w.sum;
    nonZeroSquares = w.nonZero;
    writeIndex = w.index;
}

void LevelDetector::processPeak (float* x, int n) noexcept
{
    float s = peakState;
    const float c = peakCoefficient;
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (x[i]);
        // Instant attack: a louder sample replaces the state, otherwise the state decays by the
        // coefficient.
        s = s < a ? a : s * c;
        x[i] = s;
    }
    peakState = s;
}

// K-weighting into the scratch buffer, in double for the window's squares.
void LevelDetector::kWeight (const float* x, int n) noexcept
{
    double* y = scratch.getWritePointer (0);
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<double> (kShelf.processSnapped (kHighPass.processSnapped (x[i])));
}

// Both detectors' K-weighting in one pass, one vector lane each: the same arithmetic as
// kWeight() on each, bit for bit, while the two chains of dependent samples overlap.
void LevelDetector::kWeightPair (LevelDetector& a, const float* xa, LevelDetector& b, const float* xb, int n) noexcept
{
    using Lanes = float __attribute__ ((vector_size (8)));
    const auto& ha = a.kHighPass;
    const auto& hb = b.kHighPass;
    const auto& sa = a.kShelf;
    const auto& sb = b.kShelf;
    const Lanes hb0 { ha.b0, hb.b0 }, hb1 { ha.b1, hb.b1 }, hb2 { ha.b2, hb.b2 }, ha1 { ha.a1, hb.a1 }, ha2 { ha.a2, hb.a2 };
    const Lanes sb0 { sa.b0, sb.b0 }, sb1 { sa.b1, sb.b1 }, sb2 { sa.b2, sb.b2 }, sa1 { sa.a1, sb.a1 }, sa2 { sa.a2, sb.a2 };
    // Both detectors' filter states are copied into lanes here and written back after the loop, so
    // each detector ends where kWeight() alone would leave it.
    Lanes h1 { ha.s1, hb.s1 }, h2 { ha.s2, hb.s2 }, k1 { sa.s1, sb.s1 }, k2 { sa.s2, sb.s2 };
    double* ya = a.scratch.getWritePointer (0);
    double* yb = b.scratch.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        // Lane 0 carries detector a and lane 1 detector b through both sections.
        const Lanes h = Biquad<float>::stepSnapped (Lanes { xa[i], xb[i] }, hb0, hb1, hb2, ha1, ha2, h1, h2);
        const Lanes y = Biquad<float>::stepSnapped (h, sb0, sb1, sb2, sa1, sa2, k1, k2);
        ya[i] = static_cast<double> (y[0]);
        yb[i] = static_cast<double> (y[1]);
    }

    a.kHighPass.s1 = h1[0], b.kHighPass.s1 = h1[1];
    a.kHighPass.s2 = h2[0], b.kHighPass.s2 = h2[1];
    a.kShelf.s1 = k1[0], b.kShelf.s1 = k1[1];
    a.kShelf.s2 = k2[0], b.kShelf.s2 = k2[1];
}

void LevelDetector::processLoud (float* x, int n) noexcept
{
    // Sized for the prepared block; the engine never hands over more.
    n = juce::jmin (n, scratch.getNumSamples());
    // Fills the scratch buffer before it is read, so no earlier block's values leak in.
    kWeight (x, n);
    const double* y = scratch.getReadPointer (0);
    auto w = openWindow();
    for (int i = 0; i < n; ++i)
        x[i] = w.next (y[i]);
    closeWindow (w);
}

// Both windows over their inputs (the side-chains themselves, or their K-weighted copies), side
// by side; the levels go to xa and xb.
template <typename Sample>
void LevelDetector::windowPair (LevelDetector& a, const Sample* ya, float* xa, LevelDetector& b, const Sample* yb, float* xb, int n) noexcept
{
    auto wa = a.openWindow(), wb = b.openWindow();
    for (int i = 0; i < n; ++i)
    {
        xa[i] = wa.next (ya[i]);
        xb[i] = wb.next (yb[i]);
    }
    a.closeWindow (wa);
    b.closeWindow (wb);
}

void LevelDetector::processPair (LevelDetector& a, float* xa, LevelDetector& b, float* xb, int n) noexcept
{
    // Mismatched modes or an unprepared detector run one at a time, each through its own
    // process().
    if (a.mode != b.mode || a.history.getNumSamples() == 0 || b.history.getNumSamples() == 0)
    {
        a.process (xa, n);
        b.process (xb, n);
        return;
    }

    if (a.mode == peak)
    {
        float sa = a.peakState, sb = b.peakState;
        const float ca = a.peakCoefficient, cb = b.peakCoefficient;
        for (int i = 0; i < n; ++i)
        {
            const float pa = std::abs (xa[i]), pb = std::abs (xb[i]);
            sa = sa < pa ? pa : sa * ca;
            sb = sb < pb ? pb : sb * cb;
            xa[i] = sa;
            xb[i] = sb;
        }
        a.peakState = sa;
        b.peakState = sb;
        return;
    }

    if (a.mode == rms)
    {
        // The side-chain is both input and output; next() reads sample i before it is overwritten.
        windowPair (a, xa, xa, b, xb, xb, n);
        return;
    }

    if (a.mode == loud)
    {
        // Clamped to both scratch buffers, since either detector may have been prepared for a
        // smaller block.
        n = juce::jmin (n, a.scratch.getNumSamples(), b.scratch.getNumSamples());
        kWeightPair (a, xa, b, xb, n);
        windowPair (a, a.scratch.getReadPointer (0), xa, b, b.scratch.getReadPointer (0), xb, n);
    }
}

void LevelDetector::processQuad (LevelDetector* const* d, float* const* x, int n) noexcept
{
    bool allPeak = true;
    for (int k = 0; k < 4; ++k)
        allPeak = allPeak && d[k]->mode == peak && d[k]->history.getNumSamples() > 0;
    if (! allPeak)
    {
        processPair (*d[0], x[0], *d[1], x[1], n);
        processPair (*d[2], x[2], *d[3], x[3], n);
        return;
    }

    // The same recurrence as processPeak, one state per detector, so four independent chains
    // overlap.
    float s0 = d[0]->peakState, s1 = d[1]->peakState, s2 = d[2]->peakState, s3 = d[3]->peakState;
    const float c0 = d[0]->peakCoefficient, c1 = d[1]->peakCoefficient, c2 = d[2]->peakCoefficient, c3 = d[3]->peakCoefficient;
    float* x0 = x[0];
    float* x1 = x[1];
    float* x2 = x[2];
    float* x3 = x[3];
    for (int i = 0; i < n; ++i)
    {
        const float p0 = std::abs (x0[i]), p1 = std::abs (x1[i]), p2 = std::abs (x2[i]), p3 = std::abs (x3[i]);
        s0 = s0 < p0 ? p0 : s0 * c0;
        s1 = s1 < p1 ? p1 : s1 * c1;
        s2 = s2 < p2 ? p2 : s2 * c2;
        s3 = s3 < p3 ? p3 : s3 * c3;
        x0[i] = s0;
        x1[i] = s1;
        x2[i] = s2;
        x3[i] = s3;
    }
    d[0]->peakState = s0;
    d[1]->peakState = s1;
    d[2]->peakState = s2;
    d[3]->peakState = s3;
}
