// The floating mortgage list under a real X11 window manager. The test runs
// on an X server of its own with openbox (tests/x11session.sh), drags the main
// window by its caption, borders and corners with real pointer events (XTest,
// through xdotool), and reads from the X server where the windows are and
// whether the side bar is mapped.

#include "MainWindowFixture.h"
#include "fSideBar.h"

#include "ErrorHandler.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>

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

// The program's windows as the window manager stacks them, the lowest first.
QList<WId> stacking()
{
    const QString property =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> windows;
    for (const QString &id : property.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows << WId(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

// The side bar directly above the main window, and every other window given
// above the side bar.
bool sideBarStacksWith(const TfrmMain &window, const QList<WId> &above)
{
    const QList<WId> order = stacking();
    const qsizetype bar = order.indexOf(frmSideBar->winId());
    if (bar < 1 || order.at(bar - 1) != window.winId())
        return false;
    return std::all_of(above.begin(), above.end(), [&](WId other) { return order.indexOf(other) > bar; });
}

// A click at a point of the screen.
void clickAt(QPoint at)
{
    pointerTo(at);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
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
    void stacksWithTheMainWindow_data();
    void stacksWithTheMainWindow();
    void givesWayToAModalWindow();
    void altF4OnTheSideBar_data();
    void altF4OnTheSideBar();
    void programEndsAfterOk_data();
    void programEndsAfterOk();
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

// What happens before the stacking is read.
enum class Before
{
    Nothing,
    Chart,
    Comparison,
    ChartThenMainClicked,
    ChartThenSideBarClicked,
    ChartThenMainDragged,
    ChartThenMinimisedAndRestored,
    AnotherProgram,
    AnotherProgramThenMainClicked,
};
Q_DECLARE_METATYPE(Before)

void TestSideBarX11::stacksWithTheMainWindow_data()
{
    QTest::addColumn<Before>("before");
    QTest::newRow("at the start") << Before::Nothing;
    QTest::newRow("the chart opened") << Before::Chart;
    QTest::newRow("the comparison opened") << Before::Comparison;
    QTest::newRow("the chart, then the main window clicked") << Before::ChartThenMainClicked;
    QTest::newRow("the chart, then the side bar clicked") << Before::ChartThenSideBarClicked;
    QTest::newRow("the chart, then the main window dragged") << Before::ChartThenMainDragged;
    QTest::newRow("the chart, then minimised and restored") << Before::ChartThenMinimisedAndRestored;
    QTest::newRow("another program's window") << Before::AnotherProgram;
    QTest::newRow("another program's window, then the main window clicked")
        << Before::AnotherProgramThenMainClicked;
}

void TestSideBarX11::stacksWithTheMainWindow()
{
    QFETCH(Before, before);
    MainWindowFixture f;
    TfrmMain &window = showWithMortgages(f);
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    // Not above every window of the desktop.
    QVERIFY(!runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), hexId(frmSideBar->winId()),
                                                QStringLiteral("_NET_WM_STATE")})
                 .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QRect client = serverWindow(window.winId()).geometry;
    // On the main window, away from the side bar and from the windows opened over it.
    const QPoint onMainWindow(client.left() + 300, client.bottom() - 8);
    QList<WId> above;
    QProcess other;
    auto open = [&](const char *name, const QKeySequence &keys) {
        QTest::keySequence(&window, keys);
        QWidget *opened = nullptr;
        QTRY_VERIFY((opened = window.findChild<QWidget *>(QString::fromLatin1(name))) && opened->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(serverWindow(opened->winId()).viewable, 5000);
        // Over the main window, out of the way of the points clicked.
        opened->move(client.topLeft() + QPoint(400, 30));
        above << opened->winId();
    };
    if (before == Before::Chart || before == Before::ChartThenMainClicked ||
        before == Before::ChartThenSideBarClicked || before == Before::ChartThenMainDragged ||
        before == Before::ChartThenMinimisedAndRestored)
        open("frmChart", QKeySequence(Qt::CTRL | Qt::Key_G));
    if (before == Before::Comparison)
        open("frmCompare", QKeySequence(Qt::CTRL | Qt::Key_M));
    if (QTest::currentTestFailed())
        return;
    if (before == Before::AnotherProgram || before == Before::AnotherProgramThenMainClicked) {
        other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"),
                                                 QStringLiteral("+%1+%2").arg(client.x() + 20).arg(client.y() + 10),
                                                 QStringLiteral("Another program")});
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(!(id = runTool(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--class"), QStringLiteral("Xmessage")})
                                          .trimmed())
                                      .isEmpty(),
                                 5000);
        const WId message = WId(id.section(QLatin1Char('\n'), 0, 0).toULongLong());
        // The person turns to it.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), hexId(message)});
        QTRY_VERIFY(stacking().indexOf(message) > stacking().indexOf(frmSideBar->winId()));
        if (before == Before::AnotherProgram)
            above << message;
    }
    switch (before) {
    case Before::ChartThenMainClicked:
    case Before::AnotherProgramThenMainClicked:
        clickAt(onMainWindow);
        QTRY_VERIFY(window.isActiveWindow());
        break;
    case Before::ChartThenSideBarClicked:
        clickAt(serverWindow(frmSideBar->winId()).geometry.topLeft() + QPoint(120, 12));
        QTRY_VERIFY(frmSideBar->isActiveWindow());
        break;
    case Before::ChartThenMainDragged: {
        const QPoint caption(client.right() - 120, client.top() - frameExtents(window.winId()).top() / 2);
        pointerTo(caption);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step) {
            QTest::qWait(50);
            pointerTo(caption + QPoint(10 * step, 5 * step));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(frmSideBar->winId()).viewable, 5000);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
        break;
    }
    case Before::ChartThenMinimisedAndRestored:
        window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(frmSideBar->winId()).viewable, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(window.winId()).viewable, 5000);
        window.showNormal();
        window.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
        break;
    default:
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(sideBarStacksWith(window, above), 5000);
    // Settled: nothing moves it on top again.
    QTest::qWait(300);
    QVERIFY(sideBarStacksWith(window, above));
    QVERIFY(sideBarAtTheClientOrigin(window));
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
    QVERIFY(f.errors.isEmpty());
}

void TestSideBarX11::givesWayToAModalWindow()
{
    MainWindowFixture f;
    TfrmMain &window = showWithMortgages(f);
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    // A modal window of the program, over the side bar's corner.
    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("Modal"));
    dialog.setModal(true);
    dialog.resize(300, 200);
    dialog.move(serverWindow(window.winId()).geometry.topLeft());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(serverWindow(dialog.winId()).viewable, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(frmSideBar->winId()).viewable, 5000);
    QVERIFY(!stacking().contains(frmSideBar->winId()));
    QVERIFY(stacking().indexOf(dialog.winId()) > stacking().indexOf(window.winId()));
    // Gone: the side bar back in its place, over the main window only.
    dialog.hide();
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(sideBarStacksWith(window, {}), 5000);
    QVERIFY(f.errors.isEmpty());
}

