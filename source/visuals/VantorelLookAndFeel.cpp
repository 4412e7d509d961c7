/*
 * Paints JUCE's stock controls for the editor from the current palette, which darkTheme selects,
 * and picks each control's style by its ControlRole. It also picks the text colour from the role,
 * for example the downward or upward accent on a value box. All text goes through uiFont, which
 * uses the embedded typeface when it could be made. Knob drawing blurs a drop shadow once per
 * radius and keeps it in knobShadows. shadowLayer is then asked to draw it, and the image is drawn
 * directly when it declines.
 */
#include "VantorelLookAndFeel.h"

#include "BinaryData.h"

namespace
{
// Counts a control held down as hovered, so a dragged control stays enlarged even after the
// pointer leaves it.
bool isHovered (const juce::Component& c) { return c.isMouseOver (true) || c.isMouseButtonDown(); }

// Scales a rectangle's size about its centre.
juce::Rectangle<float> scaledAboutCentre (juce::Rectangle<float> r, float s)
{
    // Example: s = 1.02 turns a 100 x 20 rectangle into 102 x 20.4 with the same centre.
    return r.withSizeKeepingCentre (r.getWidth() * s, r.getHeight() * s);
}
} // namespace

VantorelLookAndFeel::VantorelLookAndFeel()
{
    // When the face cannot be made, typeface stays null and uiFont falls back to a plain font of
    // the requested height.
    typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MetropolisRegular_ttf,
                                                        static_cast<size_t> (BinaryData::MetropolisRegular_ttfSize));
}

VantorelLookAndFeel::~VantorelLookAndFeel()
{
    typeface = nullptr;
}

const Palette& VantorelLookAndFeel::paletteOf (const juce::Component& component)
{
    // A component under any other look-and-feel gets the dark palette, whatever the theme is.
    if (auto* lf = dynamic_cast<const VantorelLookAndFeel*> (&component.getLookAndFeel()))
        return lf->palette();
    return Palette::dark();
}

juce::Font VantorelLookAndFeel::uiFont (float height, bool bold) const
{
    // Metropolis has Latin letters only. Others (a preset named in Greek, Cyrillic, Chinese,
    // Japanese or Korean) come from these system faces, which scripts/setup installs, before
    // whatever the system would pick, which may have no such letters either.
    static const std::vector<juce::String> fallbacks { "DejaVu Sans", "WenQuanYi Micro Hei" };
    juce::Font font = typeface != nullptr ? juce::Font (juce::FontOptions (typeface).withHeight (height).withFallbacks (fallbacks))
                                          : juce::Font (juce::FontOptions (height));
    // Boldening is applied after either branch, so the fallback font can also be bold.
    return bold ? font.boldened() : font;
}

juce::Colour VantorelLookAndFeel::accentFor (ControlRole role, juce::Colour otherwise) const
{
    // Only the downward and upward roles have accents of their own; every other role keeps the
    // caller's colour, such as accent for value boxes or accentBright for knob arcs.
    if (role == ControlRole::downward)
        return palette().downwardAccent;
    if (role == ControlRole::upward)
        return palette().upwardAccent;
    return otherwise;
}

//==============================================================================
void VantorelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool, bool down)
{
    // The highlighted flag is ignored; hover is judged here, and it grows the button by 2 % and
    // brightens its fill by 0.08.
    const bool hover = down || button.isMouseOver (true);
    const float s = hover ? 1.02f : 1.0f;
    const float h = hover ? 0.08f : 0.0f;
    const auto bounds = scaledAboutCentre (button.getLocalBounds().toFloat().reduced (1.0f), s);

    const auto role = roleOf (button);
    // The theme switch is drawn as a round icon and returns before the pill is painted.
    if (role == ControlRole::themeSwitch)
    {
        drawThemeSwitch (g, bounds, h);
        return;
    }

    juce::Colour fill;
    // Auto-gain and bypass take the caution or warning colour while toggled on. Choice buttons get
    // no background at all, only the left-aligned text from drawButtonText. Any other role gets
    // plain panel colour without the hover brightening.
    if (role == ControlRole::autoGain)
        fill = (button.getToggleState() ? palette().caution : palette().panel).brighter (h);
    else if (role == ControlRole::bypass)
        fill = (button.getToggleState() ? palette().warning : palette().panel).brighter (h);
    else if (role == ControlRole::choice)
        return;
    else
        fill = palette().panel;

    // A corner of half the height gives the button fully round ends.
    const float corner = bounds.getHeight() / 2.0f;
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, corner);
    // While pressed, a black overlay at 51/255 alpha darkens whatever fill was drawn.
    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 51));
        g.fillRoundedRectangle (bounds, corner);
    }
}

