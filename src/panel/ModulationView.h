#pragma once

#include "engine/ModulationReadout.h"
#include "gui/LfoMeter.h"
#include "panel/ControlGroups.h"

#include <array>

namespace quillmoor
{

/** Shows what the engine plays: a modulation arc on every knob with a cable
    in, and the meters of the LFOs that feed a cable. It animates at under 30 frames a second, and only
    while a cable is in; each knob or meter repaints only its own area, and
    only when what it shows moved. With no cable nothing is drawn and nothing
    repaints. Message thread only. */
class ModulationView : private juce::Timer
{
public:
    /** `readout` may be null (no engine behind the editor): arcs are still
        drawn, without the live marker, and the meters stay hidden. */
    ModulationView (const ModulationReadout* readout, std::array<ModulatedKnob*, numModTargets> knobs,
                    std::array<LfoMeter*, numLfoLanes> meters);
    ~ModulationView() override;

    /** Called by the panel's refresh: starts the animation when a cable goes
        in and clears everything when the last one comes out. */
    void followCables();

    /** One frame: every knob's arc and every meter from the cables, depths
        and the readout. The timer calls it; public so tests can step it. */
    void update();

    bool isAnimating() const noexcept { return isTimerRunning(); }

    /** How many knob or meter repaints the frames asked for. */
    int getRepaintCount() const noexcept { return repaints; }

    /** Just over 1/30 s: a frame never comes sooner. */
    static constexpr int frameIntervalMs = 34;

private:
    void timerCallback() override { update(); }
    bool anyCableIn() const;

    const ModulationReadout* readout;
    std::array<ModulatedKnob*, numModTargets> knobs;
    std::array<LfoMeter*, numLfoLanes> meters;
    int repaints = 0;
};

} // namespace quillmoor
