#pragma once

#include <QList>

class QWidget;

namespace calvora::platform {

// Whether a window manager stacks the program's windows (X11): a tool window
// is kept with the window it belongs to only if that window was on the screen
// first, and it comes on top of the program's other windows when it is shown
// or clicked.
bool windowManagerStacks();

// The program's shown top-level windows as the window system stacks them,
// the lowest first. X11 tells the order through the window manager
// (_NET_CLIENT_LIST_STACKING); elsewhere the order is the one the program
// knows, and windows the window manager does not list come last.
QList<QWidget *> programWindowsBottomUp();

// Puts a window that belongs to another (a tool window kept over its owner)
// above its owner and below every other window of the program: the window is
// raised, then every other shown window of the program is raised above it
// again, lowest first, so that their own order stays as it was. Window
// managers keep such a window above its owner on their own, but put it on top
// of the others when it is shown again or clicked, and most do not honour a
// request to stack it directly above a given window. Only X11 needs it; on
// other window systems nothing is done.
void stackBelowTheOthers(QWidget &window, const QWidget &owner);

} // namespace calvora::platform
