#pragma once

#include "Biquad.h"
#include "FromRest.h"

// The loudness meters' K-weighting (a high-pass and a shelf, per channel) over a run of samples,
// giving what the meters need: the squares of its outputs.
//
// Whole segments of eight samples are filtered side by side (SegmentedSections.h); what remains,
// both channels and two samples through each section in one step (PairedSection.h). Both agree
// with sample-by-sample filtering to rounding: a relative 1e-10 of full scale and 1e-12.
namespace KWeighting
{
using FromRest = SegmentedSections::FromRest; // SegmentedSections::makeFromRest or sharedFromRest

struct Channels
{
    DirectBiquad<double>* highPass; // [2], coefficients and state, left and right
    DirectBiquad<double>* shelf;    // [2]
    // Made from these coefficients (the same for both channels): runs of eight samples or more go
    // through eight segments side by side (SegmentedSections.h). Null: two samples a step only.
    const FromRest* fromRest = nullptr;
};

// The K-weighted samples [start, start + count) of x0 and x1 (x1 null: a silent second channel),
// squared and scaled by 'scale', into out0[count] and out1[count]; the sections' state moves on by
// 'count'. Float samples that are not finite count as silence (the recursion would keep them for ever).
void squares (const float* x0, const float* x1, int start, int count, Channels, double scale, double* out0,
              double* out1) noexcept;
void squares (const double* x0, const double* x1, int start, int count, Channels, double scale, double* out0,
              double* out1) noexcept;
// Of squares[0] and squares[1], n values each: per channel the sum, and the sum of each weighted by
// its position (1, 2, ..).
void sums (const double* const* squares, int n, double* sum, double* weighted) noexcept;
} // namespace KWeighting
