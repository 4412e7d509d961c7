#include "engine/PeakWindow.h"
#include "engine/GainComputer.h"
#include "engine/UpwardEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// The window's maximum against a plain re-scan, over random data, lengths and block splits (a
// block boundary must not lose what the window holds): never under the maximum of the last
// 'length' samples, never over that of the last length + 62 (two 32-sample pieces).
TEST (PeakWindow, HoldsEverySampleOfTheWindowAndLittleMore)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    for (int length : { 1, 2, 3, 17, 256, 961 })
    {
        PeakWindow w;
        w.prepare (1000);
        w.setLength (length);
        std::vector<float> x (5000);
        for (auto& v : x)
            v = value (random) * value (random);
        std::vector<float> y (x.size());
        for (size_t start = 0; start < x.size();)
        {
            const int n = std::min<int> ((int) x.size() - (int) start, 1 + (int) (random() % 700));
            w.process (x.data() + start, y.data() + start, n);
            start += (size_t) n;
        }
        for (size_t i = 0; i < x.size(); ++i)
        {
            auto maxOver = [&] (int samples)
            {
                const size_t first = i + 1 >= (size_t) samples ? i + 1 - (size_t) samples : 0;
                return *std::max_element (x.begin() + (long) first, x.begin() + (long) i + 1);
            };
            ASSERT_GE (y[i], maxOver (length)) << length << " at " << i;
            ASSERT_LE (y[i], maxOver (length + 2 * PeakWindow::piece - 2)) << length << " at " << i;
        }
    }
}

namespace
{
GainBallistics::Timing timing()
{
    GainBallistics b;
    b.prepare (48000.0);
    b.setTimes (1.0f, 144.0f, 0.0f);
    return b.timing();
}
} // namespace

// Below the floor nothing is lifted, however large the curve's boost.
TEST (UpwardEnvelope, NothingBelowTheFloorIsLifted)
{
    const auto t = timing();
    UpwardEnvelope e;
    std::vector<float> g (48000, 8.0f), caps (48000, 1.0f), ceilings (48000, 1000.0f); // caps of 1: at or below the floor
    e.process (g.data(), caps.data(), ceilings.data(), (int) g.size(), t);
    EXPECT_EQ (*std::max_element (g.begin(), g.end()), 1.0f);
}

// A ceiling under the boost takes it down at once, within the sample; the boost then waits for
// the hold and comes back at the release's pace.
TEST (UpwardEnvelope, ACeilingWithdrawsTheBoostAtOnce)
{
    auto t = timing();
    t.holdSamples = 100;
    UpwardEnvelope e;
    const int n = 96000, at = 48000;
    std::vector<float> g (n, 4.0f), caps (n, 1000.0f), ceilings (n, 1000.0f);
    ceilings[(size_t) at] = 1.0f;
    e.process (g.data(), caps.data(), ceilings.data(), n, t);
    EXPECT_GT (g[(size_t) at - 1], 3.9f);
    EXPECT_EQ (g[(size_t) at], 1.0f);
    EXPECT_EQ (g[(size_t) at + 100], 1.0f) << "held";
    EXPECT_GT (g[(size_t) at + 101], 1.0f) << "then released";
    EXPECT_LT (g[(size_t) at + 2000], 3.0f) << "at the release's pace, not the attack's";
}

// A note after a gap finds its boost at once: the boost stood still while the gate was shut, and
// the gate opens at the attack's pace.
TEST (UpwardEnvelope, TheNoteAfterAGapIsLiftedFromItsStart)
{
    const auto t = timing();
    UpwardEnvelope e;
    const int note = 24000, gap = 7200;
    std::vector<float> g, caps;
    for (int k = 0; k < 3; ++k)
    {
        g.insert (g.end(), (size_t) note, 4.0f);
        caps.insert (caps.end(), (size_t) note, 1000.0f);
        g.insert (g.end(), (size_t) gap, 30.0f);
        caps.insert (caps.end(), (size_t) gap, 1.0f);
    }
    std::vector<float> ceilings (g.size(), 1000.0f);
    e.process (g.data(), caps.data(), ceilings.data(), (int) g.size(), t);
    const size_t second = (size_t) (note + gap);
    EXPECT_NEAR (g[second + 480], 4.0f, 0.2f) << "10 ms into the second note";
    EXPECT_LT (*std::max_element (g.begin() + note, g.begin() + (long) second), 4.0f) << "the gap does not swell";
}

// Both envelopes in one pass are, sample for sample, what each is when run alone, with and without
// hold, across block splits (each block starts from the state the last one left).
TEST (UpwardEnvelope, AlongsideTheDownwardEnvelopeIsBitIdenticalToEachAlone)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const float holdMs : { 0.0f, 4.1f })
    {
        GainBallistics together, alone;
        for (auto* b : { &together, &alone })
        {
            b->prepare (48000.0);
            b->setTimes (1.0f, 80.0f, 1.0f + holdMs);
        }
        UpwardEnvelope upTogether, upAlone;
        upTogether.reset();
        upAlone.reset();
        for (int block = 0; block < 40; ++block)
        {
            const int n = 1 + (int) (random() % 600);
            std::vector<float> down ((size_t) n), up ((size_t) n), ceilings ((size_t) n), caps ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                down[(size_t) i] = block % 3 == 0 ? 1.0f : 0.2f + 0.8f * unit (random);
                up[(size_t) i] = 1.0f + 7.0f * unit (random);
                ceilings[(size_t) i] = 1.0f + 10.0f * unit (random);
                caps[(size_t) i] = unit (random) < 0.3f ? 1.0f : 1.0f + 6.0f * unit (random); // 1: the gate shut
            }
            auto downAlone = down, upAloneGains = up;
            upTogether.processAlongside (together, down.data(), up.data(), caps.data(), ceilings.data(), n);
            alone.process (downAlone.data(), n);
            upAlone.process (upAloneGains.data(), caps.data(), ceilings.data(), n, alone.timing());
            ASSERT_EQ (down, downAlone) << "block " << block;
            ASSERT_EQ (up, upAloneGains) << "block " << block;
        }
    }
}
