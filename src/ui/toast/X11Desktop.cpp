#include "X11Desktop.h"

#include <QGuiApplication>

#ifdef SORVANEL_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

bool X11Desktop::translucentWindows() {
#ifdef SORVANEL_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    // A compositing manager owns this selection for the screen it composites (screen 0:
    // one X screen spanning every monitor is what desktops run today).
    static const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool composited = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return composited;
#else
    return true;
#endif
}
