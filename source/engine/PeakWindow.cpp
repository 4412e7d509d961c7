#include "PeakWindow.h"

#include <algorithm>

void PeakWindow::prepare (int maximumLength)
{
    int size = 1;
    while (size < maximumLength + 2) // room for a full window and the newest value
        size *= 2;
    values.assign ((size_t) size, 0.0f);
    times.assign ((size_t) size, 0);
    mask = size - 1;
    length = std::clamp (length, 1, mask);
    reset();
}

void PeakWindow::setLength (int samples) noexcept
{
    length = std::clamp (samples, 1, std::max (1, mask));
}

void PeakWindow::reset() noexcept
{
    head = 0;
    count = 0;
    now = 0;
}

void PeakWindow::process (const float* in, float* out, int n) noexcept
{
    if (values.empty())
    {
        std::copy (in, in + n, out);
        return;
    }

    for (int i = 0; i < n; ++i, ++now)
    {
        const float x = in[i];
        // Values no larger than the newest can never be the maximum again.
        while (count > 0 && values[(size_t) ((head + count - 1) & mask)] <= x)
            --count;
        const int slot = (head + count) & mask;
        values[(size_t) slot] = x;
        times[(size_t) slot] = now;
        ++count;
        // The oldest leaves once it is out of the window.
        while (times[(size_t) head] <= now - length)
        {
            head = (head + 1) & mask;
            --count;
        }
        out[i] = values[(size_t) head];
    }
}
