#include "MoveSizeLoop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace calvora::platform {

namespace {

// How often a running loop looks whether the button is still held.
constexpr int ButtonCheckMs = 100;
// How far beyond its frame the pointer may be when the drag of a window
// starts: the window manager takes the drag up only once the pointer has
// moved a few pixels, and some draw sizing borders outside the frame they
// report.
constexpr int FrameSlack = 16;

xcb_connection_t *x11Connection()
{
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->connection();
#endif
    return nullptr;
}

struct PointerState
{
    bool buttonHeld = false;
    bool onScreen = false; // on the window's screen
    QPoint at;             // relative to the window, in the screen's pixels
};

// Asks the X server where the pointer is and whether a mouse button is held.
std::optional<PointerState> queryPointer(const QWindow &window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window.handle())
        return std::nullopt;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, xcb_window_t(window.winId())),
                                nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    constexpr uint16_t anyButton =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return PointerState{(reply->mask & anyButton) != 0, reply->same_screen != 0,
                        QPoint(reply->win_x, reply->win_y)};
}

// One of the program's own top-level windows (the one with the focus lost
// the focus to the grab).
bool isProgramWindow(xcb_window_t id)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](const QWindow *window) { return window->handle() && window->winId() == id; });
}

} // namespace

MoveSizeLoop::MoveSizeLoop(QWidget &window) : QObject(&window), m_window(window)
{
    if (!isReported())
        return;
    m_buttonCheck = new QTimer(this);
    m_buttonCheck->setInterval(ButtonCheckMs);
    connect(m_buttonCheck, &QTimer::timeout, this, &MoveSizeLoop::checkButtons);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

MoveSizeLoop::~MoveSizeLoop() = default;

bool MoveSizeLoop::isReported()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool MoveSizeLoop::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
        return false;
    // FocusIn and FocusOut share one layout.
    const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
    if (!isProgramWindow(focus->event))
        return false;
    if (kind == XCB_FOCUS_OUT && focus->mode == XCB_NOTIFY_MODE_GRAB) {
        if (!m_active && draggedByThePerson())
            start();
    } else if (focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
        if (m_active)
            finish();
    }
    return false; // the window system goes on with its own handling
}

bool MoveSizeLoop::draggedByThePerson() const
{
    // The program's own menus and drop-down lists grab too.
    if (QApplication::activePopupWidget())
        return false;
    const QWindow *window = m_window.windowHandle();
    if (!window)
        return false;
    const std::optional<PointerState> pointer = queryPointer(*window);
    if (!pointer || !pointer->buttonHeld || !pointer->onScreen)
        return false;
    // The pointer on this window or its frame: with the button held
    // elsewhere, another program's window is being dragged.
    const QRect frame =
        QRect(QPoint(0, 0), window->size())
            .marginsAdded(window->frameMargins() + QMargins(FrameSlack, FrameSlack, FrameSlack, FrameSlack));
    return frame.contains((QPointF(pointer->at) / window->devicePixelRatio()).toPoint());
}

void MoveSizeLoop::start()
{
    m_active = true;
    m_buttonCheck->start();
    QMetaObject::invokeMethod(this, &MoveSizeLoop::entered, Qt::QueuedConnection);
}

void MoveSizeLoop::finish()
{
    m_active = false;
    m_buttonCheck->stop();
    QMetaObject::invokeMethod(this, &MoveSizeLoop::exited, Qt::QueuedConnection);
}

void MoveSizeLoop::checkButtons()
{
    const QWindow *window = m_window.windowHandle();
    const std::optional<PointerState> pointer = window ? queryPointer(*window) : std::nullopt;
    if (m_active && (!pointer || !pointer->buttonHeld))
        finish();
}

} // namespace calvora::platform
