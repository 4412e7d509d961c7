#pragma once

// Smooths the combined static gain into the gain envelope: one attack, one release and a hold
// shared by both directions. After every falling step the gain holds for the hold time before it
// may rise again, which keeps it down through the part of the lookahead the attack does not use.
class GainBallistics
{
public:
    // The per-sample form of the times, which the upward envelope shares.
    struct Timing
    {
        float attackCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
        int holdSamples = 0;
    };

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept
    {
        state = 1.0f;
        holdCounter = 0;
    }
    // Attack and release in ms; the hold is what the lookahead leaves after the attack
    // (lookahead - attack, 0..1000 ms). Set together: each depends on the same recomputation.
    void setTimes (float attackMs, float releaseMs, float lookaheadMs) noexcept;

    // In place: 'gains' holds the static gain and becomes the envelope.
    void process (float* gains, int n) noexcept;

    const Timing& timing() const noexcept { return times; }

    static float coefficientFor (float milliseconds, double sampleRate) noexcept;

    // One sample of an envelope at 's': a falling target is followed at the attack coefficient 'a'
    // and reloads the hold; a rising one waits out the hold, then is followed at 'rise'.
    static float step (float s, float target, int& counter, float a, float rise, int reload) noexcept
    {
        // Selects rather than branches: on noisy material which way the gain moves is not
        // predictable from one sample to the next.
        const bool falling = s > target;
        const bool holding = ! falling && counter > 0;
        const float c = falling ? a : (holding ? 0.0f : rise);
        counter = falling ? reload : (holding ? counter - 1 : counter);
        return s + (target - s) * c;
    }

private:
    friend class UpwardEnvelope; // runs this envelope alongside its own, on the same pass

    void recompute() noexcept;

    double sampleRate = 0.0;
    float attackMs = 1.0f, releaseMs = 144.0f, lookaheadMs = 0.0f;
    Timing times;
    int holdCounter = 0;
    float state = 1.0f;
};
