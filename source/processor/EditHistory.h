#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <vector>

// Undo and redo of what the user did in the editor: each completed gesture on a parameter (a knob
// drag, a click, a typed value) is one step, and so is everything a compound action changes
// (a preset load). Only gestures are heard: host automation and state restores set values without
// one and are never recorded. Held by the processor, so that it lasts as long as the instance and
// outlives any editor. Message thread only.
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr size_t stepLimit = 200;

    explicit EditHistory (juce::AudioProcessor& processor);
    ~EditHistory() override;

    bool canUndo() const noexcept { return ! done.empty(); }
    bool canRedo() const noexcept { return ! undone.empty(); }
    // Puts the last step's parameters back (or forward) as one gesture each; false with nothing to do.
    bool undo();
    bool redo();
    // Every change between these is one step; gestures inside are not steps of their own. Nests.
    void beginCompound();
    void endCompound();
    // Runs an action that is more than parameter values (an A/B switch) as one step: redo runs it
    // again with true, undo with false. The gestures it makes are not steps of their own.
    void perform (std::function<void (bool forward)> action);
    // Changes whenever a step is recorded, undone or redone (for the editor's buttons).
    int revision() const noexcept { return changes; }

private:
    struct Change
    {
        int index;
        float before, after; // normalised
    };
    struct Step
    {
        std::vector<Change> changes;
        std::function<void (bool forward)> action;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override;
    void record (Step step);
    void apply (const Step& step, bool forward);
    // The last step of one list applied and put on the other.
    bool move (std::deque<Step>& from, std::deque<Step>& to, bool forward);
    std::vector<float> values() const;

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::deque<Step> done, undone;
    std::vector<float> gestureStart; // per parameter: its value when its gesture began, or NaN
    std::vector<float> compoundStart;
    int compoundDepth = 0;
    bool applying = false;
    int changes = 0;
};
