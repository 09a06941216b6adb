/*
 * Tracks which preset the current sound came from, and moves sounds between the parameter tree,
 * the factory bank and the user's preset files. A load replaces the tree first, then sets the name
 * with its bank index, and last takes the parameters' values as the reference that later edits are
 * compared with. That order matters, because the reference is read from the live parameters. The
 * name and index are read as a pair under one lock, while the reference values are separate
 * atomics outside it.
 */
#include "state/PresetState.h"
#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

namespace
{
    /** The parameters whose values make a preset's sound, in table order with their index. */
    template <typename Function>
    void forEachPresetParameter (const juce::AudioProcessorValueTreeState& apvts, Function&& function)
    {
        const auto& parameters = apvts.processor.getParameters();

        // One index serves both the processor's parameters and parameterTable, so the processor
        // must register them in table order. The loop stops at the shorter of the two.
        for (int i = 0; i < juce::jmin (numParameters, parameters.size()); ++i)
            if (parameterTable[(size_t) i].automatable)
                function ((size_t) i, *parameters[i]);
    }
}

juce::String PresetState::name() const
{
    const std::lock_guard<std::mutex> lock (nameLock);
    return presetName;
}

void PresetState::setName (const juce::String& newName)
{
    setCurrent (newName, -1);
}

// Sets only the label. The reference values stay as they were until markUnmodified or
// restoreOrigin replaces them.
void PresetState::setRestoredName (const juce::String& newName)
{
    setCurrent (newName, factoryIndexOf (newName));
}

// Name and index change under one lock, so origin() and indexIn(), which take it too, never pair a
// new name with an old index. The mutex is not recursive, so this must not be called while holding
// it. The release store pairs with factoryIndex(), which reads the index without the lock.
void PresetState::setCurrent (const juce::String& newName, int newFactoryIndex)
{
    const std::lock_guard<std::mutex> lock (nameLock);
    presetName = newName;
    currentFactoryIndex.store (newFactoryIndex, std::memory_order_release);
}

juce::String PresetState::displayName (const juce::AudioProcessorValueTreeState& apvts) const
{
    const auto current = name();
    return isModified (apvts) ? current + " *" : current;
}

bool PresetState::isModified (const juce::AudioProcessorValueTreeState& apvts) const
{
    bool modified = false;
    forEachPresetParameter (apvts, [&] (size_t index, const juce::AudioProcessorParameter& parameter)
    {
        // An exact float comparison works because the reference was itself taken from getValue().
        // A parameter moved from 0.5 to 0.7 counts as modified, and stops counting once it is back
        // at exactly 0.5.
        modified = modified || parameter.getValue() != presetValues[index].load (std::memory_order_relaxed);
    });
    return modified;
}

void PresetState::markUnmodified (const juce::AudioProcessorValueTreeState& apvts)
{
    forEachPresetParameter (apvts, [this] (size_t index, const juce::AudioProcessorParameter& parameter)
    {
        presetValues[index].store (parameter.getValue(), std::memory_order_relaxed);
    });
}

PresetState::Origin PresetState::origin() const
{
    Origin o;
    {
        const std::lock_guard<std::mutex> lock (nameLock);
        o.name = presetName;
        // Relaxed is enough here, since the lock already orders this read after the store in
        // setCurrent.
        o.factoryIndex = currentFactoryIndex.load (std::memory_order_relaxed);
    }

    for (size_t i = 0; i < o.values.size(); ++i)
        o.values[i] = presetValues[i].load (std::memory_order_relaxed);

    return o;
}

void PresetState::restoreOrigin (const Origin& o)
{
    setCurrent (o.name, o.factoryIndex);

    for (size_t i = 0; i < o.values.size(); ++i)
        presetValues[i].store (o.values[i], std::memory_order_relaxed);
}

void PresetState::initialise (juce::AudioProcessorValueTreeState& apvts, const juce::String& startupPresetName)
{
    if (const auto defaultFile = getDefaultPresetFile(); defaultFile.existsAsFile())
    {
        load (defaultFile, apvts);
        setName (defaultPresetName);
    }
    else if (startupPresetName.isNotEmpty())
    {
        const auto index = factoryIndexOf (startupPresetName);

        // The user's file wins over a bank preset of the same name. With neither, nothing is
        // loaded and the name stays as it was, "INIT" on a new instance.
        if (const auto startupFile = presetFileFor (startupPresetName); startupFile.existsAsFile())
        {
            load (startupFile, apvts);
            // An untouched copy of the bank's preset is the bank's preset.
            const bool isBanks = index >= 0 && factoryPresets()[(size_t) index].isSameAs (startupFile);
            setCurrent (startupPresetName, isBanks ? index : -1);
        }
        else if (index >= 0)
        {
            loadFactoryPreset (apvts, index);
        }
    }

    // "INIT" counts as the defaults' own preset.
    markUnmodified (apvts);
}

