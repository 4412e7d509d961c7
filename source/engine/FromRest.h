#pragma once

#include "Biquad.h"

// The table SegmentedSections.h works from, apart from its vector code so that holders of the
// table (the meters, the side-chain filter) include no vector types.
namespace SegmentedSections
{
constexpr int lanes = 8;  // segments side by side
constexpr int length = 8; // samples in a segment (the segments are transposed as a square)

// How the two sections, from a given history of their outputs and silence in, go on: the second
// section's output at each of the next eight samples, and the history after j segments, as
// weights on that history (high-pass y1 and y1 - y2, second section y1 and y2). Made whenever the
// coefficients change.
struct FromRest
{
    double output[length][4];
    alignas (64) double acrossByLane[4][4][lanes]; // after j = 0 .. 7 segments, one j to a lane
    double acrossAll[4][4];                         // after all eight
    double across (int j, int i, int m) const noexcept { return j < lanes ? acrossByLane[i][m][j] : acrossAll[i][m]; }
};
// From the high-pass's feedback coefficients and the second section.
FromRest makeFromRest (double highPassA1, double highPassA2, const BiquadCoefficients<double>& second) noexcept;
// The same, made on first use and then shared by every holder in the process with the same
// coefficients (a fixed filter at a sample rate: dozens of instances, one table). It never moves
// or changes. For prepare(), not the audio thread: it may take a lock.
const FromRest& sharedFromRest (double highPassA1, double highPassA2, const BiquadCoefficients<double>& second);
} // namespace SegmentedSections