void TestSideBarX11::altF4OnTheSideBar_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel") << 2 << false;
    QTest::newRow("OK") << 1 << true;
}

void TestSideBarX11::altF4OnTheSideBar()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    MainWindowFixture f;
    TfrmMain &window = showWithMortgages(f);
    QTRY_VERIFY_WITH_TIMEOUT(sideBarAtTheClientOrigin(window), 5000);
    clickAt(serverWindow(frmSideBar->winId()).geometry.topLeft() + QPoint(120, 12));
    QTRY_VERIFY(frmSideBar->isActiveWindow());
    platform::setNextModalResults({answer});
    // The window manager asks the active window, the side bar, to close.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QTRY_COMPARE(platform::queuedModalResults(), 0);
    QCOMPARE(platform::lastAnsweredDialog(), QStringLiteral("frmFinal"));
    QTRY_COMPARE(window.isVisible(), !closes);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!serverWindow(frmSideBar->winId()).viewable, 5000);
    } else {
        QTest::qWait(300);
        QVERIFY(sideBarAtTheClientOrigin(window));
        QVERIFY(serverWindow(window.winId()).viewable);
    }
    QVERIFY(f.errors.isEmpty());
}

// How the person closes the program.
enum class Closing
{
    AltF4,
    AltF4OnTheSideBar,
    CtrlQ,
    CloseButton,
    AfterTheChart,
    AfterTheComparison,
    AfterThePrintPreview,
};
Q_DECLARE_METATYPE(Closing)

