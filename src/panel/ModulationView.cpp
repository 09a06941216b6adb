/*
 * Turns cables, depths and the engine's readout into arcs on the knobs and levels on the LFO
 * meters. The panel's refresh calls followCables(), which starts or stops the timer; while it
 * runs, each tick calls update(), which recomputes everything and counts the repaints that result.
 */
#include "panel/ModulationView.h"

namespace quillmoor
{

ModulationView::ModulationView (const ModulationReadout* modulationReadout, std::array<ModulatedKnob*, numModTargets> modulatedKnobs,
                                std::array<LfoMeter*, numLfoLanes> lfoMeters)
    : readout (modulationReadout), knobs (modulatedKnobs), meters (lfoMeters)
{
}

ModulationView::~ModulationView()
{
    stopTimer();
}

bool ModulationView::anyCableIn() const
{
    for (const auto* knob : knobs)
        if (knob->hasCable())
            return true;
    return false;
}

void ModulationView::followCables()
{
    // The running timer doubles as the record of whether cables were in. The update() at the end
    // also runs after stopping, as no later tick would clear the arcs and hide the meters.
    const bool cables = anyCableIn();
    if (cables == isTimerRunning())
        return;

    if (cables)
        startTimer (frameIntervalMs);
    else
        stopTimer();

    update();
}

void ModulationView::update()
{
    // A meter shows while its LFO feeds a cable; the mix brings both its LFOs.
    std::array<bool, numLfoLanes> heard {};

    for (auto* group : knobs)
    {
        auto& knob = *group->knob;
        std::optional<tswk::gui::ModulationArc> arc;

        // The source is read once: a host may move it between two reads.
        if (const int source = group->inputPoint.currentSource(); source >= modSourceLfo1 && source <= modSourceLfoMix)
        {
            heard[(size_t) (source - modSourceLfo1)] = true;
            if (source == modSourceLfoMix)
                heard[0] = heard[1] = true;

            // Modulation only raises a value, towards the top of its range.
            const double base = knob.getValue();
            // With a range of 0 to 100, a base of 40 and a depth of 0.5, the arc reaches 40 + 0.5
            // * 60 = 70.
            const double reach = base + group->depthSlider->getValue() * (knob.getMaximum() - base);
            const float live = readout != nullptr ? readout->target (group->target) : std::numeric_limits<float>::quiet_NaN();

            arc = tswk::gui::ModulationArc {
                (float) knob.valueToProportionOfLength (reach),
                live == live ? (float) knob.valueToProportionOfLength (juce::jlimit (knob.getMinimum(), knob.getMaximum(), (double) live))
                             : live
            };
        }

        // A knob without a cable passes an empty arc, which removes an earlier one.
        repaints += knob.setModulationArc (arc) ? 1 : 0;
    }

    for (int lane = 0; lane < numLfoLanes; ++lane)
    {
        auto& meter = *meters[(size_t) lane];
        const bool show = heard[(size_t) lane] && readout != nullptr;
        if (meter.isVisible() != show)
        {
            meter.setVisible (show);
            ++repaints;
        }
        if (show)
            repaints += meter.setValue (readout->lfoLane (lane)) ? 1 : 0;
    }
}

} // namespace quillmoor
