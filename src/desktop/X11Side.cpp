// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Side.h"
#include "SwayBars.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <QtMath>

namespace {

// The display connection where the program runs on X11, else null.
xcb_connection_t* x11Connection() {
    // Qt gives no such interface under another platform plugin; the callers take null to mean "not
    // on X11" and fall back.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

X11Side::X11Side(SwayBars* sway, QObject* parent)
    : DesktopSide(parent)
    , m_sway(sway) {
    // The side takes ownership and passes sway's changed() on as its own.
    if (m_sway) {
        m_sway->setParent(this);
        connect(m_sway, &SwayBars::changed, this, &DesktopSide::changed);
    }
}

bool X11Side::translucentWindows() const {
    xcb_connection_t* connection = x11Connection();
    // Off X11 there is no selection to ask for, and windows are taken to be see-through.
    if (!connection)
        return true;
    // A compositing manager owns this selection for the screen it composites (screen 0:
    // one X screen spanning every monitor is what desktops run today).
    static const char name[] = "_NET_WM_CM_S0";
    // The length leaves out the terminating zero, which is not part of an atom's name.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    // A selection nobody holds is reported with owner None; a failed request gives a null reply.
    // Both count as no compositing.
    const bool composited = owner && owner->owner != XCB_WINDOW_NONE;
    // xcb hands its replies to the caller, who frees them; free() accepts null.
    std::free(owner);
    std::free(atom);
    return composited;
}

namespace {

// The atom of `name`; none where no client has named it yet, unless `make`.
xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool make = false) {
    // The second argument is only_if_exists: 1 looks the name up without creating it, 0 creates it
    // when missing. Either way this waits for the server, so each call costs a round trip.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, make ? 0 : 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The strut of `window` as _NET_WM_STRUT_PARTIAL's twelve numbers (left, right, top, bottom,
// then the start and end of each along its edge); a plain _NET_WM_STRUT spans whole edges.
std::optional<std::array<uint32_t, 12>> strut(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t partial, xcb_atom_t plain, int rootWidth,
                                              int rootHeight) {
    // The partial strut comes first because it says where along the edge the panel lies; the plain
    // one is a fallback.
    for (const xcb_atom_t property : {partial, plain}) {
        if (property == XCB_ATOM_NONE)
            continue;
        // The length asked for is in 32-bit units, so 12 covers the whole partial strut.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 12), nullptr);
        if (!reply)
            continue;
        // The value's length is in bytes, hence the division. Another format would not be an array
        // of 32-bit numbers, and counts as empty.
        const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::optional<std::array<uint32_t, 12>> found;
        // A partial strut with fewer than twelve numbers is passed over and the plain one tried.
        // The plain one needs its four widths.
        if (count >= 12 || (property == plain && count >= 4)) {
            std::array<uint32_t, 12> numbers{};
            for (int i = 0; i < std::min(count, 12); ++i)
                numbers[size_t(i)] = values[i];
            // On a 1920x1080 root, a plain strut of 0, 0, 30, 0 becomes a top strip 30 deep from 0
            // to 1919.
            if (count < 12) { // whole edges
                numbers[4] = 0, numbers[5] = uint32_t(rootHeight - 1);
                numbers[6] = 0, numbers[7] = uint32_t(rootHeight - 1);
                numbers[8] = 0, numbers[9] = uint32_t(rootWidth - 1);
                numbers[10] = 0, numbers[11] = uint32_t(rootWidth - 1);
            }
            found = numbers;
        }
        // `values` points into the reply, so the numbers are copied out before it is freed.
        std::free(reply);
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace

namespace {

// A strip a panel reserves along an edge of the root window, in device pixels.
struct Reserved {
    // reservedStrips() sets one of these four in each entry and leaves the others 0; that is how
    // the readers tell the edge.
    int left = 0, right = 0, top = 0, bottom = 0; // how far in from each edge
    int from = 0, to = 0;                         // where along that edge
};

// The strips the mapped top-level windows reserve (their struts), and the root's size.
std::vector<Reserved> reservedStrips(xcb_connection_t* connection, QSize* rootSize) {
    std::vector<Reserved> strips;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // This return and the one for a failed tree query leave *rootSize unset. Callers use it only
    // while walking the strips, and there are none then.
    if (!screen)
        return strips;
    const xcb_atom_t partial = atom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = atom(connection, "_NET_WM_STRUT");
    // Lists the root's direct children only; deeper windows are not asked.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return strips;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    *rootSize = QSize(width, height);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        // A hidden panel reserves nothing. A window destroyed since the tree was read gives no
        // attributes and is skipped as well.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        const auto s = strut(connection, children[i], partial, plain, width, height);
        if (!s)
            continue;
        const auto& n = *s;
        // A window that reserves several edges gives one entry for each. With two 1920-wide
        // monitors side by side, a 30-pixel top panel on the right one gives top 30, from 1920, to
        // 3839.
        if (n[0] > 0)
            strips.push_back({.left = int(n[0]), .from = int(n[4]), .to = int(n[5])});
        if (n[1] > 0)
            strips.push_back({.right = int(n[1]), .from = int(n[6]), .to = int(n[7])});
        if (n[2] > 0)
            strips.push_back({.top = int(n[2]), .from = int(n[8]), .to = int(n[9])});
        if (n[3] > 0)
            strips.push_back({.bottom = int(n[3]), .from = int(n[10]), .to = int(n[11])});
    }
    // The children array lies inside this reply, so it has to outlive the loop.
    std::free(tree);
    return strips;
}

} // namespace

bool X11Side::windowManagerRuns() const {
    xcb_connection_t* connection = x11Connection();
    // Off X11 the answer is yes, as for any compositor that manages its own windows.
    if (!connection)
        return true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    // The atom is looked up without being created: if no client has ever named it, no window
    // manager has set the property.
    if (!screen || check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // A window manager that follows the EWMH puts a window id in this property on the root; one
    // 32-bit value, 4 bytes, is enough to count.
    const bool named = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return named;
}

QRect X11Side::clearOfPanels(const QRect& whole) const {
    // Sway is asked again for next time; it answers in a moment.
    if (m_sway)
        m_sway->refresh();
    // Sway's bars come off first, from the last answer it gave; the struts are then taken off what
    // is left.
    const QRect area = m_sway ? SwayBars::clear(m_sway->outputs(), whole) : whole;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return area;
    QSize root;
    const std::vector<Reserved> strips = reservedStrips(connection, &root);
    // X11 counts device pixels; the area is in Qt's device-independent ones.
    const qreal ratio = qGuiApp->devicePixelRatio();
    // The far edges are scaled as exclusive ones and then made inclusive again, so that no gap
    // opens at fractional ratios. At 1.5, an area over columns 0 to 1279 becomes 0 to 1919.
    const QRect device(
        QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
        QPoint(qRound((area.right() + 1) * ratio) - 1, qRound((area.bottom() + 1) * ratio) - 1));
    int left = device.left(), top = device.top(), right = device.right(), bottom = device.bottom();
    // Both ranges are inclusive, so sharing a single pixel counts.
    const auto overlaps = [](int start, int end, int from, int to) { return start <= to && end >= from; };
    // Struts are measured from the root's edges, not a monitor's, so the range along the edge
    // decides whether a strip concerns this area. A top strip from 1920 to 3839 leaves an area
    // over columns 0 to 1919 alone.
    for (const Reserved& s : strips) {
        if (s.left > 0 && overlaps(s.from, s.to, device.top(), device.bottom()))
            left = std::max(left, s.left);
        // With a root 1920 wide and 50 reserved on the right, the last free column is 1920 - 50 -
        // 1 = 1869.
        if (s.right > 0 && overlaps(s.from, s.to, device.top(), device.bottom()))
            right = std::min(right, root.width() - s.right - 1);
        if (s.top > 0 && overlaps(s.from, s.to, device.left(), device.right()))
            top = std::max(top, s.top);
        if (s.bottom > 0 && overlaps(s.from, s.to, device.left(), device.right()))
            bottom = std::min(bottom, root.height() - s.bottom - 1);
    }
    // Strips that would leave nothing usable are disregarded, and the caller gets the area with
    // only sway's bars taken off.
    if (right <= left || bottom <= top)
        return area;
    // Rounded inwards, near edges up and far edges down, so that no part of a bar is let back in:
    // at a ratio of 1.5, a top of 32 becomes 22, not 21. The last intersection keeps rounding from
    // reaching past the area.
    return QRect(QPoint(qCeil(left / ratio), qCeil(top / ratio)),
                 QPoint(qFloor((right + 1) / ratio) - 1, qFloor((bottom + 1) / ratio) - 1))
        .intersected(area);
}

QList<QRect> X11Side::panelStrips() const {
    // Sway's strips are in the coordinates callers expect and go in unscaled; only the struts
    // below need the ratio.
    QList<QRect> found = m_sway ? SwayBars::strips(m_sway->outputs()) : QList<QRect>{};
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return found;
    QSize root;
    const qreal ratio = qGuiApp->devicePixelRatio();
    // `root` is filled in by this call before the loop's first pass reads it.
    for (const Reserved& s : reservedStrips(connection, &root)) {
        QRect device;
        // One edge is set in each entry, so the last branch is the bottom one. `from` and `to` are
        // inclusive, hence the + 1 in the lengths.
        if (s.left > 0)
            device = QRect(0, s.from, s.left, s.to - s.from + 1);
        else if (s.right > 0)
            device = QRect(root.width() - s.right, s.from, s.right, s.to - s.from + 1);
        else if (s.top > 0)
            device = QRect(s.from, 0, s.to - s.from + 1, s.top);
        else
            device = QRect(s.from, root.height() - s.bottom, s.to - s.from + 1, s.bottom);
        // A strut may claim more than the root holds, so it is cut to the root's size.
        device &= QRect(QPoint(0, 0), root);
        // The position is rounded down and the size up, unlike in clearOfPanels(), so that a thin
        // strip does not shrink to nothing: 32 device pixels at 1.5 become 22.
        if (!device.isEmpty())
            found << QRect(QPoint(qFloor(device.left() / ratio), qFloor(device.top() / ratio)),
                           QSize(qCeil(device.width() / ratio), qCeil(device.height() / ratio)));
    }
    return found;
}

bool X11Side::grabSeesEveryClick() const {
    // An X connection alone does not tell XWayland from a plain X server; WAYLAND_DISPLAY does.
    return x11Connection() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void X11Side::keepOffTaskbar(QWindow* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window)
        return;
    // Qt keeps the states it finds when it maps the window; a window manager drops them once
    // the window is withdrawn, so they are set again before every show.
    const auto id = xcb_window_t(window->winId());
    // These atoms are created when missing, so None here means that a request failed.
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE", true);
    const std::array<xcb_atom_t, 2> skip{atom(connection, "_NET_WM_STATE_SKIP_TASKBAR", true),
                                         atom(connection, "_NET_WM_STATE_SKIP_PAGER", true)};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> atoms;
    // The property is written back whole below, so the states already on the window are read
    // first; without that, the write would drop them.
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        if (reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    // Adds only what is missing, so repeated calls do not make the list grow. A window with one
    // other state ends up with three, and stays at three the next time.
    for (const xcb_atom_t wanted : skip)
        if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
            atoms.push_back(wanted);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    // xcb holds requests in a buffer, and a property change has no reply to wait for that would
    // push it out.
    xcb_flush(connection);
}

bool X11Side::pointerKnown() const {
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void X11Side::placeWindow(QWindow* window, const QPoint& topLeft) {
    // Only sway needs this help, and it knows the window by its X id, so there has to be an X
    // connection as well.
    if (!m_sway || !window || !x11Connection())
        return;
    // Sway counts the X server's pixels; without a frame, as the window asks.
    const qreal ratio = window->devicePixelRatio();
    // At a ratio of 2, the point 100,40 is sent as 200 80. Sway may not know the window yet;
    // SwayBars then sends the command again after a short wait.
    m_sway->command(QStringLiteral("[id=%1] border none, move absolute position %2 %3")
                        .arg(window->winId())
                        .arg(qRound(topLeft.x() * ratio))
                        .arg(qRound(topLeft.y() * ratio)));
}

void X11Side::useActivationToken(QWindow* window, const QString& token) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window)
        return;
    const QByteArray id = token.toUtf8();
    // Both atoms are created when missing, as this may be the first client to name them.
    const xcb_atom_t startupId = atom(connection, "_NET_STARTUP_ID", true);
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING", true);
    if (startupId == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    // A token serves one activation: none is left from an earlier show.
    if (id.isEmpty())
        xcb_delete_property(connection, xcb_window_t(window->winId()), startupId);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), startupId, utf8,
                            8, uint32_t(id.size()), id.constData());
    // Neither the change nor the deletion has a reply to wait for, so the buffer is sent out here.
    xcb_flush(connection);
}
