#pragma once

#include "EditHistory.h"
#include "EditorSize.h"
#include "SettingSlots.h"
#include "engine/DynamicsEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The object the host talks to: owns the parameter tree and the engine, routes every parameter
// change into the engine, reports latency and stores the state.
class VantorelAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener,
                               private juce::Timer
{
public:
    VantorelAudioProcessor();
    ~VantorelAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    // The host's own bypass: the same latency-true, crossfaded bypass as the BYPASS parameter.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    // The host stopped processing: nothing heard before must come out when it starts again.
    void reset() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Vantorel"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program needs a name: VST3 hosts list it, and Steinberg's validator rejects an
    // unnamed entry in a program list.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // What the outputs play: 0 the processed audio, 1 the side-chain as the detector hears it,
    // 2 what the processing removes. A listening aid of the session at hand: neither automated
    // nor saved.
    void setMonitor (int choice) noexcept;
    int getMonitor() const noexcept { return monitorChoice.load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    DynamicsEngine engine;

    // Editor settings, saved with the state. Hosts may restore state on a thread of their own
    // while the editor reads these on the message thread.
    std::atomic<int> editorWidth { EditorSize::defaultWidth };
    std::atomic<int> editorHeight { EditorSize::defaultHeight };
    std::atomic<bool> darkTheme { EditorSize::defaultDarkTheme };
    std::atomic<bool> showCurve { false }; // the transfer curve over the graph
    juce::String currentPresetName; // message thread only
    // A and B: the settings not in use, to compare with, saved with the state.
    SettingSlots settingSlots { apvts };
    // What the editor's undo and redo step through; lasts as long as the instance.
    EditHistory editHistory { *this };

private:
    void updateLatency (double sampleRate);
    void processWithKey (juce::AudioBuffer<float>& buffer) noexcept;
    std::atomic<int> monitorChoice { 0 };
    void latencyMayHaveChanged();
    void timerCallback() override;
    static bool onMessageThread() noexcept;
    float rawValue (const char* id) const;
    // BYPASS's value, found once: every block reads it, and a lookup by name walks a map of strings.
    std::atomic<float>* bypassValue = nullptr;

    std::atomic<double> preparedSampleRate { 0.0 };
    // Set where the latency changed off the message thread (host automation on the audio thread,
    // a state restore on a host thread); the timer announces it from the message thread.
    std::atomic<bool> latencyChangePending { false };
    bool announcesFromTimer = false; // set once, in the constructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelAudioProcessor)
};
