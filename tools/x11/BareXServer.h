#pragma once

namespace quillmoor
{

/** On an X server without a window manager (Xvfb in tests and CI), atoms a
    window manager would create do not exist, and JUCE's windows then pass
    atom 0 to the server, which ends the process. This creates them and keeps
    a connection open (until the returned guard goes) so the server keeps them.
    Does nothing without a display. */
class BareXServerAtoms
{
public:
    BareXServerAtoms();
    ~BareXServerAtoms();

    BareXServerAtoms (const BareXServerAtoms&) = delete;
    BareXServerAtoms& operator= (const BareXServerAtoms&) = delete;

private:
    void* display = nullptr;
};

} // namespace quillmoor
