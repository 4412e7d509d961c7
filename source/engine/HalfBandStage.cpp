#include "HalfBandStage.h"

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

HalfBandStage::HalfBandStage (float transitionUp, float attenuationUp, float transitionDown, float attenuationDown)
    : upFilter (designOnce (transitionUp, attenuationUp)),
      downFilter (designOnce (transitionDown, attenuationDown)),
      centreUp (upFilter.centre),
      centreDown (downFilter.centre)
{
}

void HalfBandStage::prepare (int maximumInputSamples, int numChannels)
{
    maximumInput = std::max (1, maximumInputSamples);
    const auto channels = static_cast<size_t> (std::max (1, numChannels));
    upHistory.assign (channels, std::vector<float> ((size_t) (centreUp + maximumInput), 0.0f));
    downEvenHistory.assign (channels, std::vector<float> ((size_t) (centreDown + maximumInput), 0.0f));
    const int oddDelay = (centreDown + 1) / 2;
    downOddHistory.assign (channels, std::vector<float> ((size_t) (oddDelay + maximumInput), 0.0f));
    scratchEven.assign ((size_t) maximumInput, 0.0f);
    scratchOdd.assign ((size_t) maximumInput, 0.0f);
}

void HalfBandStage::reset() noexcept
{
    for (auto* histories : { &upHistory, &downEvenHistory, &downOddHistory })
        for (auto& h : *histories)
            std::fill (h.begin(), h.end(), 0.0f);
}

void HalfBandStage::up (const float* input, float* output, int n, int channel) noexcept
{
    // Zero-stuffing doubles the rate; the filter's gain of 2 restores the level:
    //   y[2m]     = 2 sum_j h[2j] (x[m - j] + x[m - (c - j)])
    //   y[2m + 1] = 2 h[c] x[m - (c - 1) / 2]
    const int c = centreUp;
    float* hist = upHistory[(size_t) channel].data();
    std::memcpy (hist + c, input, sizeof (float) * (size_t) n);
    const float* x = hist + c; // x[-c .. n)

    float* even = scratchEven.data();
    std::fill (even, even + n, 0.0f);
    const int pairs = static_cast<int> (upFilter.pairTaps.size());
    for (int j = 0; j < pairs; ++j)
    {
        const float g = 2.0f * upFilter.pairTaps[(size_t) j];
        const float* a = x - j;
        const float* b = x - (c - j);
        for (int m = 0; m < n; ++m)
            even[m] += g * (a[m] + b[m]);
    }

    const float centre = 2.0f * upFilter.centreTap;
    const float* delayed = x - (c - 1) / 2;
    for (int m = 0; m < n; ++m)
    {
        output[2 * m] = even[m];
        output[2 * m + 1] = centre * delayed[m];
    }

    std::memmove (hist, hist + n, sizeof (float) * (size_t) c);
}

void HalfBandStage::down (const float* input, float* output, int n, int channel) noexcept
{
    //   z[m] = sum_j h[2j] (e[m - j] + e[m - (c - j)]) + h[c] o[m - (c + 1) / 2]
    // with e and o the even and odd input samples.
    const int c = centreDown;
    const int oddDelay = (c + 1) / 2;
    float* evenHist = downEvenHistory[(size_t) channel].data();
    float* oddHist = downOddHistory[(size_t) channel].data();
    for (int m = 0; m < n; ++m)
    {
        evenHist[c + m] = input[2 * m];
        oddHist[oddDelay + m] = input[2 * m + 1];
    }
    const float* e = evenHist + c;
    const float* o = oddHist + oddDelay;

    const float centre = downFilter.centreTap;
    for (int m = 0; m < n; ++m)
        output[m] = centre * o[m - oddDelay];

    const int pairs = static_cast<int> (downFilter.pairTaps.size());
    for (int j = 0; j < pairs; ++j)
    {
        const float g = downFilter.pairTaps[(size_t) j];
        const float* a = e - j;
        const float* b = e - (c - j);
        for (int m = 0; m < n; ++m)
            output[m] += g * (a[m] + b[m]);
    }

    std::memmove (evenHist, evenHist + n, sizeof (float) * (size_t) c);
    std::memmove (oddHist, oddHist + n, sizeof (float) * (size_t) oddDelay);
}
