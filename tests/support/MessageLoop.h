#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Runs the message loop on this (the message) thread, so that timers fire and posted messages
// arrive; the plug-in's own build has no modal loops to do it.
inline bool dispatchOneMessage()
{
    if (juce::detail::dispatchNextMessageOnSystemQueue (true))
        return true;
    juce::Thread::sleep (1);
    return false;
}

inline void dispatchMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        dispatchOneMessage();
}
