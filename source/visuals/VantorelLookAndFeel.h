#pragma once

#include "ControlRole.h"
#include "KnobShadowLayer.h"
#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The editor's appearance: the theme (which of the two palettes), the Metropolis typeface, and the
// drawing of knobs, bars, buttons (the theme switch with its sun and moon among them), labels,
// value boxes, combo boxes, menus, text editors and alert windows, each control by its role
// (ControlRole.h). The waveform display and the meters take their palette from here.
class VantorelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VantorelLookAndFeel();
    ~VantorelLookAndFeel() override;

    juce::Typeface::Ptr typeface;
    bool darkTheme = false;

    // The current theme's colours.
    const Palette& palette() const { return Palette::forTheme (darkTheme); }
    // The colours a component draws with: its look-and-feel's theme, or the dark theme's under
    // any other look-and-feel.
    static const Palette& paletteOf (const juce::Component& component);

    // The knob's pointer, which has to stand out from the knob in either theme.
    juce::Colour knobPointer() const { return palette().text; }
    // The fill of a dialog's text field. The frame of a field inside a dialog is not drawn, so the
    // fill alone has to set it apart from the dialog.
    juce::Colour dialogTextFieldFill() const;

    // The UI typeface at a height (the default face when the typeface could not be made).
    juce::Font uiFont (float height, bool bold = false) const;

    // The colour of a knob's arc and value box, from its role.
    juce::Colour accentFor (ControlRole role, juce::Colour otherwise) const;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Knob shadows at scaled sizes are copied from a layer of the window's pixels rather than
    // resampled on every repaint (the same pixels).
    const KnobShadowLayer& knobShadowLayer() const noexcept { return shadowLayer; }

private:
    KnobShadowLayer shadowLayer;
    // The knob's drop shadow for a radius, blurred once and reused (blurring is the costliest
    // step of drawing a knob); the image's origin sits 'shadowMargin' above and left of the shape.
    const juce::Image& knobShadow (float radius);
    static constexpr int shadowMargin = 12;
    std::map<int, juce::Image> knobShadows;

    void drawThemeSwitch (juce::Graphics&, juce::Rectangle<float> bounds, float highlight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelLookAndFeel)
};
