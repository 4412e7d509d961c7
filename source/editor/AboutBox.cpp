#include "AboutBox.h"
#include "Dialogs.h"

AboutBox::AboutBox()
{
    setComponentID ("aboutBox");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void AboutBox::mouseDown (const juce::MouseEvent&)
{
    // Centred on the editor, in the editor's look-and-feel.
    Dialogs::showAboutBox (productName, version, makersWebAddress, &getLookAndFeel(), getParentComponent());
}
