#include "engine/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "engine/ParameterLayout.h"
#include "state/Preferences.h"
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
      apvts (*this, &undoManager, "Quillmoor", createParameterLayout()),
      rawParameters (apvts)
{
    // Nothing is written at construction: hosts (and the LV2 build step)
    // make instances just to read them. The preset folder appears with the
    // editor or the first save, the preferences file with the first preference.
    propertiesFile = createPreferencesFile();
    presetState.seeds = this;
    presetState.initialise (apvts, "Dazar_Avo");
    apvts.addParameterListener (idOf (Param::oversampling), this);
}

QuillmoorAudioProcessor::~QuillmoorAudioProcessor()
{
    apvts.removeParameterListener (idOf (Param::oversampling), this);

    if (propertiesFile != nullptr)
        propertiesFile->saveIfNeeded();
}

const juce::String QuillmoorAudioProcessor::getName() const { return "Quillmoor"; }

juce::String QuillmoorAudioProcessor::versionString() { return JucePlugin_VersionString; }

EditorContext QuillmoorAudioProcessor::editorContext()
{
    return { apvts, presetState, propertiesFile.get(), versionString() };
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
    return new QuillmoorAudioProcessorEditor (*this);
}

bool QuillmoorAudioProcessor::hasEditor() const { return true; }

double QuillmoorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillmoorAudioProcessor::acceptsMidi() const { return true; }
bool QuillmoorAudioProcessor::producesMidi() const { return false; }
bool QuillmoorAudioProcessor::isMidiEffect() const { return false; }

int QuillmoorAudioProcessor::getNumPrograms() { return 1; }
int QuillmoorAudioProcessor::getCurrentProgram() { return 0; }
void QuillmoorAudioProcessor::setCurrentProgram (int) {}

// VST3 hosts and the SDK's validator reject a program without a name.
const juce::String QuillmoorAudioProcessor::getProgramName (int) { return "Quillmoor"; }

void QuillmoorAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuillmoorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateBlob (apvts, presetState.name(), lfoSeeds(), destData);
}

void QuillmoorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto name = presetState.name();

    if (readStateBlob (apvts, name, *this, data, sizeInBytes))
    {
        presetState.setName (name);
        presetState.markUnmodified (apvts);
    }
}

} // namespace quillmoor

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillmoor::QuillmoorAudioProcessor();
}
