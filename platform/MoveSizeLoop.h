#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QTimer;
class QWidget;

namespace calvora::platform {

// The window manager's move/size loop of a top-level window: the time the
// person drags it by its caption or sizes it by a border or corner.
//
// X11 sends the program no message for it, and a dragged window may get no
// move event until the button is released. But the window manager grabs the
// keyboard and the pointer for the drag: the program's focused window loses
// the focus to the grab when the drag starts (FocusOut, mode NotifyGrab) and
// gets it back when the grab ends (NotifyUngrab). A grab counts as the loop
// only while a mouse button is held with the pointer on the window or its
// frame, and no menu or drop-down list of the program is open: those grab
// too, and so does a window switcher on the keyboard. The loop also ends when
// no button is held any more, should the end of the grab go elsewhere.
//
// Other window systems tell nothing (isReported() is false): there the loop
// never starts.
class MoveSizeLoop : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit MoveSizeLoop(QWidget &window);
    ~MoveSizeLoop() override;

    // Whether this window system lets the program see the loop.
    static bool isReported();
    bool isActive() const { return m_active; }

signals:
    // Both arrive from the event loop, after the window system's event.
    void entered();
    void exited();

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // Whether the grab that just started is the person dragging the window.
    bool draggedByThePerson() const;
    void start();
    void finish();
    // While the loop runs: ends it once no mouse button is held.
    void checkButtons();

    QWidget &m_window;
    QTimer *m_buttonCheck = nullptr;
    bool m_active = false;
};

} // namespace calvora::platform
