#include "ResizableWrapper.h"
#include "Layout.h"
#include "processor/EditorSize.h"

// A fresh window opens at the design size, drawn at scale 1.
static_assert (EditorSize::defaultWidth == Layout::window.w);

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
    const float scale = static_cast<float> (getWidth()) / static_cast<float> (Layout::window.w);
    editorComponent.setTransform (juce::AffineTransform::scale (scale));
    editorComponent.setBounds (Layout::window.rect());
    processor.editorWidth = getWidth();
    processor.editorHeight = getHeight();
}
