/*
 * Draws batch progress on stderr in one of two modes, chosen by whether stderr is a terminal. On a
 * terminal, show redraws a bar for each active file plus a total bar in place, first erasing the
 * lines it drew before. print erases those lines, writes its text and redraws them from the last
 * active list. Otherwise show prints each file's 25, 50 and 75 percent marks once, and fileDone
 * prints a line for each file.
 */
#include "BatchProgress.h"

#include <unistd.h>

namespace
{
juce::String bar (double fraction, int width)
{
    // Rounds to the nearest cell: a fraction of 0.5 over 30 cells fills 15.
    const int filled = juce::jlimit (0, width, (int) (fraction * width + 0.5));
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled) + "]";
}
} // namespace

BatchProgress::BatchProgress (bool q, int files)
    : quiet (q), terminal (isatty (STDERR_FILENO) != 0), total (files)
{
}

void BatchProgress::clear()
{
    if (! terminal || drawnLines == 0)
        return;
    for (int i = 0; i < drawnLines; ++i)
        std::fputs ("\x1b[1A\x1b[2K", stderr);
    std::fflush (stderr);
    drawnLines = 0;
}

void BatchProgress::print (std::FILE* stream, const juce::String& text)
{
    clear();
    // stdout is flushed first so text sent to the two streams appears in order.
    std::fflush (stdout);
    std::fputs (text.toRawUTF8(), stream);
    std::fflush (stream);
    show (lastActive);
}

void BatchProgress::fileDone (const juce::String& name, bool ok)
{
    ++finished;
    quartersShown.erase (name);
    if (! quiet && ! terminal)
        std::fprintf (stderr, "[%d/%d] %s %s\n", finished, total, name.toRawUTF8(), ok ? "done" : "failed");
}

void BatchProgress::show (const std::vector<std::pair<juce::String, double>>& active)
{
    lastActive = active;
    if (quiet)
        return;

    if (! terminal)
    {
        for (const auto& [name, fraction] : active)
        {
            // A fraction of 0.6 gives quarter 2, printed as 50% once; quarter 4 is left to
            // fileDone's line.
            const int quarter = (int) (fraction * 4.0);
            auto& shown = quartersShown[name];
            if (quarter > shown && quarter < 4)
                std::fprintf (stderr, "%s: %d%%\n", name.toRawUTF8(), quarter * 25);
            shown = std::max (shown, quarter);
        }
        return;
    }

    const auto now = juce::Time::currentTimeMillis();
    // Redraws at most every 100 ms, except when nothing is drawn yet.
    if (now - lastDraw < 100 && drawnLines > 0)
        return;
    lastDraw = now;
    clear();
    // Finished files count whole, active ones by their fraction: 3 done plus two halves of 10
    // files give 40%.
    double sum = finished;
    for (const auto& [name, fraction] : active)
    {
        std::fprintf (stderr, "  %s %3d%%  %s\n", bar (fraction, 30).toRawUTF8(), (int) (fraction * 100.0),
                      name.substring (0, 40).toRawUTF8());
        sum += fraction;
    }
    std::fprintf (stderr, "  %s %3d%%  %d of %d files\n", bar (sum / total, 30).toRawUTF8(), (int) (100.0 * sum / total), finished, total);
    drawnLines = (int) active.size() + 1;
    std::fflush (stderr);
}
