/*
 * Runs the side-chain filter: a DC-exact high-pass and then a low-pass, both in double precision.
 * prepare() sets the low-pass first, then either readies the filter's own table or frees it, then
 * sets the high-pass (which remakes an own table from both stages), and clears the state.
 * process() and processPair() first hand whole eight-sample segments to segments(), which copies
 * each filter's state into SegmentedSections histories and writes it back afterwards. The samples
 * left over then run step by step from that state.
 */
#include "SidechainFilter.h"
#include "SegmentedSections.h"
#include "VectorClones.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr double butterworthQ = 0.707f; // single-precision Q widened
// Both cut-offs are clamped to this fraction of the rate: at 44.1 kHz the 20 kHz low-pass becomes
// 19845 Hz.
constexpr double nyquistMargin = 0.45;

// The five coefficients are copied into doubles one by one because the double stage takes an array
// of its own type.
void setWidened (DirectBiquad<double>& filter, const juce::IIRCoefficients& c) noexcept
{
    double widened[5];
    for (int i = 0; i < 5; ++i)
        widened[i] = static_cast<double> (c.coefficients[i]);
    filter.setCoefficients (widened);
}
} // namespace

void SidechainFilter::prepare (double newSampleRate, bool fixedCutoff) noexcept
{
    sampleRate = newSampleRate;
    fixed = fixedCutoff;
    prepared = true;
    // The low-pass is set before updateHighPass(), because that call builds the table from both
    // stages.
    setWidened (lowPass, juce::IIRCoefficients::makeLowPass (sampleRate, effectiveLowPassCutoff(), butterworthQ));
    // A fixed filter keeps no table of its own, so updateTable() does nothing for it and fromRest
    // is set below instead.
    if (fixed)
        ownTable.reset();
    else if (ownTable == nullptr)
        ownTable = std::make_unique<SegmentedSections::FromRest>();
    updateHighPass(); // and the table, from both stages
    if (fixed)
        fromRest = &SegmentedSections::sharedFromRest (highPass.a1, highPass.a2, lowPass);
    // New coefficients start from silence.
    reset();
}

// The audio thread's path (a new LF bias): the filter's own table, remade in place.
void SidechainFilter::updateTable() noexcept
{
    // Null for a fixed filter, whose fromRest stays on the shared table.
    if (ownTable != nullptr)
    {
        *ownTable = SegmentedSections::makeFromRest (highPass.a1, highPass.a2, lowPass);
        fromRest = ownTable.get();
    }
}

float SidechainFilter::effectiveLowPassCutoff() const noexcept
{
    return static_cast<float> (juce::jmin (static_cast<double> (lowPassCutoff), sampleRate * nyquistMargin));
}

void SidechainFilter::setCutoff (float hz) noexcept
{
    cutoff = hz;
    // Before prepare() the cut-off is only stored; prepare() applies it.
    if (prepared)
        updateHighPass();
}

void SidechainFilter::updateHighPass() noexcept
{
    const double f = juce::jmin (static_cast<double> (cutoff), sampleRate * nyquistMargin);
    // Only b0, a1 and a2 are read; the numerator's other terms come from the second difference.
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f, butterworthQ).coefficients);
    updateTable();
}

void SidechainFilter::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
}

// Whole segments of xa through a (pair false: b and xb unused), or through a and b, b's output to
// xb; returns the samples done. Built for AVX-512 and AVX2 as well.
template <bool pair>
VANTOREL_VECTOR_CLONES
int SidechainFilter::segments (SidechainFilter& a, float* xa, SidechainFilter* b, float* xb, int n) noexcept
{
    using namespace SegmentedSections;
    // With no table (not yet prepared), 0 is returned and process() filters every sample step by
    // step.
    if (n < length || a.fromRest == nullptr || (pair && b->fromRest == nullptr))
        return 0; // whole segments need a table (prepared); the step-by-step path does the rest
    // For a single filter both slots point to a; run() is then told 'shared' and reads only slot
    // 0.
    SidechainFilter* filters[2] = { &a, pair ? b : &a };
    // Only b0, a1 and a2 are carried over, because the DC-exact numerator reads only b0.
    auto plainHighPass = [] (const DcExactHighPass& h)
    {
        BiquadCoefficients<double> c;
        c.b0 = h.b0, c.a1 = h.a1, c.a2 = h.a2;
        return c;
    };
    const Sections sections[2] = { { plainHighPass (a.highPass), a.lowPass }, { plainHighPass (filters[1]->highPass), filters[1]->lowPass } };
    const FromRest* tables[2] = { a.fromRest, filters[1]->fromRest };
    History history[2];
    for (int c = 0; c < 2; ++c)
    {
        const auto& f = *filters[c];
        // The high-pass's outputs fill h1 and h2; the low-pass's fill y1 and y2.
        history[c] = { f.highPass.x1, f.highPass.x2, f.highPass.y1, f.highPass.y2, f.lowPass.y1, f.lowPass.y2 };
    }
    float* const x[2] = { xa, pair ? xb : nullptr };
    // For a pair, both signals read xa (sameInput). For a single filter, signal 1 is silent and
    // its outputs are dropped by the null x[1] below.
    const int done = run<true, ! pair, pair> (xa, pair ? xa : nullptr, 0, n, sections, tables, history,
                                        [&] (int c, Eight* rows, int count, int at)
                                        {
                                            if (x[c] == nullptr)
                                                return;
                                            for (int j = 0; j < count; ++j)
                                            {
                                                // Outputs are narrowed back to float and written in
                                                // place over xa, or into xb.
                                                const EightFloats narrow = __builtin_convertvector (rows[j], EightFloats);
                                                std::memcpy (x[c] + at + j * length, &narrow, sizeof narrow);
                                            }
                                        });
    for (int c = 0; c < (pair ? 2 : 1); ++c)
    {
        auto& f = *filters[c];
        const History& h = history[c];
        f.highPass.x1 = h.x1, f.highPass.x2 = h.x2, f.highPass.y1 = h.h1, f.highPass.y2 = h.h2;
        // The low-pass's inputs are the high-pass's outputs, so its x1 and x2 are h1 and h2.
        f.lowPass.x1 = h.h1, f.lowPass.x2 = h.h2, f.lowPass.y1 = h.y1, f.lowPass.y2 = h.y2;
    }
    return done;
}

