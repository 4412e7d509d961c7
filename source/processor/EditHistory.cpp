/*
 * Builds undo steps from the gestures of every processor parameter. gestureStart holds a
 * parameter's value when its gesture began, or NaN, and the gesture's end records a one-change
 * step if the value moved. A compound snapshots all values at its outermost begin and records
 * every difference at its outermost end. Undo and redo replay a step with applying set, so the
 * replay's own gestures are not recorded.
 */
#include "EditHistory.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float none = std::numeric_limits<float>::quiet_NaN();
}

EditHistory::EditHistory (juce::AudioProcessor& processor)
    : parameters (processor.getParameters()), gestureStart ((size_t) parameters.size(), none)
{
    for (auto* p : parameters)
        p->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* p : parameters)
        p->removeListener (this);
}

std::vector<float> EditHistory::values() const
{
    std::vector<float> v;
    v.reserve ((size_t) parameters.size());
    for (auto* p : parameters)
        v.push_back (p->getValue());
    return v;
}

void EditHistory::parameterGestureChanged (int index, bool starting)
{
    // Gestures are ignored during a replay, inside a compound, and for indexes outside the list.
    if (applying || compoundDepth > 0 || index < 0 || index >= parameters.size())
        return;
    auto& start = gestureStart[(size_t) index];
    if (starting)
    {
        start = parameters[index]->getValue();
        return;
    }
    if (std::isnan (start))
        return; // an end without a beginning we saw
    const float after = parameters[index]->getValue();
    // Example: a drag from 0.25 to 0.6 records {index, 0.25, 0.6}; a drag that ends where it began
    // records nothing.
    if (! juce::exactlyEqual (start, after))
        record ({ { { index, start, after } }, {} });
    start = none;
}

void EditHistory::beginCompound()
{
    // Post-increment, so only the outermost begin takes the snapshot.
    if (compoundDepth++ == 0)
        compoundStart = values();
}

void EditHistory::endCompound()
{
    // An unmatched end is ignored; an inner end only decrements.
    if (compoundDepth == 0 || --compoundDepth > 0)
        return;
    const auto now = values();
    Step step;
    for (size_t i = 0; i < now.size(); ++i)
        if (! juce::exactlyEqual (compoundStart[i], now[i]))
            step.changes.push_back ({ (int) i, compoundStart[i], now[i] });
    if (! step.changes.empty())
        record (std::move (step));
}

void EditHistory::perform (std::function<void (bool forward)> action)
{
    {
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        action (true);
    }
    record ({ {}, std::move (action) });
}

void EditHistory::record (Step step)
{
    done.push_back (std::move (step));
    // Past 200 steps the oldest is dropped, and any new step empties the redo list.
    if (done.size() > stepLimit)
        done.pop_front();
    undone.clear();
    ++changes;
}

void EditHistory::apply (const Step& step, bool forward)
{
    const juce::ScopedValueSetter<bool> quiet (applying, true);
    if (step.action)
        step.action (forward);
    for (const auto& c : step.changes)
    {
        auto* p = parameters[c.index];
        p->beginChangeGesture();
        p->setValueNotifyingHost (forward ? c.after : c.before);
        p->endChangeGesture();
    }
    ++changes;
}

bool EditHistory::move (std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    // Refused inside a compound, since endCompound would otherwise fold the replayed values into
    // the compound's step.
    if (from.empty() || compoundDepth > 0)
        return false;
    auto step = std::move (from.back());
    from.pop_back();
    apply (step, forward);
    to.push_back (std::move (step));
    return true;
}

bool EditHistory::undo() { return move (done, undone, false); }

bool EditHistory::redo() { return move (undone, done, true); }
