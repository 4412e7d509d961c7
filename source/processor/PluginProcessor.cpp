#include "PluginProcessor.h"
#include "parameters/ParameterTable.h"
#include "TreeDocument.h"
#include "engine/FlushDenormals.h"
#include "editor/ResizableWrapper.h"

VantorelAudioProcessor::VantorelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                // The external key: off until the host routes something to it.
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
      apvts (*this, nullptr, "VantorelBandsParams", createParameterLayout()),
      engine (Parameters::defaultEngineSettings())
{
    bypassValue = apvts.getRawParameterValue (ParamIDs::bypass);
    jassert (bypassValue != nullptr);
    for (const auto* id : Parameters::ids)
        apvts.addParameterListener (id, this);

    // Latency changes made off the message thread are announced from here, editor open or not.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        announcesFromTimer = true;
        startTimer (20);
    }
}

VantorelAudioProcessor::~VantorelAudioProcessor()
{
    stopTimer();
    for (const auto* id : Parameters::ids)
        apvts.removeParameterListener (id, this);
}

float VantorelAudioProcessor::rawValue (const char* id) const
{
    if (auto* value = apvts.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

// Without the framework's check, which takes a lock: this runs on the audio thread too.
bool VantorelAudioProcessor::onMessageThread() noexcept
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

void VantorelAudioProcessor::latencyMayHaveChanged()
{
    // A host wants latency changes announced from its UI thread; setLatencySamples also takes a
    // lock and posts a message, which the audio thread must not.
    if (onMessageThread() || ! announcesFromTimer)
    {
        if (const double rate = preparedSampleRate.load(); rate > 0.0)
            updateLatency (rate);
    }
    else
        latencyChangePending.store (true);
}

//==============================================================================
void VantorelAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    engine.setBypassed (rawValue (ParamIDs::bypass) > 0.5f); // a session that starts bypassed does not fade
    engine.prepare (sampleRate, maximumBlockSize);
    preparedSampleRate.store (sampleRate);
    updateLatency (sampleRate);
}

void VantorelAudioProcessor::releaseResources()
{
    engine.release();
}

void VantorelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    FlushDenormals noDenormals;
    engine.setBypassed (bypassValue != nullptr && bypassValue->load (std::memory_order_relaxed) > 0.5f);
    processWithKey (buffer);
}

void VantorelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    FlushDenormals noDenormals;
    engine.setBypassed (true);
    processWithKey (buffer);
}

// The host's buffer holds the main bus's channels first and the key's after them; the key counts
// only while its bus is enabled and has channels.
void VantorelAudioProcessor::processWithKey (juce::AudioBuffer<float>& buffer) noexcept
{
    auto main = getBusBuffer (buffer, false, 0);
    const auto* keyBus = getBus (true, 1);
    // An LV2 host may leave the key's ports unconnected: its channels then arrive as null.
    bool keyConnected = keyBus != nullptr && keyBus->isEnabled() && keyBus->getNumberOfChannels() > 0;
    if (keyConnected)
    {
        const int first = keyBus->getChannelIndexInProcessBlockBuffer (0);
        for (int ch = 0; ch < keyBus->getNumberOfChannels(); ++ch)
            keyConnected = keyConnected && first + ch < buffer.getNumChannels() && buffer.getReadPointer (first + ch) != nullptr;
    }
    if (! keyConnected)
    {
        engine.process (main);
        return;
    }
    const auto key = getBusBuffer (buffer, true, 1);
    engine.process (main, &key);
}

void VantorelAudioProcessor::setMonitor (int choice) noexcept
{
    monitorChoice.store (juce::jlimit (0, 2, choice));
    engine.set (EngineSetting::monitor, static_cast<float> (monitorChoice.load()));
}

void VantorelAudioProcessor::reset()
{
    engine.reset();
}

bool VantorelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto key = layouts.getChannelSet (true, 1);
        if (! key.isDisabled() && key != juce::AudioChannelSet::mono() && key != juce::AudioChannelSet::stereo())
            return false;
    }

    return layouts.getMainInputChannelSet() == out;
}

// Runs on whichever thread changed the parameter. The engine's setters only store values for the
// audio thread to take up at the start of its next block.
void VantorelAudioProcessor::parameterChanged (const juce::String& id, float value)
{
    const auto* spec = Parameters::find (id);
    if (spec == nullptr)
        return;

    Parameters::routeToEngine (engine, *spec, value);
    if (Parameters::changesLatency (*spec))
        latencyMayHaveChanged();
}

void VantorelAudioProcessor::timerCallback()
{
    if (latencyChangePending.exchange (false))
        if (const double rate = preparedSampleRate.load(); rate > 0.0)
            updateLatency (rate);
}

//==============================================================================
void VantorelAudioProcessor::updateLatency (double sampleRate)
{
    const int samples = engine.reportedLatencyFor (rawValue (ParamIDs::lookahead),
                                                   static_cast<int> (rawValue (ParamIDs::oversampling)),
                                                   sampleRate);
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

juce::AudioProcessorEditor* VantorelAudioProcessor::createEditor()
{
    return new ResizableWrapper (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantorelAudioProcessor();
}
