// The floating mortgage list under a real X11 window manager. The test runs
// on an X server of its own with openbox (tests/x11session.sh), drags the main
// window by its caption, borders and corners with real pointer events (XTest,
// through xdotool), and reads from the X server where the windows are and
// whether the side bar is mapped.

#include "MainWindowFixture.h"
#include "fSideBar.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

using namespace calvora;

namespace {

// Runs one of the X tools and gives its output; fails the test when it fails.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 tool.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

void xdotool(const QStringList &arguments)
{
    runTool(QStringLiteral("xdotool"), arguments);
}
void pointerTo(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

QString hexId(WId id)
{
    return QStringLiteral("0x%1").arg(quint64(id), 0, 16);
}

// A window as the X server has it: where its client area is on the screen
// and whether it is mapped.
struct ServerWindow
{
    QRect geometry;
    bool viewable = false;
};

ServerWindow serverWindow(WId id)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hexId(id)});
    auto number = [&](const char *label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                  number("Height")),
            info.contains(QStringLiteral("Map State: IsViewable"))};
}

// The window manager's frame around a window's client area: left, top, right, bottom.
QMargins frameExtents(WId id)
{
    const QString property = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), hexId(id), QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList sides = property.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (sides.size() != 4)
        return {};
    return {sides.at(0).trimmed().toInt(), sides.at(2).trimmed().toInt(), sides.at(1).trimmed().toInt(),
            sides.at(3).trimmed().toInt()};
}

// The colour on the screen at a point, as the X server shows it.
QColor screenColour(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// What the X server tells the program about the side bar and the focus.
class ServerEvents : public QAbstractNativeEventFilter
{
public:
    ServerEvents() { QCoreApplication::instance()->installNativeEventFilter(this); }
    int sideBarUnmaps = 0;
    int focusGrabs = 0; // the focus lost to a grab

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_UNMAP_NOTIFY:
            if (frmSideBar && frmSideBar->windowHandle() && frmSideBar->windowHandle()->handle() &&
                static_cast<const xcb_unmap_notify_event_t *>(message)->window == frmSideBar->winId())
                ++sideBarUnmaps;
            break;
        case XCB_FOCUS_OUT:
            if (static_cast<const xcb_focus_out_event_t *>(message)->mode == XCB_NOTIFY_MODE_GRAB)
                ++focusGrabs;
            break;
        default:
            break;
        }
        return false;
    }
};

// The side bar mapped, exactly at the main window's client origin.
bool sideBarAtTheClientOrigin(const TfrmMain &window)
{
    if (!frmSideBar)
        return false;
    const ServerWindow bar = serverWindow(frmSideBar->winId());
    // The designed client area begins under the menu bar.
    const QPoint belowMenu = window.clientOrigin() - window.mapToGlobal(QPoint(0, 0));
    return bar.viewable && bar.geometry.topLeft() == serverWindow(window.winId()).geometry.topLeft() + belowMenu;
}

TfrmMain &showWithMortgages(MainWindowFixture &f)
{
    QCursor::setPos(0, 0); // away from the window, which opens at 263, 165
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    return f.show();
}

// How the person takes hold of the window, or does something else that
// grabs the pointer or the keyboard.
enum class Gesture
{
    Caption,
    RightBorder,
    BottomRightCorner,
    LeftBorder,
    TopLeftCorner,
    AltDragInside,
    ListMenu,
    WindowSwitcher
};

} // namespace

Q_DECLARE_METATYPE(Gesture)

class TestSideBarX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void staysInPlaceFromTheStart();
    void givesWayOnlyWhileDragged_data();
    void givesWayOnlyWhileDragged();
};

void TestSideBarX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(runTool(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                 .contains(QStringLiteral("window id")),
             "no window manager runs on this display");
    platform::initApplication();
}

void TestSideBarX11::staysInPlaceFromTheStart()
{
    ServerEvents server;
    MainWindowFixture f;
    TfrmMain &window = showWithMortgages(f);
    // The window manager places the window (its frame where the window asked
    // to be, the client area inside it); the side bar goes along.
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    QTest::qWait(600);
    QVERIFY(sideBarAtTheClientOrigin(window));
    QCOMPARE(server.sideBarUnmaps, 0);
    QVERIFY(!f.child<QWidget>("pnlMortgages")->isVisible());
    QVERIFY(f.errors.isEmpty());
}

void TestSideBarX11::givesWayOnlyWhileDragged_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<bool>("givesWay");
    QTest::addColumn<QPoint>("moved"); // of the client origin
    QTest::addColumn<QSize>("sizeChange");

    QTest::newRow("caption") << Gesture::Caption << QPoint(60, 40) << true << QPoint(60, 40) << QSize(0, 0);
    QTest::newRow("right border") << Gesture::RightBorder << QPoint(40, 0) << true << QPoint(0, 0)
                                  << QSize(40, 0);
    QTest::newRow("bottom right corner")
        << Gesture::BottomRightCorner << QPoint(30, 20) << true << QPoint(0, 0) << QSize(30, 20);
    QTest::newRow("left border") << Gesture::LeftBorder << QPoint(-20, 0) << true << QPoint(-20, 0)
                                 << QSize(20, 0);
    QTest::newRow("top left corner") << Gesture::TopLeftCorner << QPoint(-30, -20) << true << QPoint(-30, -20)
                                     << QSize(30, 20);
    QTest::newRow("Alt and a drag inside")
        << Gesture::AltDragInside << QPoint(50, 30) << true << QPoint(50, 30) << QSize(0, 0);
    QTest::newRow("the list's menu") << Gesture::ListMenu << QPoint() << false << QPoint(0, 0) << QSize(0, 0);
    QTest::newRow("window switcher") << Gesture::WindowSwitcher << QPoint() << false << QPoint(0, 0)
                                     << QSize(0, 0);
}

