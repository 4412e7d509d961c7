#pragma once

// One static gain curve on the detector level. The same class serves the downward curve (gain
// reduction above the threshold) and the upward curve (gain increase below it).
class GainComputer
{
public:
    // The curve: threshold and full knee width in dB, ratio as x:1. No state: nothing to reset.
    void setCurve (float thresholdDb, float newRatio, float kneeDb) noexcept
    {
        threshold = thresholdDb;
        ratio = newRatio;
        knee = kneeDb;
        kneeLow = threshold - knee * 0.5f;
        kneeHigh = threshold + knee * 0.5f;
    }
    float kneeTop() const noexcept { return kneeHigh; }
    // The threshold and the knee's two edges, in dB.
    struct Edges
    {
        float threshold, kneeLow, kneeHigh;
    };
    Edges edges() const noexcept { return { threshold, kneeLow, kneeHigh }; }

    // Levels below this (-200 dBFS, digital silence included) get unity gain from both curves.
    static constexpr float silenceLevel = 1.0e-10f;

    // Gain in dB for a level in dB: the boost (>= 0) of an upward curve and the reduction
    // (>= 0) of a downward one.
    float upwardBoostDb (float levelDb) const noexcept;
    float downwardReductionDb (float levelDb) const noexcept;

    // In place, n samples: detector level (linear) -> linear gain.
    void processUpward (float* levels, int n) const noexcept;
    void processDownward (float* levels, int n) const noexcept { processDownward (levels, levels, n); }
    // The downward curve's gains for n levels (gains may be levels).
    void processDownward (const float* levels, float* gains, int n) const noexcept;
    // The upward curve's gains for n levels, and each level in dB where it is under both the
    // curve's upper edge and 'exactBelowDb'; above both, aboveAllDb. Levels under silenceLevel
    // read silenceDb.
    void processUpward (const float* levels, float* gains, float* levelsDb, int n, float exactBelowDb) const noexcept;
    static constexpr float silenceDb = -1000.0f;
    static constexpr float aboveAllDb = 1000.0f;

    // Both curves from one level-to-dB conversion per sample: fills the upward and downward
    // gains for n detector levels. Same results as processUpward and processDownward.
    static void processBoth (const GainComputer& upward, const GainComputer& downward,
                             const float* levels, float* upwardGains, float* downwardGains, int n) noexcept;

private:
    float threshold = 0.0f; // dB
    float ratio = 1.0f;     // x:1
    float knee = 0.0f;      // full knee width, dB
    float kneeLow = 0.0f, kneeHigh = 0.0f;

    struct Shape
    {
        float slope, inverseTwoKnee;
        bool soft;
    };
    Shape shape() const noexcept;
    float boost (const Shape&, float levelDb) const noexcept;
    float reduction (const Shape&, float levelDb) const noexcept;
};
