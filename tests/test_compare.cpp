// The Compare Mortgages window over a real database file whose mortgages the
// main window's Calculate and Schedule stored: a missing file, ticking
// mortgages with the keyboard and the mouse, a mortgage changed since marked
// and named under the table after Refresh, and closing. The table it shows
// is test_comparison's.

#include "Connection.h"
#include "MainWindowFixture.h"
#include "fCompare.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace calvora;

namespace {

// Three mortgages in list order: "Home" (the worked example, 100.00
// prepaid), "Condo" (120,000.00 at 5.5 %, 50.00 prepaid) and "Cabin", whose
// inputs were entered but which was never calculated.
const QStringList Inputs{
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=1200000000, DownPayment=200000000, LoanAmount=1000000000, "
        "InterestRate=6, TermInMonth=360, Prepayment=1000000 WHERE MortgageID=1"),
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=1500000000, DownPayment=300000000, LoanAmount=1200000000, "
        "InterestRate=5.5, TermInMonth=360, Prepayment=500000 WHERE MortgageID=2"),
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=800000000, DownPayment=100000000, LoanAmount=700000000, "
        "InterestRate=7, TermInMonth=180 WHERE MortgageID=3"),
};

// A copy of the file the main window calculated, to change at will.
class CompareFixture
{
public:
    explicit CompareFixture(const QString &master)
    {
        // QFile::copy does not overwrite, so any earlier copy at the fixture's path is removed
        // first.
        QFile::remove(store.path());
        QFile::copy(master, store.path());
        // The copy may carry over the master's permissions; setting owner read and write lets
        // tests change it with store.exec.
        QFile::setPermissions(store.path(), QFile::ReadOwner | QFile::WriteOwner);
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
    }

    StoreFixture store;
    store::Connection connection;
};

// Starts at column 1, skipping column 0. Only the first line of each caption is kept, so the
// "(changed since …)" line a stale mortgage gets does not affect the comparison.
QStringList headerNames(const QTableWidget &grid)
{
    QStringList names;
    for (int column = 1; column < grid.columnCount(); ++column)
        names << grid.horizontalHeaderItem(column)->text().section(QLatin1Char('\n'), 0, 0);
    return names;
}

} // namespace

class TestCompare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void missingFile();

    void ticking_data();
    void ticking();
    void staleColumnIsTinted();
    void closing_data();
    void closing();

private:
    // Holds the master file for the whole test run; every test works on its own copy of it.
    QTemporaryDir m_masterDir;
    QString m_master;
};

void TestCompare::initTestCase()
{
    // Application setup runs once, before any window is built.
    platform::initApplication();
    // Home and Condo calculated and scheduled through the main window's own
    // buttons, so the file holds exactly what the program stores.
    MainWindowFixture f;
    // Mortgage ids 1 to 3 in the list order the fixtures and ticking rows rely on: Home, Condo,
    // Cabin.
    f.store.addMortgages({{1, QStringLiteral("Home"), 2005, 3},
                          {2, QStringLiteral("Condo"), 2006, 1},
                          {3, QStringLiteral("Cabin"), 2007, 7}});
    for (const QString &statement : Inputs)
        f.store.exec({statement});
    TfrmMain &window = f.show();
    // Rows 0 and 1 are Home and Condo; row 2, Cabin, is left uncalculated.
    for (int row : {0, 1}) {
        window.qMortgage.moveTo(row);
        // Calculate is clicked with the mouse, while Schedule is triggered with click(), after
        // Calculate has stored its figures.
        QTest::mouseClick(f.button("btnCalculate"), Qt::LeftButton);
        f.button("btnGenerate")->click();
    }
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // Only Home and Condo have a schedule result stored; Cabin's ActualTerm stays unset.
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE ActualTerm > 0")).toInt(),
             2);
    // The window is destroyed before its file is copied to become the master.
    f.window.reset();
    m_master = m_masterDir.filePath(QStringLiteral("Mortgage.mdb"));
    QVERIFY(QFile::copy(f.store.path(), m_master));
}

void TestCompare::missingFile()
{
    QStringList errors;
    // Error messages are collected here, so the test can count them and check their text.
    platform::setErrorSink([&errors](const QString &message) { errors << message; });
    QTemporaryDir empty;
    store::Connection connection;
    // The path lies in a new, empty temporary directory, so no database file exists there.
    connection.setDatabasePath(empty.filePath(QStringLiteral("Mortgage.mdb")));
    {
        // The last argument is the id of the current mortgage, here Home.
        TfrmCompare window(connection, RegionalSettings::usEnglish(), 1);
        window.show();
        // Exactly one error is reported, and it names the missing file.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(QStringLiteral("Mortgage.mdb")), qPrintable(errors.front()));
        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstMortgages"))->count(), 0);
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblHint"))->isVisible());
    }
    // Opening the window did not create the missing file.
    QVERIFY(!QFile::exists(empty.filePath(QStringLiteral("Mortgage.mdb"))));
    // Later tests get the default error handling back.
    platform::resetErrorSink();
}

