#pragma once

#include "VantorelEditorComponent.h"

// The editor the host sees: resizable by the host and a corner grip at 4:3 between 750 x 562 and
// 1250 x 937, scaling the whole interface (laid out once at 1000 x 750) with one transform.
class ResizableWrapper : public juce::AudioProcessorEditor
{
public:
    explicit ResizableWrapper (VantorelAudioProcessor& p);
    ~ResizableWrapper() override;

    void resized() override;

    VantorelEditorComponent& getEditorComponent() noexcept { return editorComponent; }

private:
    // Hides the base's untyped reference of the same name on purpose (clang's -Wshadow-field).
#if defined(__clang__)
    #pragma clang diagnostic push
    #pragma clang diagnostic ignored "-Wshadow-field"
#endif
    VantorelAudioProcessor& processor;
#if defined(__clang__)
    #pragma clang diagnostic pop
#endif
    VantorelEditorComponent editorComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizableWrapper)
};
