#include "ResizableWrapper.h"
#include "processor/EditorSize.h"

ResizableWrapper::ResizableWrapper (VantorelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      editorComponent (p, p.apvts)
{
    addAndMakeVisible (editorComponent);

    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio (4.0 / 3.0);
        limits->setSizeLimits (EditorSize::minWidth, EditorSize::heightForWidth (EditorSize::minWidth),
                                    EditorSize::maxWidth, EditorSize::heightForWidth (EditorSize::maxWidth));
    }
    setResizable (true, true);

    // A stored size comes from the saved state, which may have been written by hand or damaged:
    // it is brought into the window's limits before a window is made from it.
    const auto size = EditorSize::constrain (processor.editorWidth, processor.editorHeight);
    setSize (size.width, size.height);
}

ResizableWrapper::~ResizableWrapper() = default;

void ResizableWrapper::resized()
{
    const float scale = static_cast<float> (getWidth()) / 1000.0f;
    editorComponent.setTransform (juce::AffineTransform::scale (scale));
    editorComponent.setBounds (0, 0, 1000, 750);
    processor.editorWidth = getWidth();
    processor.editorHeight = getHeight();
}
