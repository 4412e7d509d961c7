/*
 * Picks the time-axis marks for a picture. marks tries each step from the finest, lays marks at
 * its multiples across the length and labels them, and returns the first set whose neighbouring
 * labels keep the gap.
 */
#include "TimeAxis.h"

#include <cmath>

namespace TimeAxis
{
namespace
{
juce::String label (double t, double step, double seconds)
{
    if (seconds < 120.0)
    {
        // For example, a step of 0.05 gives two decimals, as in "0.15 s".
        const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
        return juce::String (t, decimals) + " s";
    }
    // For example, 270 gives "4:30", and 3720 with a length of an hour or more gives "1:02:00".
    const auto whole = (long long) std::llround (t);
    const auto m = juce::String ((whole / 60) % 60), s = juce::String (whole % 60).paddedLeft ('0', 2);
    return seconds >= 3600.0 ? juce::String (whole / 3600) + ":" + m.paddedLeft ('0', 2) + ":" + s : m + ":" + s;
}
} // namespace

std::vector<Mark> marks (double seconds, float width, const juce::Font& font)
{
    static const double steps[] = { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30,
                                    60, 120, 300, 600, 900, 1800, 3600, 7200, 14400, 28800, 86400 };
    std::vector<Mark> result;
    // The negated test also rejects NaN.
    if (! (seconds > 0.0) || width <= 0.0f)
        return result;
    for (double step : steps)
    {
        // Steps of whole seconds once the labels are minutes.
        if (seconds >= 120.0 && step < 1.0)
            continue;
        result.clear();
        // The small tolerance keeps a final mark that lands on the length itself, such as 3 × 0.1
        // for 0.3 s.
        for (int k = 0; (double) k * step <= seconds * (1.0 + 1.0e-9); ++k)
        {
            const double t = (double) k * step;
            result.push_back ({ t, width * (float) (t / seconds), label (t, step, seconds) });
        }
        bool apart = true;
        for (size_t i = 1; i < result.size() && apart; ++i)
        {
            // Labels are centred on their marks, so each of two neighbours takes half its width.
            const float half = (juce::GlyphArrangement::getStringWidth (font, result[i - 1].label)
                                + juce::GlyphArrangement::getStringWidth (font, result[i].label)) / 2.0f;
            apart = result[i].x - result[i - 1].x >= half + gap;
        }
        if (apart)
            return result;
    }
    // If even the largest step crowds, only the mark at 0 is left.
    return { { 0.0, 0.0f, label (0.0, 1.0, seconds) } };
}
} // namespace TimeAxis
