#pragma once

#include <QRect>

#include <memory>

class QSettings;
class QWidget;

namespace calvora::platform {

// Where a window's frame goes in a screen's available area (the screen less
// its panels): where it is asked for when the whole frame fits; otherwise
// moved just far enough to fit, and made smaller where it is larger than the
// area. A frame that cannot be made smaller keeps its top left corner, and so
// its caption, in the area.
QRect fittedFrame(const QRect &frame, const QRect &available);

// The available area of the screen that holds the larger part of a frame;
// the primary screen's when no screen holds any of it.
QRect availableAreaFor(const QRect &frame);

// Whether most of a frame (more than half of it) lies in the available area
// of one of the screens.
bool isMostlyOnAScreen(const QRect &frame);

// Moves (and if need be sizes) a top-level window so that its whole frame
// lies in the available area of the screen that holds most of it.
void fitOnScreen(QWidget &window);

// What the program remembers between runs is kept in one settings file. The
// program chooses the person's own (organisation "Calvora", application
// "Mortgage Calculator"); a test names a file of its own (an empty name: none
// again); until one is chosen nothing is remembered, so no test reads or
// writes the person's settings.
void usePersonalSettings();
void useSettingsFile(const QString &path);
// The chosen settings, or none.
std::unique_ptr<QSettings> openSettings();

// A window's place between runs, under a name: its frame and its size, as it
// was when it was last closed in its normal state (neither minimised nor
// maximised). Restored only while most of the frame is still on a screen;
// returns whether it was.
void saveWindowPlace(const QWidget &window, const QString &name);
bool restoreWindowPlace(QWidget &window, const QString &name);

} // namespace calvora::platform
