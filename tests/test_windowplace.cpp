// Where the main window opens: fully on the screen at any scale, and where
// the person left it last time while that is still on a screen. The test
// runs offscreen at twice the scale on a small screen (1280 x 800 pixels,
// 640 x 400 at that scale), too small for the designed window.

#include "MainWindowFixture.h"
#include "WindowPlace.h"
#include "fSideBar.h"

#include <QGuiApplication>
#include <QScreen>

using namespace calvora;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window shown on the fixture's file; its frame once the window system placed it.
TfrmMain &showWindow(MainWindowFixture &f)
{
    TfrmMain &window = f.show();
    QTest::qWait(50);
    return window;
}

} // namespace

class TestWindowPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fittedFrame_data();
    void fittedFrame();
    void opensFullyOnTheScreen();
    void remembersItsPlace_data();
    void remembersItsPlace();
};

void TestWindowPlace::initTestCase()
{
    platform::initApplication();
    QCOMPARE(qRound(QGuiApplication::primaryScreen()->devicePixelRatio()), 2);
    QCOMPARE(available().size(), QSize(640, 400));
}

void TestWindowPlace::fittedFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect area(0, 0, 640, 400);
    QTest::newRow("fits: kept") << QRect(100, 50, 300, 200) << QRect(100, 50, 300, 200);
    QTest::newRow("fits exactly") << area << area;
    QTest::newRow("beyond the right edge: moved left")
        << QRect(500, 50, 300, 200) << QRect(340, 50, 300, 200);
    QTest::newRow("beyond the bottom: moved up") << QRect(100, 300, 300, 200) << QRect(100, 200, 300, 200);
    QTest::newRow("above and left of it: moved in") << QRect(-50, -20, 300, 200) << QRect(0, 0, 300, 200);
    QTest::newRow("wider than the area: narrowed") << QRect(263, 165, 700, 200) << QRect(0, 165, 640, 200);
    QTest::newRow("larger than the area: made its size")
        << QRect(263, 165, 636, 475) << QRect(4, 0, 636, 400);
}

void TestWindowPlace::fittedFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    const QRect fitted = platform::fittedFrame(frame, QRect(0, 0, 640, 400));
    QCOMPARE(fitted, expected);
    QVERIFY(QRect(0, 0, 640, 400).contains(fitted));
}

void TestWindowPlace::opensFullyOnTheScreen()
{
    MainWindowFixture f;
    TfrmMain &window = showWindow(f);
    // The designed window (632 x 446 and the menu bar, at 263, 165) does not
    // fit: it is moved and made as small as the area.
    QVERIFY2(available().contains(window.frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    QCOMPARE(window.frameGeometry().height(), available().height());
    QCOMPARE(window.width(), 632);
    // The side bar goes with it.
    QTRY_COMPARE(frmSideBar->pos(), window.clientOrigin());
    QVERIFY(f.errors.isEmpty());
}

void TestWindowPlace::remembersItsPlace_data()
{
    QTest::addColumn<QRect>("left"); // the frame as the person left it, at closing
    QTest::addColumn<bool>("used");
    QTest::newRow("on the screen: used") << QRect(20, 30, 560, 340) << true;
    QTest::newRow("mostly on the screen: used, moved fully on") << QRect(200, 100, 560, 340) << true;
    QTest::newRow("off every screen: the designed place") << QRect(3000, 2000, 560, 340) << false;
    QTest::newRow("mostly off the screen: the designed place") << QRect(450, 250, 560, 340) << false;
}

void TestWindowPlace::remembersItsPlace()
{
    QFETCH(QRect, left);
    QFETCH(bool, used);
    QRect designed;
    {
        // Where a window opens that remembers nothing.
        MainWindowFixture f;
        designed = showWindow(f).frameGeometry();
    }
    MainWindowFixture f;
    TfrmMain &first = showWindow(f);
    // The person moves and sizes the window, and closes it.
    const QSize borders = first.frameGeometry().size() - first.size();
    first.resize(left.size() - borders);
    first.move(left.topLeft());
    QTest::qWait(50);
    QCOMPARE(first.frameGeometry(), left);
    platform::setNextModalResults({1});
    QVERIFY(first.close());
    f.window.reset();

    // The next run, on the same settings.
    TfrmMain &next = showWindow(f);
    const QRect opened = next.frameGeometry();
    QVERIFY(available().contains(opened));
    if (used) {
        QCOMPARE(opened.size(), left.size());
        QCOMPARE(opened, platform::fittedFrame(left, available()));
    } else {
        QCOMPARE(opened, designed);
    }
    QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(TestWindowPlace)
#include "test_windowplace.moc"
