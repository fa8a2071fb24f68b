#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace calvora::platform {

namespace {

qint64 areaOf(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The part of a frame that lies in a screen's available area, in pixels.
qint64 sharedArea(const QRect &frame, const QScreen *screen)
{
    return areaOf(frame.intersected(screen->availableGeometry()));
}

// The top left corner that keeps a frame of this size in the area, as near
// to the one asked for as it can be; a frame larger than the area keeps its
// top left corner in it.
QPoint placedIn(const QRect &area, QPoint at, QSize size)
{
    return {std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

enum class Settings
{
    None,
    Personal,
    File
};
Settings chosenSettings = Settings::None;
QString &settingsPath()
{
    static QString path;
    return path;
}

} // namespace

QRect fittedFrame(const QRect &frame, const QRect &available)
{
    if (available.contains(frame))
        return frame;
    const QSize size = frame.size().boundedTo(available.size());
    return {placedIn(available, frame.topLeft(), size), size};
}

QRect availableAreaFor(const QRect &frame)
{
    const QScreen *best = nullptr;
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (sharedArea(frame, screen) > (best ? sharedArea(frame, best) : 0))
            best = screen;
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : frame;
}

bool isMostlyOnAScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return 2 * sharedArea(frame, screen) > areaOf(frame); });
}

void fitOnScreen(QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect area = availableAreaFor(frame);
    const QRect fitted = fittedFrame(frame, area);
    if (fitted == frame)
        return;
    // The frame's borders and caption stay as they are; the window inside gives.
    const QSize borders = frame.size() - window.size();
    if (fitted.size() != frame.size())
        window.resize(fitted.size() - borders);
    // A window may not become as small as asked: its own size decides where it goes.
    window.move(placedIn(area, fitted.topLeft(), window.size() + borders));
}

void usePersonalSettings()
{
    chosenSettings = Settings::Personal;
}

void useSettingsFile(const QString &path)
{
    chosenSettings = path.isEmpty() ? Settings::None : Settings::File;
    settingsPath() = path;
}

std::unique_ptr<QSettings> openSettings()
{
    switch (chosenSettings) {
    case Settings::Personal:
        return std::make_unique<QSettings>(QStringLiteral("Calvora"), QStringLiteral("Mortgage Calculator"));
    case Settings::File:
        return std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    case Settings::None:
        break;
    }
    return nullptr;
}

void saveWindowPlace(const QWidget &window, const QString &name)
{
    // A minimised or maximised window's place is the window system's, not the person's.
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const std::unique_ptr<QSettings> settings = openSettings();
    if (!settings)
        return;
    settings->setValue(name + QStringLiteral("/frame"), window.frameGeometry());
    settings->setValue(name + QStringLiteral("/size"), window.size());
}

bool restoreWindowPlace(QWidget &window, const QString &name)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    if (!settings)
        return false;
    const QRect frame = settings->value(name + QStringLiteral("/frame")).toRect();
    const QSize size = settings->value(name + QStringLiteral("/size")).toSize();
    // A place on a screen that is gone (or now elsewhere) is not used.
    if (!frame.isValid() || !size.isValid() || !isMostlyOnAScreen(frame))
        return false;
    window.resize(size);
    window.move(frame.topLeft());
    return true;
}

} // namespace calvora::platform
