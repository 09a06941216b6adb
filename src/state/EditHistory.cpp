/*
 * Turns what happens in the editor into undo steps by comparing two snapshots of the sound and the
 * A/B slots, taken as the outermost step opens and as it closes. Parameter gestures and asOneStep
 * both go through beginStep and endStep. A pair that differs goes to the manager as a Step, and
 * undo or redo passes that pair back to move.
 */
#include "state/EditHistory.h"

namespace quillmoor
{

namespace
{
    class Step : public juce::UndoableAction
    {
    public:
        Step (EditHistory& h, EditHistory::Snapshot b, EditHistory::Snapshot a) : history (h), before (std::move (b)), after (std::move (a)) {}

        // The manager calls this once as the step is stored and again on each redo, so done lets
        // only the redos through to move.
        bool perform() override
        {
            // The first perform is the action itself, which has already happened.
            if (std::exchange (done, true))
                history.move (before, after);
            return true;
        }

        bool undo() override
        {
            history.move (after, before);
            return true;
        }

        int getSizeInUnits() override { return 1; } // the manager keeps maxSteps units

    private:
        EditHistory& history;
        EditHistory::Snapshot before, after;
        bool done = false;
    };
}

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& a, PresetState& p, LfoSeedStore& s, SoundComparison& c,
                          ThreadCheck messageThreadCheck)
    : apvts (a), presets (p), seeds (s), comparison (c), isMessageThread (std::move (messageThreadCheck))
{
    for (auto* parameter : apvts.processor.getParameters())
        parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* parameter : apvts.processor.getParameters())
        parameter->removeListener (this);
}

EditHistory::Snapshot EditHistory::snapshot() const
{
    return { currentSound (apvts, presets, seeds), comparison.slots() };
}

void EditHistory::beginStep (const juce::String& what)
{
    if (moving)
        return;

    // Overlapping steps merge into the first: a second drag begun during one takes the count from
    // 1 to 2, and only the end that brings it back to 0 records.
    if (openSteps++ == 0)
    {
        openDescription = what;
        beforeOpenStep = snapshot();
    }
}

void EditHistory::endStep()
{
    // After a clear in mid-drag, the release finds the count at 0 and is dropped here rather than
    // taking it to -1.
    if (moving || openSteps == 0 || --openSteps > 0)
        return;

    auto before = std::move (*beforeOpenStep);
    beforeOpenStep.reset();
    auto after = snapshot();

    if (after.sound == before.sound && after.comparison == before.comparison)
        return;

    // Without a new transaction this step would join the previous one and both would be undone
    // together. The manager owns the Step from here.
    manager.beginNewTransaction (openDescription);
    manager.perform (new Step (*this, std::move (before), std::move (after)));
}

void EditHistory::asOneStep (const juce::String& what, const std::function<void()>& change)
{
    beginStep (what);
    change();
    endStep();
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! isMessageThread())
        return;

    if (! gestureIsStarting)
        return endStep();

    const auto name = juce::isPositiveAndBelow (parameterIndex, numParameters)
                          ? juce::String (parameterTable[(size_t) parameterIndex].name)
                          : juce::String ("Parameter");
    beginStep (name + " change");
}

void EditHistory::move (const Snapshot& from, const Snapshot& to)
{
    const juce::ScopedValueSetter<bool> ignoringGestures (moving, true);

    // Only what the step changed goes back, so whatever else moved since
    // (a host's automation, say) stays as it is now.
    auto target = currentSound (apvts, presets, seeds);

    // Undoing a move from 0.2 to 0.6 has 0.6 in from and 0.2 in to, so that value returns to 0.2;
    // a value equal in both keeps what it has now.
    for (size_t i = 0; i < target.values.size(); ++i)
        if (from.sound.values[i] != to.sound.values[i])
            target.values[i] = to.sound.values[i];

    if (from.sound.seeds != to.sound.seeds)
        target.seeds = to.sound.seeds;

    if (from.sound.origin != to.sound.origin)
        target.origin = to.sound.origin;

    playSound (target, apvts, presets, seeds);

    if (from.comparison != to.comparison)
        comparison.restore (to.comparison);
}

bool EditHistory::undo()
{
    // An open step already holds its earlier snapshot, so an undo under it would be recorded as
    // part of that step.
    return openSteps == 0 && manager.undo();
}

bool EditHistory::redo()
{
    return openSteps == 0 && manager.redo();
}

bool EditHistory::canUndo() const { return manager.canUndo(); }
bool EditHistory::canRedo() const { return manager.canRedo(); }
juce::String EditHistory::undoDescription() const { return manager.getUndoDescription(); }
juce::String EditHistory::redoDescription() const { return manager.getRedoDescription(); }

int EditHistory::numSteps() const
{
    // Each step is one unit.
    return manager.getNumberOfUnitsTakenUpByStoredCommands();
}

void EditHistory::clear()
{
    openSteps = 0;
    beforeOpenStep.reset();
    manager.clearUndoHistory();
}

} // namespace quillmoor
