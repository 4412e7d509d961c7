#pragma once

#include "Biquad.h"

// The loudness meters' K-weighting (a high-pass and a shelf, per channel) over a run of samples,
// returning only what a block mean needs: per channel, the sum of the squared outputs and the sum
// of each weighted by its position in the run (1, 2, ..).
//
// Both channels and two samples go through each section in one step (PairedSection.h): half the
// wait per sample of running the samples one by one. The sums agree with sample-by-sample
// filtering to rounding (double precision).
namespace KWeighting
{
struct Channels
{
    DirectBiquad<double>* highPass; // [2], coefficients and state, left and right
    DirectBiquad<double>* shelf;    // [2]
};

// Samples [start, start + count) of x0 and x1 (x1 null: a silent second channel). The squares are
// scaled by 'scale'. Writes sum[2] and weighted[2]; the sections' state moves on by 'count'.
// Float samples that are not finite count as silence (the recursion would keep them for ever).
void energies (const float* x0, const float* x1, int start, int count, Channels, double scale, double* sum,
               double* weighted) noexcept;
void energies (const double* x0, const double* x1, int start, int count, Channels, double scale, double* sum,
               double* weighted) noexcept;
} // namespace KWeighting
