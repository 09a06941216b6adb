#pragma once

namespace quillmoor
{

/** Runs the message loop on the message thread for `milliseconds`, delivering
    whatever is posted meanwhile, as a host's own loop would. The plug-in is
    built without JUCE's modal loops, which takes MessageManager's
    runDispatchLoopUntil away from everything linked with it; tests and tools
    pump messages with this instead. */
void runMessageLoopFor (int milliseconds);

} // namespace quillmoor