void VantorelLookAndFeel::drawThemeSwitch (juce::Graphics& g, juce::Rectangle<float> b, float h)
{
    const auto fill = palette().panel.brighter (h);
    g.setColour (fill);
    g.fillEllipse (b);

    // inner is the middle half of the button, reduced by a quarter of its width on each side.
    const auto inner = b.reduced (b.getWidth() / 4.0f);
    const auto icon = palette().text.brighter (h);
    const float cx = b.getCentreX(), cy = b.getCentreY();

    if (darkTheme)
    {
        // A sun: a disc and eight rays.
        const float q = 0.3f * inner.getWidth();
        g.setColour (icon);
        g.fillEllipse (cx - q, cy - q, 2.0f * q, 2.0f * q);
        for (int k = 0; k < 8; ++k)
        {
            const float a = (float) k * juce::MathConstants<float>::twoPi / 8.0f;
            const float r0 = q + 2.0f, r1 = q + 2.0f + 0.15f * inner.getWidth();
            g.drawLine (cx + std::cos (a) * r0, cy + std::sin (a) * r0, cx + std::cos (a) * r1, cy + std::sin (a) * r1, 2.0f);
        }
    }
    else
    {
        // A crescent moon: a disc with a second, offset disc in the button's own fill over it.
        const float m = inner.getWidth() / 2.0f;
        const float mx = inner.getCentreX(), my = inner.getCentreY();
        const auto turn = juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 5.0f, mx, my);
        juce::Path a, c;
        a.addEllipse (mx + 1.0f - m, my - m, 2.0f * m, 2.0f * m);
        c.addEllipse (mx + 1.0f - m + 0.6f * m, my - m, 2.0f * m, 2.0f * m);
        g.setColour (icon);
        g.fillPath (a, turn);
        g.setColour (fill);
        g.fillPath (c, turn);
    }
}

juce::Font VantorelLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Example: a 20 px high button gets a 19 px font as a choice and a 12 px font otherwise.
    return uiFont ((roleOf (button) == ControlRole::choice ? 0.95f : 0.6f) * (float) buttonHeight);
}

void VantorelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto text = button.getButtonText();
    const auto role = roleOf (button);
    const int w = button.getWidth(), h = button.getHeight();
    // The text area is inset 4 px on each side, and its size is clamped to zero for buttons under
    // 8 px.
    const juce::Rectangle<int> inner (4, 4, juce::jmax (0, w - 8), juce::jmax (0, h - 8));

    if (role == ControlRole::autoGain || role == ControlRole::bypass)
    {
        g.setFont (uiFont (18.0f));
        // A lit switch uses litSwitchText so that its label stays readable on the caution or
        // warning fill.
        g.setColour (button.getToggleState() ? palette().litSwitchText : palette().text);
        g.drawText (text, inner, juce::Justification::centred, true);
    }
    else if (role == ControlRole::choice)
    {
        g.setFont (uiFont (18.0f));
        g.setColour (palette().accent);
        // Choice text uses the full width with no inset, since these buttons draw no background to
        // sit inside.
        g.drawText (text, 0, 0, w, h, juce::Justification::left, true);
    }
    else
    {
        g.setFont (uiFont (15.0f));
        // Faded while there is nothing for it to do (Undo with nothing to undo).
        g.setColour ((button.getToggleState() ? palette().toggledText : palette().text).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.35f));
        g.drawFittedText (text, inner, juce::Justification::centred, 1, 0.0f);
    }
}

// The light panel colour all but vanishes against the light dialog, so there the field takes the
// value boxes' dark fill, on which its accent text reads as well as in the value boxes.
juce::Colour VantorelLookAndFeel::dialogTextFieldFill() const
{
    return darkTheme ? palette().panel : palette().valueBox;
}

void VantorelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // When the property is absent it counts as false, so only editors that carry it get the dialog
    // fill; every other editor gets the value-box fill.
    const bool alertEditor = static_cast<bool> (editor.getProperties().getWithDefault ("isAlertEditor", false));
    g.setColour (alertEditor ? dialogTextFieldFill() : palette().valueBox);
    // The radius is half the height, so the field is drawn as a pill.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) height / 2.0f);
}

