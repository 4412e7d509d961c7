#pragma once

#include "KnobShadowLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The editor's appearance: a light and a dark palette, the Metropolis typeface, and the drawing
// of knobs, bars, buttons (the theme switch with its sun and moon among them), labels, value
// boxes, combo boxes, menus, text editors and alert windows. The waveform display and the meters
// read the palette and the theme flag directly.
class VantorelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VantorelLookAndFeel();
    ~VantorelLookAndFeel() override;

    // The palette, fixed at construction.
    const juce::Colour lightBackground { 0xfffafafa };
    const juce::Colour lightPanel { 0xffedeeee };
    const juce::Colour lightPrimaryText { 0xff2a2d2e };
    const juce::Colour lightTextStrong { 0xff17191a };
    const juce::Colour lightOutline { 0xffcfd3d6 };
    const juce::Colour lightSecondaryText { 0xff4a4e50 };
    const juce::Colour accent { 0xff00bfff };
    const juce::Colour accentBright { 0xff33ccff };
    const juce::Colour toggleOnText { 0xff202325 };
    const juce::Colour warning { 0xffff1744 };
    const juce::Colour caution { 0xffffc300 };
    const juce::Colour displayBackgroundLight { 0xfffafafa };
    const juce::Colour displayGridLight { lightPanel.darker (0.1f) };
    const juce::Colour displayThresholdLight { lightPanel.darker (0.5f) };
    const juce::Colour displayTextLight { lightTextStrong.brighter (0.3f) };
    const juce::Colour inputLineLight { lightPrimaryText.withAlpha (0.3f) };
    const juce::Colour inputFillLight { lightOutline.withAlpha (0.3f) };
    const juce::Colour outputLineLight { 0xff2a2d2e };
    const juce::Colour outputFillLight { 0xffcfd3d6 };
    const juce::Colour loudnessColour { 0xff00bfff };
    const juce::Colour downwardAccent { 0xffaa55ff };
    const juce::Colour upwardAccent { 0xff55ffaa };
    const juce::Colour darkBackground { 0xff1a1a1a };
    const juce::Colour darkPanel { 0xff242526 };
    const juce::Colour darkPrimaryText { 0xffd5d2d1 };
    const juce::Colour darkTextStrong { 0xffe8e6e5 };
    const juce::Colour darkOutline { 0xff302c29 };
    const juce::Colour darkSecondaryText { 0xffb5b1af };
    const juce::Colour displayBackgroundDark { 0xff1a1a1a };
    const juce::Colour displayGridDark { darkPanel.brighter (0.2f) };
    const juce::Colour displayThresholdDark { 0xffdedcdb };
    const juce::Colour displayTextDark { darkTextStrong.darker (0.2f) };
    const juce::Colour outputLineDark { 0xffd5d2d1 };
    const juce::Colour outputFillDark { 0xff302c29 };
    const juce::Colour inputLineDark { darkPrimaryText.withAlpha (0.4f) };
    const juce::Colour inputFillDark { darkOutline.withAlpha (0.4f) };

    juce::Typeface::Ptr typeface;
    bool darkTheme = false;

    // The current theme's member of each role pair.
    juce::Colour windowBackground() const { return darkTheme ? darkBackground : lightBackground; }
    juce::Colour panel() const { return darkTheme ? darkPanel : lightPanel; }
    juce::Colour primaryText() const { return darkTheme ? darkPrimaryText : lightPrimaryText; }
    juce::Colour outline() const { return darkTheme ? darkOutline : lightOutline; }
    juce::Colour secondaryText() const { return darkTheme ? darkSecondaryText : lightSecondaryText; }

    // The knob's pointer, which has to stand out from the knob in either theme.
    juce::Colour knobPointer() const { return primaryText(); }
    // The fill of a dialog's text field. The frame of a field inside a dialog is not drawn, so the
    // fill alone has to set it apart from the dialog.
    juce::Colour dialogTextFieldFill() const;

    // The UI typeface at a height (the default face when the typeface could not be made).
    juce::Font uiFont (float height, bool bold = false) const;

    // The colour of a slider's arc and value box, from its name.
    juce::Colour accentForName (const juce::String& name, juce::Colour otherwise) const;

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

    // Knob shadows at scaled sizes copied from a layer of the window's pixels rather than
    // resampled on every repaint (the same pixels; off only to compare the two).
    bool shadowsFromLayer = true;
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
