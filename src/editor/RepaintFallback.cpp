/*
 * Polls at 60 Hz and flushes pending repaints whenever a tick finds that the vertical-blank
 * callback has not set the flag.
 */
#include "editor/RepaintFallback.h"

#include <utility>

#if JUCE_WINDOWS

namespace quillmoor
{

RepaintFallback::RepaintFallback (juce::Component& window)
    : verticalBlank (&window, [this] { sawVerticalBlank = true; })
{
    startTimerHz (60);
}

RepaintFallback::~RepaintFallback()
{
    stopTimer();
}

void RepaintFallback::timerCallback()
{
    // Reading also clears, so each tick judges only the time since the last.
    if (std::exchange (sawVerticalBlank, false))
        return;

    // Every window of this module: its menus have their own.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

} // namespace quillmoor

#endif
