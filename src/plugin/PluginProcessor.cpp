#include "plugin/PluginProcessor.h"
#include "plugin/EditorFactory.h"
#include "plugin/ParameterLayout.h"
#include "state/Preferences.h"
#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"
#include "state/StateBlob.h"

namespace quillmoor
{

juce::AudioProcessor::BusesProperties QuillmoorAudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

QuillmoorAudioProcessor::QuillmoorAudioProcessor()
    : AudioProcessor (stereoBuses()),
      // No undo manager: the value-tree state would record every change,
      // automation included, into one transaction that never closes.
      apvts (*this, nullptr, "Quillmoor", createParameterLayout()),
      rawParameters (apvts)
{
    // Nothing is written at construction: hosts (and the LV2 build step)
    // make instances just to read them. The preset folder appears with the
    // editor or the first save, the preferences file with the first preference.
    propertiesFile = createPreferencesFile();
    presetState.seeds = this;
    presetState.initialise (apvts, startupPresetName);
    startEditingFromCurrentSound();
    apvts.addParameterListener (idOf (Param::oversampling), this);

    if (const auto index = presetState.factoryIndex(); index >= 0)
        lastProgram = index;

    // A host may choose a program on its audio thread, where nothing may be
    // allocated or locked: that thread only notes it, this timer loads it.
    // Without a message loop (a command-line tool) there is only one thread.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
    {
        if (messageManager->isThisTheMessageThread())
            messageThreadId = juce::Thread::getCurrentThreadId();

        startTimer (programPollMilliseconds);
    }
}

QuillmoorAudioProcessor::~QuillmoorAudioProcessor()
{
    stopTimer();
    apvts.removeParameterListener (idOf (Param::oversampling), this);

    if (propertiesFile != nullptr)
        propertiesFile->saveIfNeeded();
}

const juce::String QuillmoorAudioProcessor::getName() const { return "Quillmoor"; }

juce::String QuillmoorAudioProcessor::versionString() { return JucePlugin_VersionString; }

EditorContext QuillmoorAudioProcessor::editorContext()
{
    return { apvts, presetState, propertiesFile.get(), versionString(), &engine.modulationReadout(), &editHistory, &comparison };
}

void QuillmoorAudioProcessor::startEditingFromCurrentSound()
{
    comparison.startFrom (currentSound (apvts, presetState, *this));
    editHistory.clear();
}

void QuillmoorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, currentSettings());
    setLatencySamples (engine.latencySamples());
}

void QuillmoorAudioProcessor::prepareWith (double sampleRate, int maximumExpectedSamplesPerBlock,
                                           const BlockSettings& settings)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, settings);
}

void QuillmoorAudioProcessor::processWith (juce::AudioBuffer<float>& buffer, const BlockSettings& settings,
                                           const Transport& transport) noexcept
{
    engine.process (buffer, settings, transport);
}

void QuillmoorAudioProcessor::reset() { engine.reset (currentSettings()); }

void QuillmoorAudioProcessor::releaseResources() {}

bool QuillmoorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& input = layouts.getMainInputChannelSet();
    const auto& output = layouts.getMainOutputChannelSet();

    return ! input.isDisabled()
        && ! output.isDisabled()
        && output == juce::AudioChannelSet::stereo()
        && input == output;
}

void QuillmoorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    engine.process (buffer, rawParameters.read(), readPlayHead());
}

void QuillmoorAudioProcessor::parameterChanged (const juce::String&, float newValue)
{
    // A new Oversampling setting changes the latency. It is told on the
    // message thread, where hosts read it, never from processBlock, which
    // would take JUCE's listener lock on the audio thread where a host's
    // wrapper reacts. The setting is not automatable, but a host may still
    // set it from another thread: the latency then follows in a message.
    // Without a message loop there is only the one thread.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        setLatencySamples (engine.latencyOf (juce::roundToInt (newValue)));
    else
        triggerAsyncUpdate();
}

