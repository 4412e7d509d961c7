#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace Lv2Test
{
// Every port of the plug-in as lilv's command-line tool lv2info prints it: its symbol and the
// URIs shown for it (types, group, designation, properties). Empty when lv2info cannot be run.
inline std::map<juce::String, std::set<juce::String>> portsInLv2info()
{
    std::map<juce::String, std::set<juce::String>> ports;
    juce::ChildProcess info;
    if (! info.start (juce::StringArray { VANTOREL_LV2INFO, "urn:halvaric:vantorel" }))
        return ports;
    bool inPort = false;
    juce::String symbol;
    std::set<juce::String> uris;
    const auto finishPort = [&]
    {
        if (symbol.isNotEmpty())
            ports[symbol] = uris;
        symbol = {};
        uris.clear();
    };
    for (const auto& line : juce::StringArray::fromLines (info.readAllProcessOutput()))
    {
        const auto trimmed = line.trim();
        if (trimmed.startsWith ("Port ") && trimmed.endsWithChar (':'))
        {
            finishPort();
            inPort = true;
            continue;
        }
        if (! inPort)
            continue;
        if (trimmed.startsWith ("Symbol:"))
            symbol = trimmed.fromFirstOccurrenceOf ("Symbol:", false, false).trim();
        for (const auto& token : juce::StringArray::fromTokens (trimmed, " \t", ""))
            if (token.startsWith ("http://") || token.startsWith ("https://") || token.startsWith ("urn:"))
                uris.insert (token);
    }
    finishPort();
    return ports;
}
} // namespace Lv2Test
