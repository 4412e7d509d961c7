/*
 * Turns typed text into parameter values and turns values into the editor's text. Each parser
 * gives no value rather than a guess, so the caller keeps the current value. The editor functions
 * read a row's editorDecimals and editorMark, and fall back on Parameters::toText and unitSymbol.
 */
#include "ParameterText.h"

#include <cmath>

namespace ParameterText
{
std::optional<float> parseNumber (const juce::String& text)
{
    // An optional sign, digits with one decimal point or comma, an optional exponent; then
    // nothing but white space and letters or '%' (the unit).
    const auto t = text.trim().replaceCharacter (',', '.');
    auto p = t.getCharPointer();
    juce::String number;
    if (*p == '+' || *p == '-')
        number << *p++;

    int digits = 0;
    bool point = false;
    // Collects digits and at most one point. A second point ends the number and then fails the
    // check on the rest, so "1.2.3" gives no value.
    for (; *p != 0; ++p)
    {
        if (juce::CharacterFunctions::isDigit (*p))
            ++digits;
        else if (*p == '.' && ! point)
            point = true;
        else
            break;
        number << *p;
    }
    // A lone sign or point, such as "-" or ".", gives nothing; ".5" is accepted.
    if (digits == 0)
        return std::nullopt;

    // An exponent is taken only when digits follow it, with or without a sign, so "1e3" gives
    // 1000. An 'e' with no digits after it stays among the trailing letters.
    if ((*p == 'e' || *p == 'E') && (juce::CharacterFunctions::isDigit (p[1])
                                      || ((p[1] == '-' || p[1] == '+') && juce::CharacterFunctions::isDigit (p[2]))))
    {
        number << *p++;
        if (*p == '-' || *p == '+')
            number << *p++;
        while (juce::CharacterFunctions::isDigit (*p))
            number << *p++;
    }

    // The letters after the number are not compared with the parameter's unit, so "3 Hz" gives 3
    // for a decibel parameter. A digit or any punctuation but '%' after the number rejects the
    // whole text.
    for (auto rest = p; *rest != 0; ++rest)
        if (! (juce::CharacterFunctions::isLetter (*rest) || juce::CharacterFunctions::isWhitespace (*rest) || *rest == '%'))
            return std::nullopt;

    const auto value = number.getFloatValue();
    // A result that is not finite is refused, so no NaN or infinity reaches a parameter.
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<int> parseChoice (const juce::String& text, const juce::StringArray& choices)
{
    const auto t = text.trim();
    // Names are tried before positions, so a choice named as a number is matched by its name
    // first.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].equalsIgnoreCase (t))
            return i;

    // A whole number is taken as the choice's position.
    if (t.isNotEmpty() && t.containsOnly ("0123456789"))
        if (const int index = t.getIntValue(); index < choices.size())
            return index;
    // Negative numbers, decimals such as "1.0", and positions past the last choice all end here.
    return std::nullopt;
}

std::optional<bool> parseSwitch (const juce::String& text)
{
    const auto t = text.trim();
    // Only these words count; anything else, "2" included, gives no value.
    for (const char* on : { "on", "true", "yes", "1" })
        if (t.equalsIgnoreCase (on))
            return true;
    for (const char* off : { "off", "false", "no", "0" })
        if (t.equalsIgnoreCase (off))
            return false;
    return std::nullopt;
}

juce::String editorNumber (const Parameters::Spec& row, float value)
{
    if (row.editorDecimals < 0)
        return Parameters::toText (row, value);
    // Rounded to the nearest whole number, half to even (the framework's rounding).
    if (row.editorDecimals == 0)
        return juce::String (juce::roundToInt (value));
    return juce::String (value, row.editorDecimals);
}

juce::String editorSuffix (const Parameters::Spec& row)
{
    if (row.editorMark != nullptr)
        return row.editorMark;
    const juce::String symbol = Parameters::unitSymbol (row.unit);
    // A percentage is joined to its number without a space ("100%"). A row with no unit and no
    // mark gets an empty suffix.
    if (symbol.isEmpty() || row.unit == Parameters::Unit::percent)
        return symbol;
    return " " + symbol;
}
} // namespace ParameterText