juce::Result PresetState::loadFactoryPreset (juce::AudioProcessorValueTreeState& apvts, int index)
{
    // A bad index returns before anything changes, the name included. Past this check the name,
    // index and reference are set whatever the load returns.
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    const auto& preset = factoryPresets()[(size_t) index];
    auto result = loadPresetData (preset.data, (size_t) preset.size, apvts, seeds);
    setCurrent (preset.name, index);
    markUnmodified (apvts);
    return result;
}

juce::Result PresetState::loadPresetAt (juce::AudioProcessorValueTreeState& apvts, const PresetList& list, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    const auto& entry = list[(size_t) index];

    if (entry.isFactory())
        return loadFactoryPreset (apvts, entry.factoryIndex);

    // A one-element list at index 0 sends the user's entry through the overload below, so user
    // files load in one place.
    return loadPresetAt (apvts, juce::StringArray (entry.name), 0);
}

juce::Result PresetState::loadPresetAt (juce::AudioProcessorValueTreeState& apvts, const juce::StringArray& names, int index)
{
    if (! juce::isPositiveAndBelow (index, names.size()))
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    const auto& chosen = names[index];
    auto result = load (presetFileFor (chosen), apvts);
    // setName stores index -1, so indexIn() looks for the user's entry first and stepping goes on
    // from there, even when the bank has the same name.
    setName (chosen);
    markUnmodified (apvts);
    return result;
}

int PresetState::indexIn (const PresetList& list) const
{
    juce::String currentName;
    int currentIndex;
    {
        const std::lock_guard<std::mutex> lock (nameLock);
        currentName = presetName;
        currentIndex = currentFactoryIndex.load (std::memory_order_relaxed);
    }
    return indexOfPreset (list, currentName, currentIndex);
}

juce::Result PresetState::step (juce::AudioProcessorValueTreeState& apvts, int direction)
{
    const auto list = getPresetList();
    const int current = indexIn (list);

    // This also covers an empty list, so the remainder below is never taken with a size of 0.
    if (current < 0)
        return juce::Result::ok();

    const int size = (int) list.size();
    // Adding size keeps the left side from going negative, as C++ would then give a negative
    // remainder. With 5 entries, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and forward from
    // 4 gives 10 % 5 = 0.
    return loadPresetAt (apvts, list, (current + direction + size) % size);
}

juce::Result PresetState::selectPreviousPreset (juce::AudioProcessorValueTreeState& apvts) { return step (apvts, -1); }
juce::Result PresetState::selectNextPreset (juce::AudioProcessorValueTreeState& apvts)     { return step (apvts, +1); }

juce::Result PresetState::savePresetAs (juce::AudioProcessorValueTreeState& apvts, const juce::File& chosen)
{
    // What the user typed is the name, dots and all; only the extension is added.
    const auto chosenName = presetNameOf (chosen);
    auto result = save (apvts, presetFileIn (chosen.getParentDirectory(), chosenName));
    setName (chosenName);

    // After a failed save the old reference stays, so unsaved edits still show as " *" beside the
    // new name.
    if (result.wasOk())
        markUnmodified (apvts);

    return result;
}

juce::Result PresetState::saveAsDefault (juce::AudioProcessorValueTreeState& apvts)
{
    auto result = save (apvts, getDefaultPresetFile());

    // The name stays; only when it is the default state's own was that preset just saved.
    if (result.wasOk() && name() == defaultPresetName)
        markUnmodified (apvts);

    return result;
}

juce::Result PresetState::load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts)
{
    return loadPresetFile (file, apvts, seeds);
}

juce::Result PresetState::save (juce::AudioProcessorValueTreeState& apvts, const juce::File& file)
{
    return savePresetFile (apvts.copyState(), file, seeds);
}

// Resets the per-instance settings too, which isModified() leaves out. The reference values are
// not touched, so the name shows " *" when a default differs from what the preset came with.
void PresetState::initialiseParameters (juce::AudioProcessorValueTreeState& apvts, Gestures gestures)
{
    for (auto* parameter : apvts.processor.getParameters())
    {
        if (gestures == Gestures::aroundEachChange)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        if (gestures == Gestures::aroundEachChange)
            parameter->endChangeGesture();
    }
}

} // namespace quillmoor
