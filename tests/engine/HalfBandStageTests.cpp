#include "engine/HalfBandStage.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Each stage against the plain convolution with the whole FIR (in double): up-sampling is the
// zero-stuffed input through 2 h, down-sampling every other output of the input through h. The
// polyphase kernel sums the same products in its own order, so the two agree to float rounding;
// any tap misplaced would be off by orders of magnitude more.
namespace
{
struct Design
{
    float transitionUp, attenuationUp, transitionDown, attenuationDown;
};

// The widest and the narrowest of the oversampler's stages.
constexpr Design designs[] = { { 0.05f, -90.0f, 0.06f, -75.0f }, { 0.10f, -70.0f, 0.12f, -55.0f } };

std::vector<double> taps (float transition, float attenuation)
{
    const auto c = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, attenuation);
    const float* h = c->getRawCoefficients();
    return std::vector<double> (h, h + c->getFilterOrder() + 1);
}

std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = u (rng);
    return x;
}

// Runs the whole signal through a fresh stage in blocks of 'block' input samples.
std::vector<float> run (const Design& d, bool up, const std::vector<float>& x, int block)
{
    HalfBandStage stage (d.transitionUp, d.attenuationUp, d.transitionDown, d.attenuationDown);
    stage.prepare (256, 1);
    const int n = (int) x.size() / (up ? 1 : 2);
    std::vector<float> y ((size_t) (up ? 2 * n : n));
    for (int done = 0; done < n; done += block)
    {
        const int length = std::min (block, n - done);
        if (up)
            stage.up (x.data() + done, y.data() + 2 * done, length, 0);
        else
            stage.down (x.data() + 2 * done, y.data() + done, length, 0);
    }
    return y;
}
} // namespace

TEST (HalfBandStage, MatchesTheDirectConvolution)
{
    for (const auto& d : designs)
    {
        const auto hUp = taps (d.transitionUp, d.attenuationUp), hDown = taps (d.transitionDown, d.attenuationDown);
        const auto x = noise (2048, 7);

        const auto up = run (d, true, x, 256);
        double worstUp = 0.0;
        for (size_t n = 0; n < up.size(); ++n)
        {
            double sum = 0.0;
            for (size_t k = 0; k < hUp.size() && k <= n; ++k)
                if ((n - k) % 2 == 0)
                    sum += 2.0 * hUp[k] * (double) x[(n - k) / 2];
            worstUp = std::max (worstUp, std::abs (sum - (double) up[n]));
        }
        EXPECT_LT (worstUp, 2.0e-6) << d.transitionUp;

        const auto down = run (d, false, x, 256);
        double worstDown = 0.0;
        for (size_t m = 0; m < down.size(); ++m)
        {
            double sum = 0.0;
            for (size_t k = 0; k < hDown.size() && k <= 2 * m; ++k)
                sum += hDown[k] * (double) x[2 * m - k];
            worstDown = std::max (worstDown, std::abs (sum - (double) down[m]));
        }
        EXPECT_LT (worstDown, 2.0e-6) << d.transitionDown;
    }
}

// However the host cuts the audio into blocks, every output is formed the same way. On a machine
// with AVX-512 this also holds the sixteen-lane sums (groups of 64 outputs, in the blocks of 100
// and 256) to the eight-lane ones (the smaller blocks), bit for bit.
TEST (HalfBandStage, OutputDoesNotDependOnTheBlockSize)
{
    const auto x = noise (4096, 11);
    for (const auto& d : designs)
        for (const bool up : { true, false })
        {
            const auto whole = run (d, up, x, 256);
            for (const int block : { 1, 7, 31, 32, 33, 100 })
                ASSERT_EQ (run (d, up, x, block), whole) << "block " << block << (up ? " up" : " down");
        }
}
