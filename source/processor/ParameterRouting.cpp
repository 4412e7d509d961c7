/*
 * Passes one parameter's value, in its own units, to the matching DynamicsEngine setter,
 * converting decibels to gain and clamping as it goes. An ID that matches no branch changes
 * nothing.
 */
#include "ParameterRouting.h"
#include "ParameterIds.h"

#include <cmath>

namespace
{
// Example: -6 dB gives about 0.501; -100 dB and below give 0.
float decibelsToGain (float dB) { return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f; }
// lround rounds halves away from zero, so 1.5 gives 2.
int nearestInt (float x) { return static_cast<int> (std::lround (x)); }
bool is (const juce::String& id, const char* name) { return id == name; }
} // namespace

// True for make-up, mix, clip mode and auto gain.
bool changeKeepsAutoGainMeasurement (const juce::String& id)
{
    namespace P = ParamIDs;
    return is (id, P::makeup) || is (id, P::mix) || is (id, P::clipMode) || is (id, P::autoGain);
}

void routeParameterToEngine (DynamicsEngine& engine, const juce::String& id, float x)
{
    namespace P = ParamIDs;

    // Mix arrives as a percentage, so 50 becomes 0.5 after clamping to 0..100. Attack, release,
    // ratios, knees and the sidechain cutoff are clamped to fixed ranges.
    if (is (id, P::input))
        engine.setInputGain (decibelsToGain (x));
    else if (is (id, P::mix))
        engine.setMix (juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 100.0f, x) * 0.01f));
    else if (is (id, P::target))
        engine.setDownwardThreshold (x);
    else if (is (id, P::range))
        engine.setRange (x);
    else if (is (id, P::attack))
        engine.setAttack (juce::jlimit (0.0001f, 10000.0f, x));
    else if (is (id, P::release))
        engine.setRelease (juce::jlimit (0.001f, 10000.0f, x));
    else if (is (id, P::detectorMode))
        engine.setDetectorMode (nearestInt (x));
    else if (is (id, P::upwardRatio))
        engine.setUpwardRatio (juce::jlimit (1.0f, 100.0f, x));
    else if (is (id, P::upwardKnee))
        engine.setUpwardKnee (juce::jlimit (0.0f, 72.0f, x));
    else if (is (id, P::downwardRatio))
        engine.setDownwardRatio (juce::jlimit (1.0f, 100.0f, x));
    else if (is (id, P::downwardKnee))
        engine.setDownwardKnee (juce::jlimit (0.0f, 72.0f, x));
    else if (is (id, P::makeup))
        engine.setMakeupGain (decibelsToGain (x));
    else if (is (id, P::clipMode))
    {
        // Modes 1 and 2 turn the clipper on with type 0 or 1, so 1.4 rounds to 1 and selects type
        // 0. Any other mode turns it off.
        const int m = nearestInt (x);
        if (m == 1 || m == 2)
            engine.setClipper (true, m == 1 ? 0 : 1);
        else
            engine.setClipperOn (false);
    }
    else if (is (id, P::autoGain))
        engine.setAutoGain (x > 0.5f);
    else if (is (id, P::lookahead))
        engine.setLookahead (x);
    else if (is (id, P::oversampling))
        engine.setOversampling (nearestInt (x));
    else if (is (id, P::lfBias))
        engine.setSidechainCutoff (juce::jlimit (20.0f, 20000.0f, x));
}
