#include "support/RealPointer.h"

#include <windows.h>

namespace quillmoor::test
{

namespace
{
void sendMouse (DWORD flags, LONG x = 0, LONG y = 0)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    EXPECT_EQ (SendInput (1, &input, sizeof (INPUT)), 1u) << "SendInput refused a mouse event";
    pumpMessages (30);
}

/** Buttons numbered as X numbers them: 1 left, 2 middle, 3 right. */
DWORD buttonFlag (int button, bool down)
{
    switch (button)
    {
        case 2: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
        case 3: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        default: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
}
}

void RealPointer::moveTo (juce::Point<int> screen)
{
    // Absolute positions span 0 to 65535 over the primary screen; rounded up,
    // so the system's scaling back lands on the pixel asked for.
    const LONG width = GetSystemMetrics (SM_CXSCREEN), height = GetSystemMetrics (SM_CYSCREEN);
    sendMouse (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
               (screen.x * 65536 + width - 1) / width, (screen.y * 65536 + height - 1) / height);
}

void RealPointer::press (int button) { sendMouse (buttonFlag (button, true)); }
void RealPointer::release (int button) { sendMouse (buttonFlag (button, false)); }

} // namespace quillmoor::test
