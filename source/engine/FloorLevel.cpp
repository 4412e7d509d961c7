#include "FloorLevel.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>

void FloorLevel::prepare (double sampleRate)
{
    groups = std::max (1, static_cast<int> (std::lround (sampleRate * windowMs * 0.001 / group)));
    ring.assign ((size_t) groups, 0.0f);
    inverseWindow = 1.0 / (static_cast<double> (groups) * group);
    reset();
}

void FloorLevel::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    next = nonZero = filled = 0;
    sum = 0.0;
    before = latest = 0.0f;
}

namespace
{
// One fixed order of adding a group's squares (of its samples, or squares already taken): pairs,
// then pairs of pairs.
inline float groupSum (const float* values, bool squareThem = false) noexcept
{
    float s[FloorLevel::group / 2];
    for (int k = 0; k < FloorLevel::group / 2; ++k)
        s[k] = squareThem ? values[2 * k] * values[2 * k] + values[2 * k + 1] * values[2 * k + 1] : values[2 * k] + values[2 * k + 1];
    for (int width = FloorLevel::group / 4; width >= 1; width /= 2)
        for (int k = 0; k < width; ++k)
            s[k] = s[2 * k] + s[2 * k + 1];
    return s[0];
}
} // namespace

void FloorLevel::closeGroup (float sumOfSquares) noexcept
{
    const float leaving = ring[(size_t) next];
    nonZero += static_cast<int> (sumOfSquares > 0.0f) - static_cast<int> (leaving > 0.0f);
    sum = nonZero > 0 ? std::max (sum - static_cast<double> (leaving) + static_cast<double> (sumOfSquares), 0.0) : 0.0;
    ring[(size_t) next] = sumOfSquares;
    if (++next == groups)
        next = 0;
    before = latest;
    latest = std::sqrt (static_cast<float> (sum * inverseWindow));
}

// A run of whole groups: each group's sum of squares, in the one fixed order, and its samples'
// levels joined from 'from' to the levels the groups before them close on. Here the groups are
// independent of one another, so the sums run side by side; the window then takes them in turn.
VANTOREL_VECTOR_CLONES
static void groupSums (const float* __restrict x, float* __restrict sums, int groups) noexcept
{
    for (int g = 0; g < groups; ++g)
        sums[g] = groupSum (x + g * FloorLevel::group, true);
}

VANTOREL_VECTOR_CLONES
static void joinLevels (const float* __restrict groupLevels, float from, float* __restrict levels, int groups) noexcept
{
    constexpr float step = 1.0f / FloorLevel::group;
    for (int g = 0; g < groups; ++g)
    {
        const float to = groupLevels[g];
        for (int k = 0; k < FloorLevel::group; ++k)
            levels[g * FloorLevel::group + k] = from + (to - from) * (static_cast<float> (k + 1) * step);
        from = to;
    }
}

void FloorLevel::process (const float* x, float* levels, int n) noexcept
{
    constexpr float step = 1.0f / group;
    for (int i = 0; i < n;)
    {
        if (filled == 0 && n - i >= group)
        {
            // Whole groups, up to a stack's worth at a time (most of the block): each sample's
            // level comes from the two groups before its own.
            constexpr int most = 64;
            const int count = std::min (most, (n - i) / group);
            float sums[most], joined[most];
            groupSums (x + i, sums, count);
            joined[0] = latest;
            const float from = before;
            for (int g = 0; g < count; ++g)
            {
                closeGroup (sums[g]);
                if (g + 1 < count)
                    joined[g + 1] = latest;
            }
            joinLevels (joined, from, levels + i, count);
            i += count * group;
            continue;
        }

        // The samples up to the end of the group being filled: each joined from the level before
        // the last group to the last group's, by its place in its own group.
        const int run = std::min (n - i, group - filled);
        float squares[group];
        for (int k = 0; k < run; ++k)
        {
            const float v = x[i + k];
            squares[k] = v * v;
        }
        const float from = before, to = latest;
        for (int k = 0; k < run; ++k)
            levels[i + k] = from + (to - from) * (static_cast<float> (filled + k + 1) * step);
        std::copy (squares, squares + run, pending + filled);
        filled += run;
        i += run;
        if (filled == group)
        {
            closeGroup (groupSum (pending));
            filled = 0;
        }
    }
}