void TestCompare::ticking_data()
{
    // The id of the mortgage the window opens on. The list's current row starts there, which is
    // where the Up and Down keys move from.
    QTest::addColumn<qint32>("current");
    QTest::addColumn<QStringList>("actions"); // keys, or "click N" on the Nth mortgage
    QTest::addColumn<QStringList>("columns"); // empty: the hint instead of the table

    const QString d = QStringLiteral("Difference");
    const QString home = QStringLiteral("Home"), condo = QStringLiteral("Condo"),
                  cabin = QStringLiteral("Cabin");
    // Home is current, and Condo is ticked with it as the next mortgage. Every ticked mortgage
    // after the first gets a Difference column.
    QTest::newRow("opens with the current and the next") << 1 << QStringList() << QStringList{home, condo, d};
    // Cabin is last, so only it is ticked, and one mortgage alone shows the hint.
    QTest::newRow("the last has no next") << 3 << QStringList() << QStringList();
    // Down, Down moves from Home to Cabin, and Space ticks it beside Home and Condo.
    QTest::newRow("Space ticks") << 1
                                 << QStringList{QStringLiteral("Down"), QStringLiteral("Down"),
                                                QStringLiteral("Space")}
                                 << QStringList{home, condo, d, cabin, d};
    // Down moves to Condo, and Space unticks it, leaving only Home.
    QTest::newRow("Space unticks") << 1 << QStringList{QStringLiteral("Down"), QStringLiteral("Space")}
                                   << QStringList();
    // Up, Up moves from Cabin to Home. The three Spaces tick, untick and tick it again, so Cabin
    // and Home remain.
    QTest::newRow("Space twice") << 3
                                 << QStringList{QStringLiteral("Up"), QStringLiteral("Up"),
                                                QStringLiteral("Space"), QStringLiteral("Space"),
                                                QStringLiteral("Space")}
                                 << QStringList{cabin, home, d};
    // Condo opens with Cabin. Clicking row 0 ticks Home, which comes before Cabin in list order,
    // while the current mortgage stays first.
    QTest::newRow("click ticks, the current stays first")
        << 2 << QStringList{QStringLiteral("click 0")} << QStringList{condo, home, d, cabin, d};
    // Row 1 is Condo, the current mortgage itself; unticking it leaves Cabin alone.
    QTest::newRow("click unticks") << 2 << QStringList{QStringLiteral("click 1")} << QStringList();
    // The click ticks Condo and makes row 1 current. Up then reaches Home, and Space ticks it.
    // Home and Condo follow Cabin in list order.
    QTest::newRow("click and Space") << 3
                                     << QStringList{QStringLiteral("click 1"), QStringLiteral("Up"),
                                                    QStringLiteral("Space")}
                                     << QStringList{cabin, home, d, condo, d};
}

void TestCompare::ticking()
{
    QFETCH(qint32, current);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, columns);
    CompareFixture f(m_master);
    TfrmCompare window(f.connection, RegionalSettings::usEnglish(), current);
    window.show();
    // Waits until the window is on screen, so the clicks and keys below reach shown widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstMortgages"));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grdCompare"));
    auto *hint = window.findChild<QLabel *>(QStringLiteral("lblHint"));
    // All three stored mortgages are listed, including Cabin, which was never calculated.
    QCOMPARE(list->count(), 3);
    // Focus on the list so the key clicks go to it.
    list->setFocus();
    for (const QString &action : actions) {
        if (action.startsWith(QStringLiteral("click "))) {
            QListWidgetItem *item = list->item(action.section(QLatin1Char(' '), 1).toInt());
            // Clicks the centre of the item's rectangle, which is given in viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        } else {
            // Any action other than Down or Up is taken as Space.
            QTest::keyClick(list, action == QStringLiteral("Down") ? Qt::Key_Down
                                  : action == QStringLiteral("Up") ? Qt::Key_Up
                                                                   : Qt::Key_Space);
        }
    }
    if (columns.isEmpty()) {
        QVERIFY(hint->isVisible());
        QVERIFY(!grid->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Tick two or more mortgages to compare them."));
    } else {
        QVERIFY(grid->isVisible());
        QVERIFY(!hint->isVisible());
        QCOMPARE(headerNames(*grid), columns);
    }
}

void TestCompare::staleColumnIsTinted()
{
    CompareFixture f(m_master);
    TfrmCompare window(f.connection, RegionalSettings::usEnglish(), 1);
    window.show();
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grdCompare"));
    auto *notes = window.findChild<QLabel *>(QStringLiteral("lblNotes"));
    QVERIFY(!notes->isVisible());
    // Cell (0, 2) is Condo's column, taken before the change as the untinted background.
    const QBrush plain = grid->item(0, 2)->background();

    // Changed while the window is open; Refresh reads the file again.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=7 WHERE MortgageID=2")});
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnRefresh")), Qt::LeftButton);
    // After Refresh, Condo's header carries the stale line. headerNames drops that line, but it is
    // checked here in full.
    QCOMPARE(grid->horizontalHeaderItem(2)->text(),
             QStringLiteral("Condo\n(changed since last Calculate and Schedule)"));
    QVERIFY(notes->isVisible());
    QVERIFY(notes->text().contains(QStringLiteral("Calculate brings them up to date")));
    // Condo's column and its Difference column are tinted, while Home's column at 1 keeps the
    // plain background.
    for (int column : {2, 3})
        QVERIFY(grid->item(0, column)->background() != plain);
    QCOMPARE(grid->item(0, 1)->background(), plain);

    const QString shot = QDir::temp().filePath(QStringLiteral("compare.png"));
    // The picture is taken at a fixed size of 820 × 440 and written to the system temp directory.
    window.resize(820, 440);
    window.grab().save(shot);
}

void TestCompare::closing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Close") << false;
}

void TestCompare::closing()
{
    QFETCH(bool, byEscape);
    CompareFixture f(m_master);
    TfrmCompare window(f.connection, RegionalSettings::usEnglish(), 1);
    window.show();
    // Activating the window and waiting for it makes sure the key event below is delivered.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (byEscape)
        QTest::keyClick(window.findChild<QListWidget *>(QStringLiteral("lstMortgages")), Qt::Key_Escape);
    else
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    // Either way the window ends hidden.
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestCompare)
#include "test_compare.moc"
