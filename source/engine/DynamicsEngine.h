#pragma once

#include "AutoGain.h"
#include "Clipper.h"
#include "DetectionPath.h"
#include "EngineSettings.h"
#include "GainBallistics.h"
#include "GainComputer.h"
#include "LookaheadDelay.h"
#include "LoudnessMeter.h"
#include "MeterFeed.h"
#include "MixStage.h"
#include "OversamplingSet.h"
#include "PeakWindow.h"
#include "PendingSettings.h"
#include "UpwardEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The whole audio path of one plug-in instance. The processor prepares it, hands it settings
// through set() (safe from any thread; taken up at the start of the next block) and calls
// process() on the audio thread. Mono or stereo, left/right or mid/side; the side-chain is the
// input itself or an external key, its channels linked by any amount.
class DynamicsEngine
{
public:
    // Starts from a complete set of settings (the plug-in's come from its parameter table).
    explicit DynamicsEngine (const EngineSettings& initial) noexcept;

    void prepare (double sampleRate, int maximumBlockSize);
    void release();

    // Processes the first one or two channels in place. Blocks longer than the prepared size are
    // processed in chunks of that size; nothing happens before prepare() or after release().
    // 'key', if given, is the external key (one or two channels, as long as the block): the
    // side-chain when KEY is External. Without one the input itself is the side-chain.
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* key = nullptr) noexcept;
    void process (float* const* channels, int numChannels, int numSamples,
                  const float* const* key = nullptr, int keyChannels = 0) noexcept;

    // Settings (any thread, during or between blocks): stored, and taken up by the audio thread
    // at the start of the next block.
    void set (EngineSetting setting, float value) noexcept;
    // Auto gain, if on, measures afresh (as after a change of the dynamics).
    void retriggerAutoGain() noexcept { settings.raise (SettingChange::dynamics); }
    // Takes up a correction measured earlier (a reopened session): held as it is if its
    // measurement had settled, else kept until a fresh measurement replaces it.
    void restoreAutoGain (float dB, bool settled = true) noexcept;
    // Bypass keeps the latency: the output becomes the input delayed by the reported latency,
    // crossfaded over bypassFadeSeconds either way.
    void setBypassed (bool shouldBeBypassed) noexcept { settings.bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }
    // Forgets the audio heard so far (delay lines, envelope, detector, meters) at the next block,
    // so that nothing from before a stop of the transport comes out after it. Allocates nothing.
    void reset() noexcept { settings.raise (SettingChange::clearRequested); }

    // The nominal latency in samples: 20 ms while lookahead is on, plus 5 ms while oversampling
    // is on, whatever the lookahead time or oversampling factor.
    static int latencyFor (float lookaheadMs, int oversamplingIndex, double sampleRate) noexcept;
    static int lookaheadSamplesFor (float lookaheadMs, double sampleRate) noexcept;

    // The latency the host is told about for these settings at the prepared rate: the nominal
    // figure, or more should an oversampler's own delay not fit into its 5 ms share. The output
    // is delayed by exactly this figure. Callable from any thread once prepared.
    int reportedLatencyFor (float lookaheadMs, int oversamplingIndex, double sampleRate) const noexcept;

    bool isPrepared() const noexcept { return maximumBlockSize > 0; }

    // The static gain in dB its curves, floor and detector give a steady sine the detector reads
    // at levelDb (StaticCurve), as the audio thread last took the settings up: the transfer
    // curve's reference. Not for the audio thread's own use.
    float staticGainDb (float levelDb) const noexcept;

    // The loudness readout's smoothing, in seconds whatever the block size: 90 blocks of 512
    // samples at 44100 Hz.
    static constexpr double loudnessReadoutSeconds = 90.0 * 512.0 / 44100.0;
    // Bypass fades linearly: the two signals are the same audio at different gains, so a linear
    // crossfade keeps the level between them where an equal-power one would bulge.
    static constexpr double bypassFadeSeconds = 0.02;
    // INPUT, MAKEUP and MIX move to a new value along a line this long, so that neither a change
    // nor a stepped automation ramp clicks; auto gain glides over its update period instead.
    static constexpr double gainGlideSeconds = 0.02;
    static constexpr double autoGainGlideSeconds = 0.05;
    // A change of clipper (off, soft, hard) crossfades between the two over this time.
    static constexpr double clipperFadeSeconds = 0.005;
    // A change of key source, stereo mode or monitor fades the output out over this time, switches
    // and fades back in: the signals either side are unrelated, so a crossfade would be heard as
    // both at once.
    static constexpr double switchFadeSeconds = 0.01;


    // Levels, gains, loudness, auto-gain amount and the level history, for the editor.
    MeterFeed feed;