//==============================================================================
void VantorelLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                        juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (palette().background);
    // The dialog gets 8 px corners and a 1.5 px outline in the text colour at about half alpha.
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (palette().text.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (bounds, 8.0f, 1.5f);

    // Text is drawn only when the text area has a positive size.
    if (textArea.getWidth() > 0 && textArea.getHeight() > 0)
    {
        g.setColour (palette().text);
        textLayout.draw (g, textArea.toFloat());
    }
}

juce::Font VantorelLookAndFeel::getAlertWindowTitleFont() { return uiFont (16.0f, true); }
juce::Font VantorelLookAndFeel::getAlertWindowMessageFont() { return uiFont (14.0f); }
juce::Font VantorelLookAndFeel::getAlertWindowFont() { return uiFont (14.0f); }

//==============================================================================
void VantorelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (palette().background);
    g.setColour (palette().text.withAlpha ((juce::uint8) 128));
    g.drawRect (0, 0, width, height, 1);
}

void VantorelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (palette().text);
        // A separator is a 1 px line inset 5 px from each side, with its height clamped for rows
        // under 1 px high.
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (0, area.getWidth() - 10), juce::jmin (1, area.getHeight()));
        return;
    }

    // A colour passed by the caller replaces the palette text colour. The highlighted row ignores
    // it and uses brightened palette text on the panel fill, and an inactive row keeps it at 30 %
    // alpha.
    auto ink = textColour != nullptr ? *textColour : palette().text;
    if (! isActive)
        ink = ink.withAlpha (0.3f);
    else if (isHighlighted)
    {
        g.setColour (palette().panel);
        g.fillRect (area);
        ink = palette().text.brighter (0.2f);
    }

    auto r = area.reduced (1);
    // The left square is as wide as the row is high, or narrower when the row is narrower. The
    // plain branch below reserves it too, so labels line up whether or not an item has an icon or
    // a tick.
    const int side = juce::jmin (r.getWidth(), r.getHeight());

    if (icon != nullptr)
    {
        const auto square = r.removeFromLeft (side);
        icon->drawWithin (g, square.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::jmin (2, r.getWidth()));
    }
    else if (isTicked)
    {
        const auto square = r.removeFromLeft (side);
        const auto tick = getTickShape (1.0f);
        // The tick is inset 4 px in the square; r's height equals the square's because
        // removeFromLeft keeps the height.
        const juce::Rectangle<float> target ((float) square.getX() + 4.0f, (float) square.getY() + 4.0f,
                                             (float) juce::jmax (0, side - 8), (float) juce::jmax (0, r.getHeight() - 8));
        g.setColour (ink);
        g.fillPath (tick, tick.getTransformToScaleToFit (target, true));
    }
    else
        r.removeFromLeft (side);

    if (hasSubMenu)
    {
        // The submenu arrow takes a square at the right and is drawn as a right-pointing triangle
        // inset 4 px.
        const int subSide = juce::jmin (r.getWidth(), r.getHeight());
        const auto square = r.removeFromRight (subSide);
        const float ix = (float) square.getX();
        const float my = (float) square.getY() + 4.0f + (float) juce::jmax (0, r.getHeight() - 8) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (ix + 4.0f, my - 4.0f, ix + 4.0f, my + 4.0f, ix + 4.0f + (float) juce::jmax (0, subSide - 8) - 2.0f, my);
        g.setColour (ink);
        g.fillPath (arrow);
    }

    // This keeps a 3 px right margin for the text and the shortcut.
    r.removeFromRight (juce::jmin (3, r.getWidth()));

    g.setFont (uiFont (14.0f));
    g.setColour (ink);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (uiFont (12.0f));
        g.setColour (ink.withAlpha ((juce::uint8) 153));
        // The shortcut is drawn right-aligned in the same area as the label, smaller and at
        // 153/255 alpha.
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredRight, true);
    }
}

juce::Font VantorelLookAndFeel::getPopupMenuFont() { return uiFont (14.0f); }