void QuillmoorAudioProcessor::handleAsyncUpdate()
{
    if (historyNeedsClearing.exchange (false))
        editHistory.clear();

    setLatencySamples (engine.latencyOf (juce::roundToInt (currentSettings()[Param::oversampling])));
}

Transport QuillmoorAudioProcessor::readPlayHead() const
{
    Transport transport;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto bpm = position->getBpm())
                transport.bpm = *bpm;

            transport.isPlaying = position->getIsPlaying();
            if (const auto time = position->getTimeInSamples())
                transport.timeInSamples = *time;
        }
    }

    return transport;
}

juce::AudioProcessorEditor* QuillmoorAudioProcessor::createEditor()
{
    return createEditorFor (*this);
}

bool QuillmoorAudioProcessor::hasEditor() const { return true; }

double QuillmoorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillmoorAudioProcessor::acceptsMidi() const { return true; }
bool QuillmoorAudioProcessor::producesMidi() const { return false; }
bool QuillmoorAudioProcessor::isMidiEffect() const { return false; }

int QuillmoorAudioProcessor::getNumPrograms() { return numFactoryPresets; }

int QuillmoorAudioProcessor::getCurrentProgram()
{
    if (const auto pending = pendingProgram.load(); pending >= 0)
        return pending;

    const auto index = presetState.factoryIndex();
    return index >= 0 ? index : lastProgram.load();
}

void QuillmoorAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return;

    if (isOnMessageThread())
    {
        // A program chosen earlier off the message thread is overtaken by this one.
        pendingProgram = -1;
        loadProgram (index);
    }
    else
    {
        pendingProgram = index;
    }
}

// Any thread; takes no lock, unlike JUCE's own check.
bool QuillmoorAudioProcessor::isOnMessageThread() const
{
    // Without a message loop (a command-line tool) there is only one thread.
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Thread::getCurrentThreadId() == messageThreadId.load();
}

void QuillmoorAudioProcessor::applyPendingProgram()
{
    // exchange: of the timer and a host's state call, only one loads it.
    if (const auto index = pendingProgram.exchange (-1); index >= 0)
        loadProgram (index);
}

void QuillmoorAudioProcessor::timerCallback()
{
    // Built off the message thread, the processor learns its id here.
    messageThreadId = juce::Thread::getCurrentThreadId();
    applyPendingProgram();
}

void QuillmoorAudioProcessor::loadProgram (int index)
{
    lastProgram = index;
    presetState.loadFactoryPreset (apvts, index);
    // The values reach the host through their parameters; this tells it the program changed.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

// Every bank preset has a name: VST3 hosts and the SDK's validator reject a program without one.
const juce::String QuillmoorAudioProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, numFactoryPresets) ? juce::String (factoryPresets()[(size_t) index].name)
                                                                : juce::String();
}

// The bank is read-only.
void QuillmoorAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuillmoorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A state saved after a program change holds that program. Hosts also
    // save from other threads, where loading it would race the message
    // thread's own preset work: there the timer loads it instead.
    if (isOnMessageThread())
        applyPendingProgram();
    writeStateBlob (apvts, presetState.name(), *this, destData, &comparison);
}

void QuillmoorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto name = presetState.name();

    std::unique_ptr<juce::XmlElement> comparisonElement;

    if (readStateBlob (apvts, name, *this, data, sizeInBytes, &comparisonElement))
    {
        // A restored state overtakes a program chosen before it.
        pendingProgram = -1;
        presetState.setRestoredName (name);
        presetState.markUnmodified (apvts);
        comparison.restoreFromXml (comparisonElement.get(), apvts, currentSound (apvts, presetState, *this));

        // The host's project is not the editor's to undo into.
        if (isOnMessageThread())
        {
            editHistory.clear();
        }
        else
        {
            historyNeedsClearing = true;
            triggerAsyncUpdate();
        }
    }
}

} // namespace quillmoor