private:
    friend class EngineView; // a read-only look inside, for tests

    void applyPendingSettings (std::uint32_t changes) noexcept;
    void clearAudioState() noexcept;
    void processBypassed (float* const* channels, int numChannels, int numSamples, const float* const* key, int keyChannels) noexcept;
    void applyDelays() noexcept;
    void processChunk (float* const* channels, int numChannels, int numSamples, const float* const* key, int keyChannels) noexcept;
    // What the side-chain is made of and how it is applied; changes of it wait for the output's dip.
    struct Routing
    {
        bool external = false, midSide = false;
        int monitor = 0; // 0 off, 1 key, 2 delta
        bool operator!= (const Routing& o) const noexcept { return external != o.external || midSide != o.midSide || monitor != o.monitor; }
    };
    Routing wantedRouting (int numChannels, int keyChannels) const noexcept;
    void takeUpRouting (const Routing&) noexcept;
    void applySwitchFade (float* const* channels, int numChannels, int numSamples, bool down) noexcept;
    void playKey (float* const* channels, int numChannels, int numSamples) noexcept;
    void playDelta (float* const* channels, int numChannels, int numSamples) noexcept;
    // Which detection paths run, and how many gain envelopes follow from them, this block.
    void planDetection (int sourceChannels) noexcept;
    void buildSidechain (const float* const* channels, int numChannels, const float* const* key, int keyChannels, int numSamples) noexcept;
    void linkLevels (int numSamples) noexcept;
    void computeGainEnvelope (int numSamples) noexcept;
    void updateGainGlides (int numSamples) noexcept;
    void applyGainStage (float* const* channels, int numChannels, int numSamples) noexcept;
    // The envelopes (one per gain channel) times the output gain; 'outputFactor' is what is left
    // to apply.
    void stageEnvelopes (int numSamples, float& outputFactor, const float** envelopes) noexcept;
    void gainStage (float* const* channels, int numChannels, const float* const* envelopes, float outputFactor,
                    int offset, int length, Oversampler* os) noexcept;
    void applyGains (float* const* channels, int numChannels, const float* const* gains, int length) noexcept;
    void clip (float* const* channels, int numChannels, int numSamples, int factor) noexcept;
    // Measures the channels' levels for the meters and, given 'copies', copies the channels there
    // on the same pass.
    void publishLevels (const float* const* channels, int numChannels, int numSamples,
                        std::atomic<float>* peak, std::atomic<float>* rms, float* const* copies = nullptr) noexcept;
    bool gatherLoudness (int numChannels, int numSamples, float** copies) noexcept;
    void publishLoudness (const float* const* channels, int numChannels, int numSamples, bool gathered) noexcept;
    void meterGathered() noexcept;
    void meterLoudness (const float* const* channels, int numChannels, int numSamples) noexcept;
    // The settings of both curves and the floor, as one value that can glide.
    struct CurveShape
    {
        float target, downRatio, downKnee, lowerThreshold, upRatio, upKnee, floorDb;
    };
    void applyCurves() noexcept;
    CurveShape curveNow() const noexcept;
    void setCurves (const CurveShape&) noexcept;
    void applyCurvesAndCeilings (int offset, int n, float kneeTopAfter, float floorAfter) noexcept;
    void applyBallistics() noexcept;
    // The clipper's shape for a CLIPMODE choice: -1 none, else a Clipper::Mode.
    static int clipShapeFor (int clipModeChoice) noexcept;

    PendingSettings settings;

    LookaheadDelay lookaheadDelay;
    LookaheadDelay alignmentDelay;
    LookaheadDelay dryDelay; // matches the dry path to the active oversampler's delay
    LookaheadDelay keyDelay; // the key monitor, delayed like the audio
    // Paths 0 and 1: each channel (or mid and side); path 2: the channels' mean, for the linked
    // level by their sum. One path alone hears whatever the side-chain is.
    static constexpr int maximumPaths = 3;
    DetectionPath paths[maximumPaths];
    int pathsInUse = 1, pathsBefore = 1;
    int envelopes = 1; // one gain for every channel, or one each (while the channels are not fully linked)
    bool sumPath = false; // the linked level is the level of path 2 (the mean signal)
    PeakWindow peakWindow; // the loudest sample over the lookahead window, for the boost ceiling
    GainComputer upward, downward;
    // Per gain channel: the downward envelope (its timing shared by the upward one) and the upward.
    GainBallistics ballistics[2];
    UpwardEnvelope upwardEnvelope[2];
    OversamplingSet oversamplers;
    MixStage mixStage;
    LoudnessMeter outputMeter;
    AutoGain autoGain;


    double sampleRate = 0.0;
    int maximumBlockSize = 0;
    float lookaheadMs = 0.0f;

    Routing routing;
    float switchGain = 1.0f, switchStep = 1.0f; // the output's dip while the routing switches
    int switchHold = 0; // samples the dip stays at silence after a switch
    bool keyMissing = false;

    // Per-block snapshot of the scalar settings.
    float inputGain = 1.0f;
    float makeupGain = 1.0f;
    bool autoGainOn = false;
    // The curves' levels as gains, worked out when the curves change: the top of the upward knee
    // and the floor.
    float kneeTopGain = 1.0f, floorGain = 1.0e-3f;

    std::atomic<int> oversamplerLatency[OversamplingSet::numChoices] {};

    // Per path: the side-chain, then its downward level; rows 0 and 1 then the gain envelopes.
    juce::AudioBuffer<float> sidechain;
    juce::AudioBuffer<float> upwardGain, downwardGain; // per gain channel
    // The upward decision's working rows: per path its level and the floor's level (then, in its
    // place, the floor's cap); the loudest sample (then, in its place, gain channel 0's ceiling),
    // gain channel 1's ceiling, and the curve's levels in dB (unread).
    juce::AudioBuffer<float> upwardWork;
    enum { levelChannel = 0, floorChannel = maximumPaths, peakChannel = 2 * maximumPaths, ceilingChannel1, levelsDbChannel,
           upwardWorkChannels };
    juce::AudioBuffer<float> keyHeard; // the side-chain as the detector hears it, for the key monitor
    juce::AudioBuffer<float> stageGain; // envelope x output gain at the base rate (oversampled: in the oversampler)
    juce::AudioBuffer<float> waveformInput;

    // Gain glides (linear factors). While one moves, its values per sample are in the buffers
    // below; otherwise the constant current value is used.
    juce::SmoothedValue<float> inputGlide { 1.0f }, makeupGlide { 1.0f }, autoGainGlide { 1.0f };
    juce::AudioBuffer<float> inputGains, outputGains, autoGainFactors;
    bool inputGliding = false, outputGliding = false, autoGainGliding = false;
    float outputGain = 1.0f; // makeup x auto gain, when neither glides

    // The clipper in place (-1 none, else Clipper::Mode) and, while a change fades, the one before.
    int clipShape = -1, clipPrevious = -1;
    int clipFadeRemaining = 0, clipFadeSamples = 1; // base-rate samples

    CurveShape curveFrom {}, curveTo {};
    int curveGlideRemaining = 0, curveGlideLength = 1;
    static constexpr int curvePieceSamples = 32;

    float smoothedLoudness = -72.0f;
    // Short blocks gathered for the loudness meter (publishLoudness).
    static constexpr int loudnessGatherSamples = 256;
    juce::AudioBuffer<float> loudnessGather;
    int loudnessGathered = 0, loudnessGatheredChannels = 0;
    // The readout's smoothing for the last length metered (it changes only with the host's blocks).
    int loudnessBlock = 0;
    float loudnessCoefficient = 0.0f;
    float lastStageGain[2] { 1.0f, 1.0f }; // the gain stage's last gains, to refill an oversampler's control delay
    bool wetPathIdle = false;   // fully bypassed: the oversampler and the meters are not fed
    bool startingFresh = true;  // no block since prepare() or a stop of the transport
    int primingRemaining = 0;   // samples the processed path runs unheard after a bypass
};
