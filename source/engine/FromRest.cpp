#include "FromRest.h"

#include <array>
#include <deque>
#include <mutex>
#include <utility>

SegmentedSections::FromRest SegmentedSections::makeFromRest (double a1, double a2, const BiquadCoefficients<double>& second) noexcept
{
    // The sections run from each unit history in turn, on silence: the response is linear in it.
    // Every entry comes from running them, none from multiplying entries, whose roundings the
    // segments would repeat piece after piece.
    FromRest table {};
    const auto& s = second;
    for (int i = 0; i < 4; ++i)
    {
        double h[2] {}, y[2] {}; // the last two outputs of each section, newest first
        if (i == 0)
            h[0] = h[1] = 1.0;
        else if (i == 1)
            h[1] = -1.0;
        else
            y[i - 2] = 1.0;
        table.acrossByLane[i][i][0] = 1.0;
        for (int k = 0; k < length * lanes; ++k)
        {
            const double hk = -a2 * h[1] - a1 * h[0];
            const double yk = ((s.b0 * hk + s.b1 * h[0] + s.b2 * h[1]) - s.a2 * y[1]) - s.a1 * y[0];
            h[1] = h[0], h[0] = hk, y[1] = y[0], y[0] = yk;
            if (k < length)
                table.output[k][i] = yk;
            if ((k + 1) % length == 0)
            {
                const int j = (k + 1) / length;
                const double after[4] = { h[0], h[0] - h[1], y[0], y[1] };
                for (int r = 0; r < 4; ++r)
                    (j < lanes ? table.acrossByLane[r][i][j] : table.acrossAll[r][i]) = after[r];
            }
        }
    }
    return table;
}

const SegmentedSections::FromRest& SegmentedSections::sharedFromRest (double a1, double a2, const BiquadCoefficients<double>& second)
{
    using Key = std::array<double, 7>;
    static std::mutex lock;
    static std::deque<std::pair<Key, FromRest>> tables; // a deque: what it holds never moves
    const Key key { a1, a2, second.b0, second.b1, second.b2, second.a1, second.a2 };
    const std::scoped_lock hold (lock);
    for (const auto& [k, table] : tables)
        if (k == key)
            return table;
    return tables.emplace_back (key, makeFromRest (a1, a2, second)).second;
}
