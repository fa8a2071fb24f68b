/*
 * Finds where the program's shown top-level windows stand in the X11 window manager's stacking
 * order and uses that order to put a tool window just above its owner. x11Connection yields a
 * connection only when Qt runs on xcb. managedWindowsBottomUp reads the root window's stacking
 * list. programWindowsBottomUp matches those ids to the program's widgets by native id.
 * stackBelowTheOthers raises in that order. Without X11 there is no connection, so the list keeps
 * Qt's own order and stacking is skipped.
 */
#include "WindowStacking.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace calvora::platform {

namespace {

// xcb hands replies out to be released with free(), so each reply is owned by a pointer that calls
// std::free.
template <class Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t *x11Connection()
{
#if QT_CONFIG(xcb)
    // nativeInterface gives null when the program does not run on X11.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->connection();
#endif
    return nullptr;
}

// The client windows the X11 window manager manages, the lowest first; empty
// when there is none that says.
std::vector<xcb_window_t> managedWindowsBottomUp()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return {};
    static constexpr char name[] = "_NET_CLIENT_LIST_STACKING";
    // With only_if_exists set to 1 the atom is looked up, not created, so a window manager that
    // never set the list gives XCB_ATOM_NONE; sizeof name - 1 leaves out the closing NUL.
    const ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const ReplyPointer<xcb_get_property_reply_t> list(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!list || list->format != 32)
        return {};
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    // The value length is in bytes; dividing by the size of a window id gives the number of ids.
    return {windows, windows + xcb_get_property_value_length(list.get()) / sizeof(xcb_window_t)};
}

// Popups, tooltips, the desktop and widgets kept off screen are left out, as the window manager
// does not stack them with the rest.
bool isStackedWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::Desktop && !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

} // namespace

bool windowManagerStacks()
{
    return x11Connection() != nullptr;
}

QList<QWidget *> programWindowsBottomUp()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (isStackedWindow(widget))
            shown << widget;
    }
    QList<QWidget *> ordered;
    // Each listed id claims at most one widget, which is then taken out of shown, so no widget
    // comes twice; the widgets never matched keep Qt's order and go last.
    for (const xcb_window_t id : managedWindowsBottomUp()) {
        for (QWidget *widget : shown) {
            if (widget->internalWinId() == WId(id)) {
                ordered << widget;
                shown.removeOne(widget);
                break;
            }
        }
    }
    return ordered + shown;
}

void stackBelowTheOthers(QWidget &window, const QWidget &owner)
{
    // Only an X11 window manager stacks a tool window over the others of its
    // program; elsewhere it stays with its owner by itself.
    if (!windowManagerStacks())
        return;
    // The order is read before anything is raised. Example, bottom up owner, A, tool, B: raising
    // the tool gives owner, A, B, tool; then A gives owner, B, tool, A; then B gives owner, tool,
    // A, B.
    const QList<QWidget *> windows = programWindowsBottomUp();
    window.raise();
    for (QWidget *other : windows) {
        if (other != &window && other != &owner)
            other->raise();
    }
}

} // namespace calvora::platform
