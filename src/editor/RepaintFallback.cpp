#include "editor/RepaintFallback.h"

#include <utility>

#if JUCE_WINDOWS

namespace quillmoor
{

RepaintFallback::RepaintFallback (juce::Component& windowToPaint)
    : window (windowToPaint),
      verticalBlank (&windowToPaint, [this] { sawVerticalBlank = true; })
{
    startTimerHz (60);
}

RepaintFallback::~RepaintFallback()
{
    stopTimer();
}

void RepaintFallback::timerCallback()
{
    if (std::exchange (sawVerticalBlank, false))
        return;

    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

} // namespace quillmoor

#endif