namespace {

// A window of a process whose title matches, once it is on the screen.
QString processWindow(qint64 pid, const QString &title)
{
    QString id;
    (void)QTest::qWaitFor(
        [&] {
            id = runTool(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"),
                          QString::number(pid), QStringLiteral("--name"), title})
                     .section(QLatin1Char('\n'), 0, 0)
                     .trimmed();
            return !id.isEmpty();
        },
        10000);
    return id;
}

} // namespace

void TestSideBarX11::programEndsAfterOk_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::newRow("Alt+F4 on the main window") << Closing::AltF4;
    QTest::newRow("Alt+F4 on the side bar") << Closing::AltF4OnTheSideBar;
    QTest::newRow("File, Quit: Ctrl+Q") << Closing::CtrlQ;
    QTest::newRow("the window manager's close button") << Closing::CloseButton;
    QTest::newRow("after the chart") << Closing::AfterTheChart;
    QTest::newRow("after the comparison") << Closing::AfterTheComparison;
    QTest::newRow("after the print preview") << Closing::AfterThePrintPreview;
}

void TestSideBarX11::programEndsAfterOk()
{
    QFETCH(Closing, closing);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Mortgage.mdb"));
    QCOMPARE(QProcess::execute(QStringLiteral(NEWDB_PATH), {file}), 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program remembers its place: in the test's folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CVMORTGAGE_PATH), {file});
    QVERIFY(program.waitForStarted());
    auto cleanUp = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    const QString main = processWindow(program.processId(), QStringLiteral("^Calvora Mortgage Calculator 4.0$"));
    QVERIFY(!main.isEmpty());
    const QString bar = processWindow(program.processId(), QStringLiteral("^Bar$"));
    QVERIFY(!bar.isEmpty());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    auto keys = [](const char *keys) { xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}); };
    // A window of the program opened and closed again, or left open.
    auto visit = [&](const char *open, const QString &title, const char *close) {
        keys(open);
        const QString opened = processWindow(program.processId(), title);
        QVERIFY2(!opened.isEmpty(), qPrintable(title));
        if (close) {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), opened});
            keys(close);
            QTRY_VERIFY(!serverWindow(WId(opened.toULongLong())).viewable);
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    };
    switch (closing) {
    case Closing::AltF4:
        keys("alt+F4");
        break;
    case Closing::AltF4OnTheSideBar: {
        const QRect at = serverWindow(WId(bar.toULongLong())).geometry;
        clickAt(at.topLeft() + QPoint(120, 12));
        QTest::qWait(300);
        keys("alt+F4");
        break;
    }
    case Closing::CtrlQ:
        keys("ctrl+q");
        break;
    case Closing::CloseButton: {
        const QRect client = serverWindow(WId(main.toULongLong())).geometry;
        const QMargins frame = frameExtents(WId(main.toULongLong()));
        // The right end of the caption.
        clickAt(QPoint(client.right() + frame.right() - 10, client.top() - frame.top() / 2));
        break;
    }
    case Closing::AfterTheChart:
        visit("ctrl+g", QStringLiteral("^Schedule Chart"), nullptr);
        keys("alt+F4");
        break;
    case Closing::AfterTheComparison:
        visit("ctrl+m", QStringLiteral("^Compare Mortgages$"), nullptr);
        keys("alt+F4");
        break;
    case Closing::AfterThePrintPreview:
        keys("alt+2");
        visit("ctrl+p", QStringLiteral("^Print Preview"), "alt+F4");
        keys("alt+F4");
        break;
    }
    // The closing dialog: OK.
    const QString thanks = processWindow(program.processId(), QStringLiteral("^Thank you!$"));
    QVERIFY2(!thanks.isEmpty(), "the closing dialog did not come");
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), thanks});
    keys("Return");
    QVERIFY2(program.waitForFinished(5000), "the program did not end after OK");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestSideBarX11)
#include "test_sidebar_x11.moc"