//==============================================================================
void VantorelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float inner = (float) juce::jmax (0, height - 2);
    g.setColour (palette().panel);
    // The box is a pill inset 1 px. The arrow below is an 8 px wide downward triangle between 24
    // and 16 px from the right edge.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), inner, inner / 2.0f);

    juce::Path arrow;
    const float w = (float) width, h = (float) height;
    arrow.addTriangle (w - 24.0f, h / 2.0f - 2.0f, w - 16.0f, h / 2.0f - 2.0f, w - 20.0f, h / 2.0f + 3.0f);
    g.setColour (palette().text);
    g.fillPath (arrow);

    // The text colour is set again on every paint, so the box's text follows a theme change.
    box.setColour (juce::ComboBox::textColourId, palette().text);
}

void VantorelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int inner = juce::jmax (0, box.getWidth() - 8);
    // Example: a 120 x 24 box has inner = 112, so the label sits at (19, 4) with a size of 82 x
    // 16.
    label.setBounds (19, 4, inner - juce::jmin (30, inner), juce::jmax (0, box.getHeight() - 8));
    // Justification is changed only when it differs, so an unchanged layout triggers no extra
    // repaint.
    if (label.getJustificationType() != juce::Justification::centred)
    {
        label.setJustificationType (juce::Justification::centred);
        label.repaint();
    }
}

//==============================================================================
void VantorelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto* parent = label.getParentComponent();
    // A slider's own text box, or a label given the role.
    const bool valueBox = dynamic_cast<const juce::Slider*> (parent) != nullptr || roleOf (label) == ControlRole::valueBox;
    const int w = label.getWidth(), h = label.getHeight();
    const auto font = uiFont (label.getFont().getHeight());

    if (! valueBox)
    {
        // A plain label draws its background and then its text, or only its background while it is
        // being edited, when the editor shows the text.
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        if (label.isBeingEdited())
            return;
        g.setFont (font);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.drawFittedText (label.getText(), 0, 0, w, h, label.getJustificationType(), 1, 0.0f);
        return;
    }

    // A value box is a pill in the valueBox colour, with its text centred in the accent that
    // matches the parent's role.
    g.setColour (palette().valueBox);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, (float) h / 2.0f);
    if (label.isBeingEdited())
        return;
    g.setFont (font);
    g.setColour (parent != nullptr ? accentFor (roleOf (*parent), palette().accent) : palette().accent);
    g.drawFittedText (label.getText(), 0, 0, w, h, juce::Justification::centred, 1, 0.0f);
}

juce::Font VantorelLookAndFeel::getLabelFont (juce::Label&) { return uiFont (12.0f); }

const juce::Image& VantorelLookAndFeel::knobShadow (float radius)
{
    // The key is the radius in eighths of a pixel. Example: 30.06 and 29.98 both give key 240,
    // which is r = 30, so nearby radii share one image and the map grows by one entry for each new
    // key.
    const int key = juce::roundToInt (radius * 8.0f);
    auto found = knobShadows.find (key);
    if (found != knobShadows.end())
        return found->second;

    const float r = (float) key / 8.0f;
    // Example: r = 30 gives 60 + 2 x 12 = 84 px, so the shape sits 12 px in from each edge.
    const int size = (int) std::ceil (2.0f * r) + 2 * shadowMargin;
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        // The Graphics lives in its own scope so that it is finished with the image before the
        // image is stored.
        juce::Graphics g (image);
        juce::Path shape;
        shape.addEllipse ((float) shadowMargin, (float) shadowMargin, 2.0f * r, 2.0f * r);
        juce::DropShadow (juce::Colours::black.withAlpha (0.3f), 8, { 2, 2 }).drawForPath (g, shape);
    }
    // The returned reference points into the std::map, and inserting other keys later does not
    // move it.
    return knobShadows.emplace (key, image).first->second;
}

//==============================================================================
void VantorelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                            juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float s = isHovered (slider) ? 1.02f : 1.0f;
    const auto b = scaledAboutCentre (juce::Rectangle<int> (x, y, width, height).toFloat(), s);
    // The proportion is clamped so that a value outside the range cannot overfill the bar.
    const float p = juce::jlimit (0.0f, 1.0f, (float) slider.valueToProportionOfLength (slider.getValue()));

    juce::Graphics::ScopedSaveState state (g);
    juce::Path pill;
    pill.addRoundedRectangle (b, b.getHeight() / 2.0f);
    // The pill clip rounds the square fills below, with an accent fill up to the value and panel
    // colour after it.
    g.reduceClipRegion (pill);

    g.setColour (palette().accent.withAlpha (0.8f));
    g.fillRect (b.withWidth (b.getWidth() * p));
    g.setColour (palette().panel.withAlpha (0.9f));
    g.fillRect (juce::Rectangle<float> (b.getX() + b.getWidth() * p, b.getY(), b.getWidth() * (1.0f - p), b.getHeight()));

    g.setFont (uiFont (18.0f));
    g.setColour (palette().text);
    g.drawText (slider.getName().toUpperCase(), b, juce::Justification::centred, true);
}

void VantorelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const bool hover = isHovered (slider);
    // On hover the knob shrinks 2 % and its arc and pointer brighten.
    const float s = hover ? 0.98f : 1.0f;
    const float h = hover ? 0.05f : 0.0f;

    // The 8 px margin leaves room for the widest glow stroke, which lies outside the body.
    const juce::Rectangle<float> area ((float) x + 8.0f, (float) y + 8.0f, (float) juce::jmax (0, width - 16), (float) juce::jmax (0, height - 16));
    const auto b = scaledAboutCentre (area, s);
    const float r = juce::jmin (b.getWidth(), b.getHeight()) / 2.0f;
    const float cx = b.getCentreX(), cy = b.getCentreY();
    // Example: sliderPos 0.5 between -2.5 and 2.5 rad gives an angle of 0, which points straight
    // up.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto arcColour = accentFor (roleOf (slider), palette().accentBright);

    // The value arc with a soft glow.
    if (sliderPos > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, r + 1.5f, r + 1.5f, 0.0f, rotaryStartAngle, angle, true);
        // The base glow alpha is 38 when idle and 64 when hovered. Strokes 4, 6 and 8 px wide get
        // alphas 38, 19 and 13 (idle), so the wider strokes are fainter.
        const int a0 = juce::roundToInt (255.0f * (0.15f + 2.0f * h));
        for (int i = 1; i <= 3; ++i)
        {
            g.setColour (arcColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) a0 / (float) i))));
            g.strokePath (arc, juce::PathStrokeType ((float) (2 * i + 2), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        g.setColour (arcColour.brighter (h));
        g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Shadow, body and bevel ring.
    const auto& shadow = knobShadow (r);
    // This offsets the shadow image so that its shape lands 4 px right and 4 px below the body.
    // The DropShadow's own 2 px offset comes on top of that.
    const auto placement = juce::AffineTransform::translation (cx - r + 4.0f - (float) shadowMargin, cy - r + 4.0f - (float) shadowMargin);
    const auto body = palette().panel;
    // The body is painted opaque over the shadow's middle: a square inside it need not be copied.
    const float inside = r * 0.70710678f;
    // A body that is not opaque gives an empty rectangle, so the shadow is drawn in full under it.
    const auto underBody = body.isOpaque() ? juce::Rectangle<float> (cx - inside, cy - inside, 2.0f * inside, 2.0f * inside)
                                           : juce::Rectangle<float>();
    if (! shadowLayer.draw (g, slider, shadow, placement, underBody))
        g.drawImageTransformed (shadow, placement);

    g.setColour (body);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    juce::ColourGradient bevel (body.brighter (0.3f), cx - 0.7f * r, cy - 0.7f * r, body.darker (0.4f), cx + 0.7f * r, cy + 0.7f * r, false);
    bevel.addColour (0.3, body.brighter (0.1f));
    bevel.addColour (0.7, body.darker (0.2f));
    g.setGradientFill (bevel);
    // The 6 px stroke is centred 3 px inside the edge, so the bevel ring lies wholly within the
    // body: light at the top left and dark at the bottom right.
    g.drawEllipse (cx - r + 3.0f, cy - r + 3.0f, 2.0f * r - 6.0f, 2.0f * r - 6.0f, 6.0f);

    juce::Path pointer;
    pointer.addTriangle (0.0f, -2.4f, -2.0f, 2.0f, 2.0f, 2.0f);
    // The triangle is built about the origin with its tip up. It is then turned by the angle and
    // moved r - 3 out along it, using sin for x and -cos for y because angle 0 points up.
    const auto place = juce::AffineTransform::rotation (angle).translated (cx + std::sin (angle) * (r - 3.0f), cy - std::cos (angle) * (r - 3.0f));
    g.setColour (knobPointer().brighter (2.0f * h));
    g.fillPath (pointer, place);
}
