/*
 * Creates a fixed list of atoms over an X connection of its own, which the guard holds until it is
 * destroyed. It has to be built before the first JUCE window opens.
 */
#include "x11/BareXServer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace quillmoor
{

BareXServerAtoms::BareXServerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* connection = XOpenDisplay (nullptr);
    if (connection == nullptr)
        return;

    // False means "create if missing"; an atom that already exists is just looked up, so a running
    // window manager is not disturbed.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                              "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "KWM_WIN_DECORATION", "_WIN_HINTS" })
        XInternAtom (connection, name, False);

    XSync (connection, False);
    // Set only once the connection is open, so the destructor has nothing to close after an early
    // return.
    display = connection;
}

BareXServerAtoms::~BareXServerAtoms()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

} // namespace quillmoor
