/*
 * Reads, applies, writes and lists user preset files held as XML. Loading passes the file bytes
 * through SafeXml::parse into applyTreeDocument and returns false at the first step that fails.
 * Saving writes the tree's copied state to a hidden temporary beside the target, then moves it
 * over the target.
 */
#include "UserPresets.h"
#include "processor/SafeXml.h"
#include "processor/TreeDocument.h"

#include <algorithm>
#include <cmath>

namespace UserPresets
{
bool apply (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts)
{
    return applyTreeDocument (document, apvts);
}

bool applyBytes (const void* data, size_t size, juce::AudioProcessorValueTreeState& apvts)
{
    auto xml = SafeXml::parse (data, size);
    return xml != nullptr && apply (*xml, apvts);
}

bool load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;
    return applyBytes (bytes.getData(), bytes.getSize(), apvts);
}

juce::ValueTree readValues (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A read failure and a parse failure both leave xml null, which gives an invalid tree.
    const auto xml = file.loadFileAsData (bytes) ? SafeXml::parse (bytes.getData(), bytes.getSize()) : nullptr;
    if (xml == nullptr)
        return {};

    juce::ValueTree values ("Parameters");
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        // A missing value reads as NaN, so it is skipped like infinite values. A later PARAM with
        // the same id overwrites an earlier one.
        const double value = param->getDoubleAttribute ("value", NAN);
        if (id.isNotEmpty() && std::isfinite (value))
            values.setProperty (id, value, nullptr);
    }
    return values;
}

juce::TemporaryFile temporaryFor (const juce::File& target)
{
    return juce::TemporaryFile (target, juce::TemporaryFile::useHiddenFile);
}

bool save (juce::AudioProcessorValueTreeState& apvts, const juce::File& file)
{
    const auto xml = apvts.copyState().createXml();
    if (xml == nullptr || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // The inner scope closes the stream before the rename. On an early return, the TemporaryFile's
    // destructor deletes the partial file.
    const auto temporary = temporaryFor (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        xml->writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

juce::Array<juce::File> list (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.xml");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               {
                   const auto nameA = a.getFileNameWithoutExtension(), nameB = b.getFileNameWithoutExtension();
                   const int order = nameA.compareNatural (nameB);
                   // compareNatural ignores case and orders numbers by value, so "Vocal 2" comes
                   // before "Vocal 10". "bass" and "Bass", which it ties, are ordered by the
                   // case-sensitive compare.
                   return order != 0 ? order < 0 : nameA.compare (nameB) < 0; // "bass" and "Bass" in a fixed order
               });
    return files;
}
} // namespace UserPresets
