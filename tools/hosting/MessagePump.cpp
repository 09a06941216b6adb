#include "hosting/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The message loop's one step, which JUCE's own dispatch loops are built on
// (defined in its Linux and Windows messaging code).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quillmoor
{

void runMessageLoopFor (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    while ((juce::int32) (end - juce::Time::getMillisecondCounter()) > 0);
}

} // namespace quillmoor
