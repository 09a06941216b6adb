#include "engine/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "state/StateBlob.h"

namespace quillmoor
{

namespace
{
    constexpr int numChannels = 2;
    constexpr int numLfos = 2;
}

juce::AudioProcessor::BusesProperties QuillmoorAudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

float resonanceScaleFor (double sampleRate) noexcept
{
    if (sampleRate > 48000.0)
        return 1.0f - (float) (44100.0 / sampleRate) * 0.4f;

    return 1.0f;
}

QuillmoorAudioProcessor::QuillmoorAudioProcessor()
    : AudioProcessor (stereoBuses()),
      apvts (*this, &undoManager, "Quillmoor", createParameterLayout (parameterIDs, parameterRanges))
{
    rawParameters.cache (apvts, parameterIDs);

    filterStates.resize (numChannels);
    sampleHoldStates.resize (numChannels);
    lfos.resize (numLfos);

    // Ceilings that modulation pushes each target towards.
    modTargets = { { juce::jmax (parameterRanges.cutoff.end, parameterRanges.cutoff.start), nullptr },
                   { 1.0f, nullptr },
                   { juce::jmax (parameterRanges.rate.end, parameterRanges.rate.start), nullptr },
                   { juce::jmax (parameterRanges.bits.end, parameterRanges.bits.start), nullptr },
                   { 1.0f, nullptr } };
    modSlots.resize (numModTargets);
}

QuillmoorAudioProcessor::~QuillmoorAudioProcessor()
{
    if (propertiesFile != nullptr)
        propertiesFile->saveIfNeeded();
}

const juce::String QuillmoorAudioProcessor::getName() const { return "Quillmoor"; }

void QuillmoorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    resonanceScale = resonanceScaleFor (sampleRate);

    for (auto& state : filterStates)
        state.reset();

    for (auto& state : sampleHoldStates)
        state.reset();

    for (auto& lfo : lfos)
        lfo.resetPhase();

    scratch.prepare (maximumExpectedSamplesPerBlock);

    for (auto* smoother : { &cutoffSmoother, &driveSmoother, &gainSmoother, &mixSmoother })
        smoother->reset (sampleRate, smoothingSeconds);

    dcBlocker.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                         (juce::uint32) getTotalNumOutputChannels() });
}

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

void QuillmoorAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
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
    writeStateBlob (apvts, presetState.presetName, destData);
}

void QuillmoorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readStateBlob (apvts, presetState.presetName, data, sizeInBytes);
}

} // namespace quillmoor

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillmoor::QuillmoorAudioProcessor();
}
