#include "HalfBandStage.h"
#include "VectorClones.h"
#include "VectorOps.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

HalfBandStage::Filter HalfBandStage::design (float transition, float attenuation)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, attenuation);
    const float* h = coefficients->getRawCoefficients();
    const int order = static_cast<int> (coefficients->getFilterOrder());

    Filter f;
    f.centre = order / 2;
    f.centreTap = h[f.centre];
    // The non-zero taps away from the centre sit at even indices (the centre is odd); h is
    // symmetric, so h[2j] multiplies both x[m - j] and x[m - (centre - j)].
    for (int j = 0; 2 * j < f.centre; ++j)
        f.pairTaps.push_back (h[2 * j]);
    return f;
}

// The designs are iterative (Remez) and the same for every instance: each is made once per process
// and copied from then on, so that loading and preparing another instance costs next to nothing.
HalfBandStage::Filter HalfBandStage::designOnce (float transition, float attenuation)
{
    static std::mutex lock;
    static std::map<std::pair<float, float>, Filter> designs;
    const std::scoped_lock guard (lock);
    const auto key = std::make_pair (transition, attenuation);
    auto found = designs.find (key);
    if (found == designs.end())
        found = designs.emplace (key, design (transition, attenuation)).first;
    return found->second;
}

using Eight = float __attribute__ ((vector_size (32), aligned (4)));
using Sixteen = float __attribute__ ((vector_size (64), aligned (4)));

// The vector 'by' samples (0 or 8) after the start of 'lower', where 'upper' follows it.
inline Eight after (Eight lower, Eight upper, int by) noexcept { return by == 0 ? lower : upper; }
[[gnu::always_inline]] inline Sixteen after (Sixteen lower, Sixteen upper, int) noexcept
{
    return __builtin_shufflevector (lower, upper, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23);
}

// out[m] = start[m] + sum_j taps[j] (x[m - j] + x[m - (c - j)]) for m in [0, n); 'start' may be
// null (zero). Four vectors of outputs at a time are kept in registers across all the taps. The
// taps are taken eight apart (j = 0, 8, 16, .., then 1, 9, .., and so on): from one such tap to the
// next the four vectors each side need move by eight samples, so each is the next (or, at sixteen
// lanes, the halves of two) of those held and one new vector is loaded a side instead of four: a
// filter costs about half as much. Every output's sum is formed in this same order, wherever it
// falls in a block and at either width, so the result does not depend on how the audio is cut
// into blocks or on the machine. Returns where it stopped: the outputs from there on (short of a
// whole group) are the caller's.
template <typename V>
[[gnu::always_inline]] inline int pairSumsIn (const float* x, const float* taps, int pairs, int c, const float* start, float* out,
                                              int n) noexcept
{
    constexpr int width = static_cast<int> (sizeof (V) / sizeof (float)), apart = 8, group = 4 * width;
    auto load = [] (const float* p)
    {
        V v;
        std::memcpy (&v, p, sizeof v);
        return v;
    };
    int m = 0;
    for (; m + group <= n; m += group)
    {
        V acc[4];
        for (int k = 0; k < 4; ++k)
            acc[k] = start != nullptr ? load (start + m + k * width) : V {};
        for (int r = 0; r < apart && r < pairs; ++r)
        {
            V a[4], b[4];
            for (int k = 0; k < 4; ++k)
            {
                a[k] = load (x + m - r + k * width);
                b[k] = load (x + m - (c - r) + k * width);
            }
            for (int j = r;;)
            {
                const float g = taps[j];
                for (int k = 0; k < 4; ++k)
                    acc[k] += g * (a[k] + b[k]);
                j += apart;
                if (j >= pairs)
                    break;
                // a[k] moves eight samples back, b[k] eight forward.
                a[3] = after (a[2], a[3], width - apart);
                a[2] = after (a[1], a[2], width - apart);
                a[1] = after (a[0], a[1], width - apart);
                a[0] = load (x + m - j);
                b[0] = after (b[0], b[1], apart);
                b[1] = after (b[1], b[2], apart);
                b[2] = after (b[2], b[3], apart);
                b[3] = load (x + m - (c - j) + 3 * width);
            }
        }
        std::memcpy (out + m, acc, sizeof acc);
    }
    return m;
}

// Eight lanes, built for AVX-512, AVX2 (no FMA, so the same arithmetic) and the baseline; the
// outputs short of a group one by one, in the same order of taps.
VANTOREL_VECTOR_CLONES
static void pairSumsNarrow (const float* x, const float* taps, int pairs, int c, const float* start, float* out, int n) noexcept
{
    for (int m = pairSumsIn<Eight> (x, taps, pairs, c, start, out, n); m < n; ++m)
    {
        float sum = start != nullptr ? start[m] : 0.0f;
        for (int r = 0; r < 8; ++r)
            for (int j = r; j < pairs; j += 8)
                sum += taps[j] * (x[m - j] + x[m - (c - j)]);
        out[m] = sum;
    }
}

#if VANTOREL_WIDE_VECTORS
// Sixteen lanes, on machines with AVX-512: bit for bit what pairSumsNarrow gives.
__attribute__ ((target ("avx512f")))
static void pairSumsWide (const float* x, const float* taps, int pairs, int c, const float* start, float* out, int n) noexcept
{
    const int m = pairSumsIn<Sixteen> (x, taps, pairs, c, start, out, n);
    if (m < n)
        pairSumsNarrow (x + m, taps, pairs, c, start != nullptr ? start + m : nullptr, out + m, n - m);
}
#endif

