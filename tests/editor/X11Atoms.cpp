// A bare X server (Xvfb without a window manager) does not know the window-manager atoms, and the
// framework looks them up "only if they exist": its first top-level window (an alert, a file
// dialog) then sets a property named by atom 0 and Xlib aborts the process with BadAtom. Atoms
// live as long as the server, so interning them once from any client is enough; it has to happen
// before the framework opens its display and caches the atoms, hence at static initialisation.
#include <X11/Xlib.h>

#include <initializer_list>

namespace kyvtest
{

namespace
{
struct AtomInterner
{
    AtomInterner() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);
        XFlush (display);
    }

    // The connection stays open until the process exits: when its last client disconnects, the
    // server resets and forgets every atom interned so far.
    ~AtomInterner()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;
};

const AtomInterner interner;
} // namespace

} // namespace kyvtest