void SidechainFilter::process (float* x, int n) noexcept
{
    const int done = segments<false> (*this, x, nullptr, nullptr, n);
    // Both stages are worked on as local copies and then written back.
    auto hp = highPass;
    auto lp = lowPass;
    for (int i = done; i < n; ++i)
        x[i] = static_cast<float> (lp.process (hp.process (static_cast<double> (x[i]))));
    highPass = hp;
    lowPass = lp;
}

// woven[2i] = woven[2i + 1] = x[i], widened; and back, narrowed, to two outputs. Built for AVX-512
// and AVX2 as well.
VANTOREL_VECTOR_CLONES
static void weave (const float* x, double* woven, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        woven[2 * i] = woven[2 * i + 1] = static_cast<double> (x[i]);
}

VANTOREL_VECTOR_CLONES
static void unweave (const double* woven, float* a, float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        a[i] = static_cast<float> (woven[2 * i]);
        b[i] = static_cast<float> (woven[2 * i + 1]);
    }
}

void SidechainFilter::processPair (SidechainFilter& fa, float* xa, SidechainFilter& fb, float* xb, int n) noexcept
{
    const int done = segments<true> (fa, xa, &fb, xb, n);
    // The step-by-step tail continues from the state segments() wrote back.
    xa += done, xb += done, n -= done;

    using Lanes = double __attribute__ ((vector_size (16)));
    auto pair = [] (double p, double q) { return Lanes { p, q }; };
    const auto& ha = fa.highPass;
    const auto& hb = fb.highPass;
    const auto& la = fa.lowPass;
    const auto& lb = fb.lowPass;
    // Lane 0 holds filter a's values and lane 1 holds filter b's.
    const Lanes hb0 = pair (ha.b0, hb.b0), ha1 = pair (ha.a1, hb.a1), ha2 = pair (ha.a2, hb.a2);
    const Lanes lb0 = pair (la.b0, lb.b0), lb1 = pair (la.b1, lb.b1), lb2 = pair (la.b2, lb.b2);
    const Lanes la1 = pair (la.a1, lb.a1), la2 = pair (la.a2, lb.a2);
    Lanes x1 = pair (ha.x1, hb.x1), x2 = pair (ha.x2, hb.x2), y1 = pair (ha.y1, hb.y1), y2 = pair (ha.y2, hb.y2);
    Lanes u1 = pair (la.x1, lb.x1), u2 = pair (la.x2, lb.x2), v1 = pair (la.y1, lb.y1), v2 = pair (la.y2, lb.y2);

    // A piece at a time, the signal is widened and doubled into pairs before the recursions and
    // the two outputs taken apart after them, in passes of their own: the loop that waits on each
    // sample does nothing else.
    constexpr int piece = 64;
    alignas (16) double woven[2 * piece];
    // The tail goes in pieces of up to 64; a tail of 100 samples is done as 64 and then 36.
    for (int start = 0; start < n; start += piece)
    {
        const int count = std::min (piece, n - start);
        weave (xa + start, woven, count);
        for (int i = 0; i < count; ++i)
        {
            Lanes x;
            std::memcpy (&x, woven + 2 * i, sizeof x);
            const Lanes h = DcExactHighPass::step (x, hb0, ha1, ha2, x1, x2, y1, y2);
            const Lanes y = DirectBiquad<double>::step (h, lb0, lb1, lb2, la1, la2, u1, u2, v1, v2);
            // Each output pair overwrites its input pair, ready for unweave().
            std::memcpy (woven + 2 * i, &y, sizeof y);
        }
        unweave (woven, xa + start, xb + start, count);
    }

    // Each lane's state goes back to its filter, so the next block continues from it.
    fa.highPass.x1 = x1[0], fb.highPass.x1 = x1[1];
    fa.highPass.x2 = x2[0], fb.highPass.x2 = x2[1];
    fa.highPass.y1 = y1[0], fb.highPass.y1 = y1[1];
    fa.highPass.y2 = y2[0], fb.highPass.y2 = y2[1];
    fa.lowPass.x1 = u1[0], fb.lowPass.x1 = u1[1];
    fa.lowPass.x2 = u2[0], fb.lowPass.x2 = u2[1];
    fa.lowPass.y1 = v1[0], fb.lowPass.y1 = v1[1];
    fa.lowPass.y2 = v2[0], fb.lowPass.y2 = v2[1];
}