void TestSideBarX11::givesWayOnlyWhileDragged()
{
    QFETCH(Gesture, gesture);
    QFETCH(QPoint, drag);
    QFETCH(bool, givesWay);
    QFETCH(QPoint, moved);
    QFETCH(QSize, sizeChange);
    ServerEvents server;
    MainWindowFixture f;
    TfrmMain &window = showWithMortgages(f);
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    auto *docked = f.child<QWidget>("pnlMortgages");
    const QRect client = serverWindow(window.winId()).geometry;
    // The designed client area, under the menu bar.
    const QPoint designed = client.topLeft() + (window.clientOrigin() - window.mapToGlobal(QPoint(0, 0)));
    const QMargins frame = frameExtents(window.winId());
    QVERIFY(frame.top() > 0);

    // Held: the docked list in the side bar's place, or, for a grab that is
    // not a drag, the side bar where it was.
    auto whileHeld = [&] {
        if (givesWay) {
            QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(frmSideBar->winId()).viewable, 5000);
            QVERIFY(docked->isVisible());
            const QPoint onDockedToolBar = serverWindow(window.winId()).geometry.topLeft() +
                                           (window.clientOrigin() - window.mapToGlobal(QPoint(0, 0))) + QPoint(150, 14);
            QTRY_COMPARE(screenColour(onDockedToolBar), QColor(0xEC, 0xEA, 0xFF));
        } else {
            QTest::qWait(400);
            QVERIFY(serverWindow(frmSideBar->winId()).viewable);
            QCOMPARE(server.sideBarUnmaps, 0);
            QVERIFY(!docked->isVisible());
        }
    };

    switch (gesture) {
    case Gesture::ListMenu: {
        // Onto the side bar, which grows under the mouse, then onto a name in its list.
        pointerTo(designed + QPoint(60, 20));
        QTRY_COMPARE(serverWindow(frmSideBar->winId()).geometry.height(), window.clientHeight());
        pointerTo(designed + QPoint(60, 60));
        // The menu opens on the press and runs an event loop of its own
        // until it closes: it is looked at, and closed with Esc, from there,
        // the button still held.
        bool opened = false;
        QTimer whileOpen;
        whileOpen.setInterval(50);
        connect(&whileOpen, &QTimer::timeout, this, [&] {
            if (!QApplication::activePopupWidget())
                return;
            whileOpen.stop();
            opened = true;
            whileHeld();
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            // Closed from here should Esc not reach it: the test goes on.
            if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000)) {
                QApplication::activePopupWidget()->close();
                QFAIL("Esc did not close the list's menu");
            }
        });
        whileOpen.start();
        xdotool({QStringLiteral("mousedown"), QStringLiteral("3")});
        QTRY_VERIFY(opened);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
        break;
    }
    case Gesture::WindowSwitcher:
        pointerTo(client.center()); // on the window, no button held
        xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        QTRY_VERIFY(server.focusGrabs > 0);
        whileHeld();
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
        break;
    default: {
        QPoint press;
        switch (gesture) {
        case Gesture::Caption:
            press = QPoint(client.center().x(), client.top() - frame.top() / 2);
            break;
        case Gesture::RightBorder:
            press = QPoint(client.right() + 1, client.center().y());
            break;
        case Gesture::BottomRightCorner:
            press = QPoint(client.right() + 1, client.bottom() + 1 + frame.bottom() / 2);
            break;
        case Gesture::LeftBorder:
            press = QPoint(client.left() - 1, client.center().y());
            break;
        case Gesture::TopLeftCorner:
            press = QPoint(client.left() - 1, client.top() - frame.top());
            break;
        default:
            press = client.center();
            break;
        }
        const bool withAlt = gesture == Gesture::AltDragInside;
        pointerTo(press);
        if (withAlt)
            xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        constexpr int steps = 4;
        for (int step = 1; step <= steps; ++step) {
            QTest::qWait(50);
            pointerTo(press + drag * step / steps);
        }
        whileHeld();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (withAlt)
            xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
        break;
    }
    }

    // The side bar at the new client origin, the docked list hidden again.
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    QTRY_VERIFY(!docked->isVisible());
    const QRect after = serverWindow(window.winId()).geometry;
    QCOMPARE(after.topLeft(), client.topLeft() + moved);
    QCOMPARE(after.size(), client.size() + sizeChange);
    QVERIFY(sideBarAtTheClientOrigin(window));
    QCOMPARE(server.sideBarUnmaps, givesWay ? 1 : 0);
    QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(TestSideBarX11)
#include "test_sidebar_x11.moc"