static void pairSums (const float* x, const float* taps, int pairs, int c, const float* start, float* out, int n) noexcept
{
   #if VANTOREL_WIDE_VECTORS
    if (VectorClones::wideVectors)
        return pairSumsWide (x, taps, pairs, c, start, out, n);
   #endif
    pairSumsNarrow (x, taps, pairs, c, start, out, n);
}

// The two phases of a stage's samples woven together and taken apart, in loops built for AVX2
// as well: y[2m] = even[m], y[2m + 1] = scale x[m].
VANTOREL_VECTOR_CLONES
static void interleave (const float* even, const float* x, float scale, float* y, int n) noexcept
{
   #pragma omp simd
    for (int m = 0; m < n; ++m)
    {
        y[2 * m] = even[m];
        y[2 * m + 1] = scale * x[m];
    }
}

// even[m] = x[2m + first], odd[m] = x[2m + 1 - first].
VANTOREL_VECTOR_CLONES
static void deinterleave (const float* x, int first, float* even, float* odd, int n) noexcept
{
    const float* a = x + first;
    const float* b = x + 1 - first;
   #pragma omp simd
    for (int m = 0; m < n; ++m)
    {
        even[m] = a[2 * m];
        odd[m] = b[2 * m];
    }
}

HalfBandStage::HalfBandStage (float transitionUp, float attenuationUp, float transitionDown, float attenuationDown)
    : upFilter (designOnce (transitionUp, attenuationUp)),
      downFilter (designOnce (transitionDown, attenuationDown)),
      centreUp (upFilter.centre),
      centreDown (downFilter.centre)
{
    for (const float tap : upFilter.pairTaps)
        upTaps.push_back (2.0f * tap); // zero-stuffing halves the level: the taps restore it
}

void HalfBandStage::prepare (int maximumInputSamples, int numChannels)
{
    maximumInput = std::clamp (maximumInputSamples, 1, pieceLength);
    const auto channels = static_cast<size_t> (std::max (1, numChannels));
    upHistory.assign (channels, std::vector<float> ((size_t) (centreUp + maximumInput), 0.0f));
    downEvenHistory.assign (channels, std::vector<float> ((size_t) (evenHistory() + maximumInput), 0.0f));
    downOddHistory.assign (channels, std::vector<float> ((size_t) (oddHistory() + maximumInput), 0.0f));
    scratchEven.assign ((size_t) maximumInput, 0.0f);
    scratchOdd.assign ((size_t) maximumInput, 0.0f);
}

void HalfBandStage::reset() noexcept
{
    for (auto* histories : { &upHistory, &downEvenHistory, &downOddHistory })
        for (auto& h : *histories)
            std::fill (h.begin(), h.end(), 0.0f);
}

// Blocks are filtered in pieces of at most pieceLength input samples: the histories and scratch
// stay small (and in cache) whatever the host's block size, and the output is the same.
void HalfBandStage::up (const float* input, float* output, int n, int channel) noexcept
{
    for (int done = 0; done < n;)
    {
        const int piece = std::min (n - done, maximumInput);
        upPiece (input + done, output + 2 * done, piece, channel);
        done += piece;
    }
}

void HalfBandStage::down (const float* input, float* output, int n, int channel) noexcept
{
    for (int done = 0; done < n;)
    {
        const int piece = std::min (n - done, maximumInput);
        downPiece (input + 2 * done, output + done, piece, channel);
        done += piece;
    }
}

void HalfBandStage::upPiece (const float* input, float* output, int n, int channel) noexcept
{
    // Zero-stuffing doubles the rate; the filter's gain of 2 restores the level:
    //   y[2m]     = 2 sum_j h[2j] (x[m - j] + x[m - (c - j)])
    //   y[2m + 1] = 2 h[c] x[m - (c - 1) / 2]
    const int c = centreUp;
    float* hist = upHistory[(size_t) channel].data();
    std::memcpy (hist + c, input, sizeof (float) * (size_t) n);
    const float* x = hist + c; // x[-c .. n)

    float* even = scratchEven.data();
    pairSums (x, upTaps.data(), static_cast<int> (upTaps.size()), c, nullptr, even, n);

    interleave (even, x - (c - 1) / 2, 2.0f * upFilter.centreTap, output, n);

    std::memmove (hist, hist + n, sizeof (float) * (size_t) c);
}

void HalfBandStage::downPiece (const float* input, float* output, int n, int channel) noexcept
{
    //   z[m] = sum_j h[2j] (e[m - j] + e[m - (c - j)]) + h[c] o[m - (c + 1) / 2]
    // with e and o the even and odd samples of the input delayed by inputDelay: for an even delay
    // 2q each is its own phase q samples late; for an odd one 2q + 1 the phases trade places (the
    // even samples are the odd ones q + 1 late, the odd ones the even ones q late).
    const int c = centreDown;
    const int oddDelay = (c + 1) / 2;
    const bool swapped = (inputDelay & 1) != 0;
    const int evenKept = evenHistory(), oddKept = oddHistory();
    float* evenHist = downEvenHistory[(size_t) channel].data();
    float* oddHist = downOddHistory[(size_t) channel].data();
    deinterleave (input, swapped ? 1 : 0, evenHist + evenKept, oddHist + oddKept, n);
    const float* e = evenHist + c;
    const float* o = oddHist + oddDelay;

    float* centreTerms = scratchOdd.data();
    VectorOps::copyWithMultiply (centreTerms, o - oddDelay, downFilter.centreTap, n);
    pairSums (e, downFilter.pairTaps.data(), static_cast<int> (downFilter.pairTaps.size()), c, centreTerms, output, n);

    std::memmove (evenHist, evenHist + n, sizeof (float) * (size_t) evenKept);
    std::memmove (oddHist, oddHist + n, sizeof (float) * (size_t) oddKept);
}
