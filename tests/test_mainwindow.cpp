// The main window over a real database file: start-up and shutdown, adding,
// deleting, saving and selecting mortgages, the derived loan amount and the
// enabled state of the calculation buttons.

#include "DBEdit.h"
#include "DBGrid.h"
#include "Field.h"
#include "CvDBCurrencyEdit.h"
#include "HintStyle.h"
#include "MainWindowFixture.h"
#include "fFinal.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QStyle>
#include <QTest>
#include <QMessageBox>
#include <QToolTip>

using namespace calvora;
using calvora::platform::DBEdit;
using calvora::store::Query;

// Receives the addresses the program asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each address handed to the open slot, in the order received; pictureOpensTheLinkTarget
    // compares the two entries to show that the picture and the link lead to the same target.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler, so renaming it
    // or changing its signature breaks that registration without any compile error.
    void open(const QUrl &url) { opened << url; }
};

// Each test builds its own MainWindowFixture with a fresh store and window, so no state carries
// over between slots. Each _data slot feeds its rows to the slot of the same name without the
// suffix, and QtTest runs that slot once per row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Run once by QtTest before the first test, so the application set-up is done before any
    // fixture creates a window.
    void initTestCase();

    void startsOnTheFirstMortgageWithMonthlyPaymentPage();
    void missingFileIsReportedAndNothingIsCreated();
    void firstPaymentDateDefaults_data();
    void firstPaymentDateDefaults();
    void emptyListBeginsANewRecord();

    void addTakesTheFirstPositionOutOfPlace_data();
    void addTakesTheFirstPositionOutOfPlace();
    void addStoresPendingChangesFirst();
    void addOnTheUnsavedRecordOfAnEmptyList();
    void failedRereadLeavesTheListAttached();
    void deleteRemovesTheMortgageAndItsSchedule();
    void deleteDropsPendingChangesOfTheDeletedMortgage();
    void deleteOnAnEmptyListDeletesNothing();
    void saveStoresOnlyAnEditedRecord();
    void selectingAnotherMortgageStoresTheEdit();

    void loanAmountFollowsPriceAndDownPayment_data();
    void loanAmountFollowsPriceAndDownPayment();
    void calculateWaitsForTheTypedRateToReachItsColumn();
    void scheduleButtonsFollowTheMonthlyPayment_data();
    void scheduleButtonsFollowTheMonthlyPayment();
    void badAmountKeepsTheFocusAndTheOldValue();
    void refusedTextStaysForCorrection_data();
    void refusedTextStaysForCorrection();
    void emptyMoneyColumnShowsZero_data();
    void emptyMoneyColumnShowsZero();
    void buttonsWaitForAnOpenMortgage_data();
    void buttonsWaitForAnOpenMortgage();
    void tabWalksTheInputFieldsOnly();
    void hintsWrapAtTheCaptionWidthAfterTheirDelay();

    void calculateShowsEveryFigure();
    void calculateFaultKeepsTheLaterColumns_data();
    void calculateFaultKeepsTheLaterColumns();
    void clickIntoAnAmountSelectsIt();

    void mortgageListGrowsUnderTheMouse_data();
    void mortgageListGrowsUnderTheMouse();
    void mortgageListStartsBelowItsToolBar_data();
    void mortgageListStartsBelowItsToolBar();
    void pagesStartBelowTabsOf19Pixels_data();
    void pagesStartBelowTabsOf19Pixels();

    void closingAsksAboutPendingChanges_data();
    void closingAsksAboutPendingChanges();
    void closingDialogLayout();
    void pictureOpensTheLinkTarget();
};

void TestMainWindow::initTestCase() { platform::initApplication(); }

// The rows are added with sequence 2 first, so seeing "First" in edtName shows that the window
// opens on the lowest NameSequence, not on the first row inserted.
void TestMainWindow::startsOnTheFirstMortgageWithMonthlyPaymentPage()
{
    MainWindowFixture f;
    f.store.addMortgages({{2, QStringLiteral("Second"), 2023, 4}, {1, QStringLiteral("First"), 2022, 9}});
    TfrmMain &window = f.show();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Calvora Mortgage Calculator 4.0"));
    // The designed client area of 632 × 446 under the menu bar, which the window grew by.
    QCOMPARE(f.child<QWidget>("splMain")->size(), QSize(632, 446));
    // The width stays at the designed 632, while the height is the client area's 446 plus whatever
    // height the menu bar takes on this platform.
    QCOMPARE(window.size(), QSize(632, 446 + f.child<QWidget>("mnuMain")->height()));
    QCOMPARE(f.child<QTabWidget>("pgMort")->currentWidget()->objectName(), QStringLiteral("tsMonthly"));
    QCOMPARE(f.child<DBEdit>("edtName")->text(), QStringLiteral("First"));
    QVERIFY(window.qMonth.isActive());
    QVERIFY(window.qAmortization.isActive());
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
}

void TestMainWindow::missingFileIsReportedAndNothingIsCreated()
{
    MainWindowFixture f;
    QTemporaryDir empty;
    // The window is pointed at an empty temporary directory, so the expected database file does
    // not exist there, and the start-up error must name its full path.
    TfrmMain &window = f.show(empty.path());
    const QString path = empty.filePath(QStringLiteral("Mortgage.mdb"));
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().contains(path), qPrintable(f.errors.first()));
    QVERIFY(window.isVisible());
    QVERIFY(!window.qMonth.isActive());
    // Either state is accepted: the Calculate button disabled, or the mortgage query not open.
    QVERIFY(!f.button("btnCalculate")->isEnabled() || !window.qMortgage.isActive());

    // Adding fails with the same clear message and creates no file.
    f.button("btnNew")->click();
    // Adding produces a second error naming the same path, and the file still does not exist
    // afterwards.
    QCOMPARE(f.errors.size(), 2);
    QVERIFY(f.errors.last().contains(path));
    QVERIFY(!QFile::exists(path));

    // 1 is the OK answer of the closing dialog (the constant ok in
    // closingAsksAboutPendingChanges), queued before close so the dialog returns at once instead
    // of waiting for input.
    platform::setNextModalResults({1});
    // Closing must still succeed and must not create the missing file as a side effect.
    QVERIFY(window.close());
    QVERIFY(!QFile::exists(path));
}

// A year or month of 0 stands for a missing column; the expected value is then today's year or
// month. editing is true exactly in the rows where a default has to be filled in.
void TestMainWindow::firstPaymentDateDefaults_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<int>("expectedMonth");
    QTest::addColumn<bool>("editing");
    // Today is 17 May 2024.
    QTest::newRow("both set") << 2021 << 11 << 2021 << 11 << false;
    QTest::newRow("year missing") << 0 << 11 << 2024 << 11 << true;
    QTest::newRow("month missing") << 2021 << 0 << 2021 << 5 << true;
    QTest::newRow("both missing") << 0 << 0 << 2024 << 5 << true;
}

void TestMainWindow::firstPaymentDateDefaults()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, expectedYear);
    QFETCH(int, expectedMonth);
    QFETCH(bool, editing);
    MainWindowFixture f;
    // A second mortgage without a year or month checks that only the current record gets defaults;
    // its StartYear must still be NULL after the save.
    f.store.addMortgages({{1, QStringLiteral("Current"), year, month}, {2, QStringLiteral("Other")}});
    TfrmMain &window = f.show();
    QCOMPARE(window.qMortgage.field(u"StartYear").asInteger(), expectedYear);
    QCOMPARE(window.qMortgage.field(u"StartMonth").asInteger(), expectedMonth);
    // Filling in a default puts the current record into edit state without posting it, so with
    // both parts present nothing is pending.
    QCOMPARE(window.qMortgage.isEditing(), editing);
    // Nothing reaches the file until the record is stored, and only the
    // current mortgage gets the default.
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage WHERE StartYear IS NULL")).toInt(),
             year == 0 ? 2 : 1);
    // Save posts the filled-in year and month for sequence 1 only. Before this point the count of
    // NULL years is 2 when the year was missing (the current row is not yet stored and the other
    // row was never set), otherwise 1.
    f.button("btnSave")->click();
    QCOMPARE(f.store.value(QStringLiteral("SELECT StartYear FROM tblMortgage WHERE NameSequence=1")).toInt(), expectedYear);
    QCOMPARE(f.store.value(QStringLiteral("SELECT StartMonth FROM tblMortgage WHERE NameSequence=1")).toInt(), expectedMonth);
    QVERIFY(f.store.value(QStringLiteral("SELECT StartYear FROM tblMortgage WHERE NameSequence=2")).isNull());
}

void TestMainWindow::emptyListBeginsANewRecord()
{
    MainWindowFixture f;
    TfrmMain &window = f.show();
    QVERIFY(f.errors.isEmpty());
    // With no rows, start-up opens an insert of a new record whose year and month are today's, and
    // the schedule query is open but empty.
    QCOMPARE(window.qMortgage.state(), Query::State::Insert);
    QCOMPARE(window.qMortgage.field(u"StartYear").asInteger(), 2024);
    QCOMPARE(window.qMortgage.field(u"StartMonth").asInteger(), 5);
    QVERIFY(window.qAmortization.isActive());
    QCOMPARE(window.qAmortization.recordCount(), 0);
    // Answering OK to the closing dialog discards the unsaved insert, so the table stays empty.
    platform::setNextModalResults({1});
    QVERIFY(window.close());
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 0);
}

// added is the NameSequence the new mortgage gets: walk the existing rows in list order and take
// the first 1-based position i whose sequence is not i; if none is out of place, take the row
// count plus one. Examples: 1 3 4 gives 2, 2 3 gives 1, 1 2 3 gives 4.
void TestMainWindow::addTakesTheFirstPositionOutOfPlace_data()
{
    QTest::addColumn<QList<int>>("sequences");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("rowsNumberedAdded");
    QTest::newRow("empty list") << QList<int>{} << 1 << 1;
    QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << 4 << 1;
    QTest::newRow("1 3 4") << QList<int>{1, 3, 4} << 2 << 1;
    QTest::newRow("2 3") << QList<int>{2, 3} << 1 << 1;
    // The duplicate is out of place at position 2, so the new row also gets 2, and two rows end up
    // numbered 2.
    QTest::newRow("1 1 2") << QList<int>{1, 1, 2} << 2 << 2;
}

void TestMainWindow::addTakesTheFirstPositionOutOfPlace()
{
    QFETCH(QList<int>, sequences);
    QFETCH(int, added);
    QFETCH(int, rowsNumberedAdded);
    MainWindowFixture f;
    for (int sequence : sequences)
        f.store.addMortgages({{sequence, QStringLiteral("Existing %1").arg(sequence), 2020, 1}});
    TfrmMain &window = f.show();
    // Cancels the insert that an empty list begins; left pending, the re-read after the add would
    // store it as an extra row, as addOnTheUnsavedRecordOfAnEmptyList shows.
    if (sequences.isEmpty())
        window.qMortgage.cancel(); // the new record the empty list began
    // The tester watches the grid's model for the rest of the test and turns any inconsistent
    // signal or row count during the add into a QtTest failure.
    QAbstractItemModelTester listModel(f.child<platform::DBGrid>("dgMortgage")->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.button("btnNew")->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));

    const QString name = QStringLiteral("Loan %1").arg(added);
    // The new row is named "Loan N" after its sequence N and carries today's year and month;
    // exactly one such row must be in the file.
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage WHERE MortgageName='%1' AND NameSequence=%2 "
                                          "AND StartYear=2024 AND StartMonth=5")
                               .arg(name)
                               .arg(added))
                 .toInt(),
             1);
    // After the add the query is back in browse state with one row more than was inserted, and the
    // current record holds the new sequence.
    QCOMPARE(window.qMortgage.recordCount(), int(sequences.size()) + 1);
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
    QCOMPARE(window.qMortgage.field(u"NameSequence").asInteger(), added);
    // With two rows numbered alike, the first in list order becomes current.
    if (rowsNumberedAdded == 1)
        QCOMPARE(f.current("MortgageName"), name);
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage WHERE NameSequence=%1").arg(added)).toInt(),
             rowsNumberedAdded);
    // The grid's highlighted row has to follow the query's current row after the re-read.
    QCOMPARE(f.child<platform::DBGrid>("dgMortgage")->currentIndex().row(), window.qMortgage.currentRow());
}

// An unposted edit of the current record must be stored before the insert; with sequence 1 taken,
// the new record is "Loan 2".
void TestMainWindow::addStoresPendingChangesFirst()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    TfrmMain &window = f.show();
    window.qMortgage.edit();
    window.qMortgage.field(u"InterestRate").setDouble(4.25);
    f.button("btnNew")->click();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Loan 2"));
    QCOMPARE(f.store.value(QStringLiteral("SELECT InterestRate FROM tblMortgage WHERE NameSequence=1")).toDouble(), 4.25);
}

// The empty list starts in insert state, and the add is pressed while that new record is still
// unsaved.
void TestMainWindow::addOnTheUnsavedRecordOfAnEmptyList()
{
    MainWindowFixture f;
    TfrmMain &window = f.show();
    QCOMPARE(window.qMortgage.state(), Query::State::Insert);
    f.button("btnNew")->click();
    QVERIFY(f.errors.isEmpty());
    // The unsaved record was not among the rows examined, so the new one is
    // Loan 1; the re-read stored the unsaved record too, without a name.
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 2);
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage WHERE MortgageName IS NULL")).toInt(), 1);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Loan 1"));
}

// Dropping a schedule column makes the re-read fail after the new row has already been inserted,
// which checks that the grid stays bound to the mortgage source with a matching row count.
void TestMainWindow::failedRereadLeavesTheListAttached()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    TfrmMain &window = f.show();
    auto *grid = f.child<platform::DBGrid>("dgMortgage");
    // The schedule table loses a column, so the re-read after the INSERT
    // fails when the new current mortgage opens its schedule.
    f.store.exec({QStringLiteral("ALTER TABLE tblAmortization DROP COLUMN ActualLeft")});
    f.button("btnNew")->click();
    QCOMPARE(f.errors.size(), 1);
    // Exactly one error is reported, and it names the missing column.
    QVERIFY2(f.errors.first().contains(QStringLiteral("ActualLeft")), qPrintable(f.errors.first()));
    // After the failed re-read the grid must still show dsMortgage, not a detached or empty model.
    QCOMPARE(grid->dataSource(), &window.dsMortgage);
    QCOMPARE(grid->model()->rowCount(), window.qMortgage.viewRowCount());
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 2);
}

// Mortgage 1 has two schedule rows and mortgage 2 has one, so the counts show that the delete
// removes only the current mortgage's schedule and that the schedule query then follows the new
// current mortgage.
void TestMainWindow::deleteRemovesTheMortgageAndItsSchedule()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    f.store.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate) VALUES (1, '2020-01-01'), "
                                 "(1, '2020-02-01'), (2, '2020-01-01')")});
    TfrmMain &window = f.show();
    QCOMPARE(window.qAmortization.recordCount(), 2);
    f.button("btnDelete")->click();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 1);
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblAmortization WHERE MortgageID=1")).toInt(), 0);
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblAmortization WHERE MortgageID=2")).toInt(), 1);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QCOMPARE(window.qAmortization.recordCount(), 1);
}

// The rename is never posted: the delete removes the row, and the remaining mortgage is shown in
// browse state.
void TestMainWindow::deleteDropsPendingChangesOfTheDeletedMortgage()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    TfrmMain &window = f.show();
    window.qMortgage.edit();
    window.qMortgage.field(u"MortgageName").setString(QStringLiteral("Renamed, then deleted"));
    f.button("btnDelete")->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.store.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 1);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
}

// No edit call is needed because the empty list already has an insert open; the name is typed into
// that unsaved record.
void TestMainWindow::deleteOnAnEmptyListDeletesNothing()
{
    MainWindowFixture f;
    TfrmMain &window = f.show();
    window.qMortgage.field(u"MortgageName").setString(QStringLiteral("Typed before delete"));
    f.button("btnDelete")->click();
    QVERIFY(f.errors.isEmpty());
    // The new record was never stored; the re-read stores it as it holds changes.
    QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(),
             QStringLiteral("Typed before delete"));
}

// Save is pressed in browse state, after an edit and again after the post; only the middle press
// writes anything, and the other two must report no error.
void TestMainWindow::saveStoresOnlyAnEditedRecord()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    TfrmMain &window = f.show();
    f.button("btnSave")->click(); // browse state: nothing to do
    QVERIFY(f.errors.isEmpty());
    window.qMortgage.edit();
    window.qMortgage.field(u"TermInMonth").setInteger(360);
    f.button("btnSave")->click();
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
    QCOMPARE(f.store.value(QStringLiteral("SELECT TermInMonth FROM tblMortgage")).toInt(), 360);
    f.button("btnSave")->click();
    QVERIFY(f.errors.isEmpty());
}

// typePending leaves "Home" in edtName without leaving the edit; choosing the second mortgage must
// post that text to row 1 before moving, and the edit then shows the new current name.
void TestMainWindow::selectingAnotherMortgageStoresTheEdit()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    TfrmMain &window = f.show();
    auto *name = f.child<DBEdit>("edtName");
    f.typePending("edtName", QStringLiteral("Home"));
    f.choose(1);
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QCOMPARE(name->text(), QStringLiteral("Second"));
    QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE NameSequence=1")).toString(),
             QStringLiteral("Home"));
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
}

// loan is price less down payment in US money format, with a negative amount in parentheses:
// 250000 - 300000 shows "($50,000.00)". Calculate is expected enabled for a positive or negative
// loan and disabled for exactly zero.
void TestMainWindow::loanAmountFollowsPriceAndDownPayment_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<bool>("calculate");
    QTest::newRow("price less down payment") << QStringLiteral("250000") << QStringLiteral("50000")
                                             << QStringLiteral("$200,000.00") << true;
    QTest::newRow("down payment above the price") << QStringLiteral("250000") << QStringLiteral("300000")
                                                  << QStringLiteral("($50,000.00)") << true;
    QTest::newRow("nothing borrowed") << QStringLiteral("250000") << QStringLiteral("250000")
                                      << QStringLiteral("$0.00") << false;
}

// Rate and term are set in the file so that only the loan amount decides whether Calculate is
// enabled; with no loan yet it starts disabled.
void TestMainWindow::loanAmountFollowsPriceAndDownPayment()
{
    QFETCH(QString, price);
    QFETCH(QString, down);
    QFETCH(QString, loan);
    QFETCH(bool, calculate);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=6, TermInMonth=360")});
    f.show();
    QVERIFY(!f.button("btnCalculate")->isEnabled());
    auto *priceEdit = f.child<DBEdit>("edtPrice");
    priceEdit->setFocus();
    QTest::keyClicks(priceEdit, price);
    // Tab leaves the edit, which is what writes the typed text into its column and recomputes the
    // loan amount.
    QTest::keyClick(priceEdit, Qt::Key_Tab);
    QTest::keyClicks(f.child<DBEdit>("edtDown"), down);
    QTest::keyClick(f.child<DBEdit>("edtDown"), Qt::Key_Tab);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // Both loan edits show the same derived column.
    QCOMPARE(f.child<DBEdit>("edtLoanAmt")->text(), loan);
    QCOMPARE(f.child<DBEdit>("edtLoan")->text(), loan);
    QCOMPARE(f.button("btnCalculate")->isEnabled(), calculate);
}

// Money columns hold ten-thousandths: 2500000000 is 250,000.00. The typed rate does not count
// until Tab writes it to InterestRate; only then does Calculate become enabled.
void TestMainWindow::calculateWaitsForTheTypedRateToReachItsColumn()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET TermInMonth=360, HouseAmount=2500000000, LoanAmount=2500000000")});
    f.show();
    auto *rate = f.child<DBEdit>("edtInterestRate");
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("6.5"));
    QVERIFY(!f.button("btnCalculate")->isEnabled());
    QTest::keyClick(rate, Qt::Key_Tab);
    QVERIFY(f.button("btnCalculate")->isEnabled());
    // edtRate shows the same column, so it reflects the rate once it has been written.
    QCOMPARE(f.child<DBEdit>("edtRate")->text(), QStringLiteral("6.5"));
}

// 5995505 is 599.5505 in ten-thousandths. Both a NULL and a zero payment must leave the schedule
// buttons disabled.
void TestMainWindow::scheduleButtonsFollowTheMonthlyPayment_data()
{
    QTest::addColumn<QString>("monthlyPayment");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("calculated") << QStringLiteral("5995505") << true;
    QTest::newRow("not calculated") << QStringLiteral("NULL") << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
}

// The first mortgage has no payment, so both buttons start disabled; next moves to the second row,
// whose payment decides the expected state.
void TestMainWindow::scheduleButtonsFollowTheMonthlyPayment()
{
    QFETCH(QString, monthlyPayment);
    QFETCH(bool, enabled);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET MonthlyPayment=%1 WHERE NameSequence=2").arg(monthlyPayment)});
    TfrmMain &window = f.show();
    QVERIFY(!f.button("btnGenerate")->isEnabled());
    QVERIFY(!f.button("btnReGenerate")->isEnabled());
    window.qMortgage.next();
    QCOMPARE(f.button("btnGenerate")->isEnabled(), enabled);
    QCOMPARE(f.button("btnReGenerate")->isEnabled(), enabled);
}

// Focused, a money edit shows the bare number (250000.00) instead of the money text ($250,000.00).
void TestMainWindow::badAmountKeepsTheFocusAndTheOldValue()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=2500000000")});
    TfrmMain &window = f.show();
    auto *price = f.child<DBEdit>("edtPrice");
    price->setFocus();
    QCOMPARE(price->text(), QStringLiteral("250000.00"));
    // Keys the column cannot take are refused; a pasted text is not.
    price->selectAll();
    // insert puts the text in directly, skipping the key filter that would refuse the minus sign;
    // only leaving the edit then checks it.
    price->insert(QStringLiteral("12-3"));
    QTest::keyClick(price, Qt::Key_Tab);
    // The refused text gives exactly one error, keeps the focus and the typed text, and leaves the
    // column at its old raw value.
    QCOMPARE(f.errors, QStringList{QStringLiteral("'12-3' is not a valid amount")});
    QVERIFY(price->hasFocus());
    QCOMPARE(price->text(), QStringLiteral("12-3"));
    QCOMPARE(window.qMortgage.field(u"HouseAmount").asCurrency().raw(), 2500000000);
    // Escape restores the column's bare text, and leaving afterwards shows the money text again
    // with no second error.
    QTest::keyClick(price, Qt::Key_Escape);
    QCOMPARE(price->text(), QStringLiteral("250000.00"));
    QTest::keyClick(price, Qt::Key_Tab);
    QCOMPARE(price->text(), QStringLiteral("$250,000.00"));
    QCOMPARE(f.errors.size(), 1);
}

// byPage rows leave the edit by clicking the second page's tab; the others leave by Tab. Each text
// is one the column refuses: a sum, money formatting, a lone exponent, or a term too large for its
// column.
void TestMainWindow::refusedTextStaysForCorrection_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byPage"); // left by a click on another page's tab, not by Tab
    QTest::newRow("sum in the house price") << QStringLiteral("edtPrice") << QStringLiteral("HouseAmount") << QStringLiteral("1+2") << false;
    QTest::newRow("pasted money text") << QStringLiteral("edtDown") << QStringLiteral("DownPayment") << QStringLiteral("$1,000.00") << false;
    QTest::newRow("rate with a lone exponent") << QStringLiteral("edtInterestRate") << QStringLiteral("InterestRate") << QStringLiteral("6e") << false;
    QTest::newRow("term beyond the column") << QStringLiteral("edtTermInMonth") << QStringLiteral("TermInMonth") << QStringLiteral("99999") << false;
    QTest::newRow("price, then another page") << QStringLiteral("edtPrice") << QStringLiteral("HouseAmount") << QStringLiteral("1+2") << true;
    QTest::newRow("rate, then another page") << QStringLiteral("edtInterestRate") << QStringLiteral("InterestRate") << QStringLiteral("abc") << true;
}

void TestMainWindow::refusedTextStaysForCorrection()
{
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, byPage);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=2500000000, DownPayment=500000000, "
                                 "InterestRate=6.5, TermInMonth=360")});
    TfrmMain &window = f.show();
    // The column's text is read before the change; f.current takes a plain char pointer, hence the
    // Latin-1 conversion.
    const QString before = f.current(column.toLatin1().constData());
    auto *field = f.child<DBEdit>(edit.toLatin1().constData());
    field->setFocus();
    field->selectAll();
    // selectAll first, so the inserted text replaces the whole value.
    field->insert(text); // as a paste would put it there
    auto *pages = f.child<QTabWidget>("pgMort");
    if (byPage) {
        // The page holding the text comes back to be corrected.
        QTabBar *tabs = pages->tabBar();
        // The click asks for page 1, but the tab widget must stay on page 0 so the refused text
        // stays visible there.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(field->isVisible());
    } else {
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Both ways of leaving give exactly one error.
    QCOMPARE(f.errors.size(), 1);
    // The person's text stays, selected, to be corrected; the column keeps its value.
    QVERIFY(field->hasFocus());
    QCOMPARE(field->text(), text);
    QCOMPARE(field->selectedText(), text);
    // The record stays in edit state but its column keeps the value it had before the refused
    // text.
    QCOMPARE(f.current(column.toLatin1().constData()), before);
    QVERIFY(window.qMortgage.isEditing());
}

// mortgages is how many rows with empty money columns the file holds; 0 means the window starts
// with a new record. moveToTheNext checks that switching between two such rows still shows zero.
void TestMainWindow::emptyMoneyColumnShowsZero_data()
{
    QTest::addColumn<int>("mortgages");
    QTest::addColumn<bool>("moveToTheNext");
    QTest::newRow("start-up on empty columns") << 1 << false;
    QTest::newRow("fresh file") << 0 << false;
    QTest::newRow("from one empty mortgage to another") << 2 << true;
}

void TestMainWindow::emptyMoneyColumnShowsZero()
{
    QFETCH(int, mortgages);
    QFETCH(bool, moveToTheNext);
    MainWindowFixture f;
    for (int i = 1; i <= mortgages; ++i)
        f.store.addMortgages({{i, QStringLiteral("Loan %1").arg(i), 2020, 1}});
    TfrmMain &window = f.show();
    if (moveToTheNext)
        window.qMortgage.next();
    QVERIFY(f.errors.isEmpty());
    const QList<TCvDBCurrencyEdit *> edits = window.findChildren<TCvDBCurrencyEdit *>();
    // Requiring more than ten edits keeps the loop below from passing when no edit is found.
    QVERIFY(edits.size() > 10);
    for (TCvDBCurrencyEdit *edit : edits) {
        // The focused edit is skipped because focus shows the bare number rather than "$0.00".
        if (!edit->hasFocus())
            QVERIFY2(edit->text() == QStringLiteral("$0.00"), qPrintable(edit->objectName() + QLatin1Char(' ') + edit->text()));
    }
}

// Three ways the mortgage query fails to open; an empty damage string means the window is pointed
// at a directory without the database file.
void TestMainWindow::buttonsWaitForAnOpenMortgage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("no database file") << QString();
    QTest::newRow("no mortgage table") << QStringLiteral("DROP TABLE tblMortgage");
    QTest::newRow("a mortgage column missing") << QStringLiteral("ALTER TABLE tblMortgage DROP COLUMN Prepayment");
}

void TestMainWindow::buttonsWaitForAnOpenMortgage()
{
    QFETCH(QString, damage);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=6, TermInMonth=360, LoanAmount=1000000000, "
                                 "MonthlyPayment=5995505")});
    QTemporaryDir elsewhere;
    if (!damage.isEmpty())
        f.store.exec({damage});
    // With damage, the SQL is run on the fixture's store before start-up; without it, the window
    // gets the empty temporary directory.
    TfrmMain &window = f.show(damage.isEmpty() ? elsewhere.path() : QString());
    // Start-up reports exactly one error and the mortgage query stays closed.
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!window.qMortgage.isActive());
    // The row holds a rate, term, loan and payment that would enable these buttons on an open
    // mortgage, so their disabled state comes from the closed query alone.
    for (const char *name : {"btnCalculate", "btnGenerate", "btnReGenerate"})
        QVERIFY2(!f.button(name)->isEnabled(), name);
}

void TestMainWindow::hintsWrapAtTheCaptionWidthAfterTheirDelay()
{
    // The style in use must delay tool tips by 2500 milliseconds before showing them.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 2500);
    MainWindowFixture f;
    f.show();
    const QString hint = f.child<QWidget>("CvDBCurrencyEdit2")->toolTip();
    const QFontMetrics metrics(QToolTip::font());
    QVERIFY(metrics.horizontalAdvance(hint) > 200);
    // The hint is wider than 200 pixels, so wrapping must split it into several lines of at most
    // 200 pixels each; joining them with spaces gives back the original text, so wrapping only
    // turns spaces into line breaks.
    const QString shown = platform::HintStyle::wrapped(hint, metrics, 200);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= 200, qPrintable(line));
    QCOMPARE(lines.join(QLatin1Char(' ')), hint);
}

// LoanAmount=10 is a nonzero raw amount, which enables Calculate so that it can take the focus.
// Six Tab presses from edtName go through the four input edits and Calculate and back to edtName,
// skipping every result edit.
void TestMainWindow::tabWalksTheInputFieldsOnly()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=6, TermInMonth=360, LoanAmount=10")});
    f.show();
    f.child<QWidget>("edtName")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("edtName"), QStringLiteral("edtInterestRate"),
                                   QStringLiteral("edtTermInMonth"), QStringLiteral("edtPrice"),
                                   QStringLiteral("edtDown"), QStringLiteral("btnCalculate"),
                                   QStringLiteral("edtName")}));
}

void TestMainWindow::calculateShowsEveryFigure()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    // 100,000.00 at 6 % over 360 months.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=6, TermInMonth=360, HouseAmount=1250000000, "
                                 "DownPayment=250000000, LoanAmount=1000000000")});
    TfrmMain &window = f.show();
    QVERIFY(!f.button("btnGenerate")->isEnabled());
    // Calculate is pressed twice, so a second run must give the same figures and no error.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(f.button("btnCalculate"), Qt::LeftButton);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
        // Each figure is the column rounded to cents: 2997752 raw shows $299.78. Interest saved is
        // the two interest totals' difference: 115,838.18 - 91,026.17 = 24,812.01.
        const QList<std::pair<const char *, const char *>> shown{
            {"edtMonthly", "$599.55"},           {"edtTotal", "$215,838.18"},
            {"edtInterest", "$115,838.18"},      {"CvDBCurrencyEdit6", "$599.55"},
            {"CvDBCurrencyEdit9", "$215,838.18"}, {"CvDBCurrencyEdit8", "$115,838.18"},
            {"CvDBCurrencyEdit10", "$299.78"},    {"CvDBCurrencyEdit12", "$191,026.17"},
            {"CvDBCurrencyEdit11", "$91,026.17"}, {"CvDBCurrencyEdit13", "$24,812.01"},
            {"RzDBNumericEdit2", "295"}};
        for (const auto &[name, text] : shown)
            QCOMPARE(f.child<QLineEdit>(name)->text(), QString::fromLatin1(text));
        // The record keeps every ten-thousandth and stays unposted.
        QCOMPARE(window.qMortgage.field(u"MonthlyPayment").asCurrency().raw(), 5995505);
        QCOMPARE(window.qMortgage.field(u"BiweeklyPayment").asCurrency().raw(), 2997752);
        QCOMPARE(window.qMortgage.field(u"BiweeklyTotal").asCurrency().raw(), 1910261721);
        QCOMPARE(window.qMortgage.field(u"BiweeklyTerm").asInteger(), 295);
        // The results stay in the edited, unposted record, so the file still holds NULL while the
        // schedule buttons already follow the calculated payment.
        QCOMPARE(window.qMortgage.state(), Query::State::Edit);
        QVERIFY(f.store.value(QStringLiteral("SELECT MonthlyPayment FROM tblMortgage")).isNull());
        QVERIFY(f.button("btnGenerate")->isEnabled());
        QVERIFY(f.button("btnReGenerate")->isEnabled());
    }
    // Save posts the record; the saved interest keeps all four decimals, 248120079 raw, which is
    // 24,812.0079 and shows as $24,812.01.
    f.button("btnSave")->click();
    QCOMPARE(f.store.value(QStringLiteral("SELECT BiweeklyInterestSaved FROM tblMortgage")).toLongLong(), 248120079);
}

// Each row zeroes one input and expects that fault's message. For a zero loan the total and the
// biweekly payment are expected at $0.00; for a zero term or rate they keep their 1.00.
void TestMainWindow::calculateFaultKeepsTheLaterColumns_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("totalPayment");
    QTest::addColumn<QString>("biweeklyPayment");
    QTest::newRow("term 0") << QStringLiteral("InterestRate=6, TermInMonth=0, LoanAmount=1000000000")
                            << QStringLiteral("Floating point division by zero") << QStringLiteral("$1.00")
                            << QStringLiteral("$1.00");
    QTest::newRow("rate 0") << QStringLiteral("InterestRate=0, TermInMonth=360, LoanAmount=1000000000")
                            << QStringLiteral("Invalid floating point operation") << QStringLiteral("$1.00")
                            << QStringLiteral("$1.00");
    QTest::newRow("loan 0") << QStringLiteral("InterestRate=6, TermInMonth=360, LoanAmount=0")
                            << QStringLiteral("Invalid floating point operation") << QStringLiteral("$0.00")
                            << QStringLiteral("$0.00");
}

void TestMainWindow::calculateFaultKeepsTheLaterColumns()
{
    QFETCH(QString, inputs);
    QFETCH(QString, message);
    QFETCH(QString, totalPayment);
    QFETCH(QString, biweeklyPayment);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    // No payment calculated yet (the schedule buttons start disabled); every
    // other result column holds 1.00.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET TotalPayment=10000, TotalInterest=10000, "
                                 "BiweeklyPayment=10000, BiweeklyTerm=1, BiweeklyTotal=10000, "
                                 "BiweeklyTotalInterest=10000, BiweeklyInterestSaved=10000, ") + inputs});
    TfrmMain &window = f.show();
    // The click handler is run directly; the fault raised inside it must reach the error list as
    // its one and only message.
    platform::guarded([&] { window.btnCalculateClick(); });
    QCOMPARE(f.errors, QStringList{message});
    // No payment was calculated, so the schedule buttons stay disabled.
    QVERIFY(!f.button("btnGenerate")->isEnabled());
    QCOMPARE(f.child<QLineEdit>("edtTotal")->text(), totalPayment);
    QCOMPARE(f.child<QLineEdit>("CvDBCurrencyEdit10")->text(), biweeklyPayment);
    // The columns after the fault keep their old values.
    QCOMPARE(f.child<QLineEdit>("CvDBCurrencyEdit12")->text(), QStringLiteral("$1.00"));
    QCOMPARE(f.child<QLineEdit>("RzDBNumericEdit2")->text(), QStringLiteral("1"));
}

void TestMainWindow::clickIntoAnAmountSelectsIt()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=2500000000, MonthlyPayment=5995505")});
    f.show();
    auto *price = f.child<QLineEdit>("edtPrice");
    // A click into an editable money edit selects its whole bare text, so typed digits replace it
    // rather than being inserted into it.
    QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(price->hasFocus());
    QCOMPARE(price->selectedText(), QStringLiteral("250000.00"));
    QTest::keyClicks(price, QStringLiteral("300000"));
    QCOMPARE(price->text(), QStringLiteral("300000"));

    auto *monthly = f.child<QLineEdit>("edtMonthly");
    // The monthly payment edit is read-only: the click focuses it and shows its bare number, but
    // selects nothing.
    QTest::mouseClick(monthly, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(monthly->hasFocus());
    QVERIFY(monthly->selectedText().isEmpty());
    QCOMPARE(monthly->text(), QStringLiteral("599.55"));
    QVERIFY(monthly->isReadOnly());
    // Moving focus away from the price writes 300000, and the derived loan follows, since no down
    // payment is set.
    QCOMPARE(f.child<QLineEdit>("edtLoanAmt")->text(), QStringLiteral("$300,000.00"));
}

// cursor is relative to the panel. At a point inside the panel the grown height of 444 stays after
// Leave; on its left or top edge (x or y of 0) or outside, the panel shrinks back to 51.
void TestMainWindow::mortgageListGrowsUnderTheMouse_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("heightAfterLeave");
    // The panel is 155 wide; grown, it is the window's height less 2 (444).
    QTest::newRow("over its list") << QPoint(40, 80) << 444;
    QTest::newRow("over its tool bar") << QPoint(10, 10) << 444;
    QTest::newRow("outside") << QPoint(300, 200) << 51;
    QTest::newRow("on its left edge") << QPoint(0, 80) << 51;
    QTest::newRow("on its top edge") << QPoint(40, 0) << 51;
}

void TestMainWindow::mortgageListGrowsUnderTheMouse()
{
    QFETCH(QPoint, cursor);
    QFETCH(int, heightAfterLeave);
    QCursor::setPos(0, 0); // away from the window, which opens at 263, 165
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    TfrmMain &window = f.show();
    auto *panel = f.child<QWidget>("pnlMortgages");
    QCOMPARE(panel->height(), 51);
    // A synthetic Enter grows the panel to the client height less 2, whatever the real cursor
    // does.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel, &enter);
    QCOMPARE(panel->height(), window.clientHeight() - 2);
    QCursor::setPos(panel->mapToGlobal(cursor));
    // The height after Leave depends on where the real cursor is, so the test cannot run where the
    // cursor cannot be placed.
    if (QCursor::pos() != panel->mapToGlobal(cursor))
        QSKIP("this platform does not move the cursor");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    QCOMPARE(panel->height(), heightAfterLeave);
}

void TestMainWindow::mortgageListStartsBelowItsToolBar_data()
{
    QTest::addColumn<bool>("grown");
    QTest::addColumn<int>("panelHeight");
    QTest::newRow("as the summary strip") << false << 51;
    QTest::newRow("grown under the mouse") << true << 444;
}

void TestMainWindow::mortgageListStartsBelowItsToolBar()
{
    QFETCH(bool, grown);
    QFETCH(int, panelHeight);
    QCursor::setPos(0, 0); // away from the window, which opens at 263, 165
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    TfrmMain &window = f.show();
    auto *panel = f.child<QWidget>("pnlMortgages");
    // The docked list shows while the window is moved or sized.
    window.WMEnterSizeMove();
    if (grown) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(panel, &enter);
    }
    QVERIFY(panel->isVisible());
    // At the designed client area's origin, under the menu bar.
    QCOMPARE(panel->geometry(), QRect(f.child<QWidget>("splMain")->pos(), QSize(155, panelHeight)));
    // The tool bar across the top, the list filling the rest, neither over the other.
    QCOMPARE(f.child<QWidget>("RzToolbar3")->geometry(), QRect(0, 0, 155, 29));
    QCOMPARE(f.child<QWidget>("dgMortgage")->geometry(), QRect(0, 29, 155, panelHeight - 29));
}

// Rows name the five pages by index 0 to 4; each is made current in turn.
void TestMainWindow::pagesStartBelowTabsOf19Pixels_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Monthly Payment") << 0;
    QTest::newRow("Payment Schedule") << 1;
    QTest::newRow("Biweekly Payment") << 2;
    QTest::newRow("Prepayment") << 3;
    QTest::newRow("Prepayment Schedule") << 4;
}

void TestMainWindow::pagesStartBelowTabsOf19Pixels()
{
    QFETCH(int, page);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.show();
    auto *pages = f.child<QTabWidget>("pgMort");
    pages->setCurrentIndex(page);
    // Below the summary strip (rows 0 to 50) and the splitter's bar of 4 rows.
    QCOMPARE(pages->geometry().top(), 55);
    QTabBar *tabs = pages->tabBar();
    // Every tab, not only the bar, has to be 19 rows tall.
    QCOMPARE(tabs->height(), 19);
    for (int tab = 0; tab < tabs->count(); ++tab)
        QCOMPARE(tabs->tabRect(tab).height(), 19);
    // The page's frame takes the tabs' bottom line: the page starts right below the tabs.
    QCOMPARE(pages->currentWidget()->mapTo(pages, QPoint(0, 0)), QPoint(1, 19));
}

// ok and cancel are the closing dialog's own results, 1 and 2 as closingDialogLayout checks, while
// the save question answers with QMessageBox buttons. stored is the largest name in the file, or
// empty when the table has no rows.
void TestMainWindow::closingAsksAboutPendingChanges_data()
{
    QTest::addColumn<QString>("change"); // what the person does before closing
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");  // the dialog that asks
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("stored"); // the name in the file afterwards
    const int ok = 1, cancel = 2;
    const QString question = QStringLiteral("dlgSaveChanges"), thanks = QStringLiteral("frmFinal");
    QTest::newRow("nothing pending, OK") << "" << ok << thanks << true << "First";
    QTest::newRow("nothing pending, Cancel") << "" << cancel << thanks << false << "First";
    QTest::newRow("a name typed and left, Save") << "name" << int(QMessageBox::Save) << question << true << "Typed";
    QTest::newRow("a name typed and left, Discard") << "name" << int(QMessageBox::Discard) << question << true
                                                    << "First";
    QTest::newRow("a name typed and left, Cancel") << "name" << int(QMessageBox::Cancel) << question << false
                                                   << "First";
    QTest::newRow("a name still being typed, Save") << "typing" << int(QMessageBox::Save) << question << true
                                                    << "Typed";
    QTest::newRow("a Calculate, Save") << "calculate" << int(QMessageBox::Save) << question << true << "First";
    // The year is 0 here, so start-up fills in the date; that filling does not count as a pending
    // change, and no question is asked.
    QTest::newRow("the first payment month start-up filled in") << "filled" << ok << thanks << true << "First";
    // No mortgage is added, so the UPDATE below changes no row and the new record stays empty.
    QTest::newRow("a fresh file's empty new record") << "fresh" << ok << thanks << true << "";
}

void TestMainWindow::closingAsksAboutPendingChanges()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, closes);
    QFETCH(QString, stored);
    MainWindowFixture f;
    // Only the "filled" row starts with a year of 0, so only that one gets the start-up default.
    if (change != QLatin1String("fresh"))
        f.store.addMortgages({{1, QStringLiteral("First"), change == QLatin1String("filled") ? 0 : 2020, 1}});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET InterestRate=6, TermInMonth=360, HouseAmount=1000000000, "
                                 "LoanAmount=1000000000")});
    TfrmMain &window = f.show();
    auto *name = f.child<DBEdit>("edtName");
    if (change == QLatin1String("name") || change == QLatin1String("typing")) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Typed"));
        // For "typing" the focus stays in edtName, so the close itself must pick up the text that
        // was never left.
        if (change == QLatin1String("name"))
            QTest::keyClick(name, Qt::Key_Tab);
    } else if (change == QLatin1String("calculate")) {
        f.button("btnCalculate")->click();
    }
    // One answer is queued; the check that none remain afterwards shows that exactly one dialog
    // was shown.
    platform::setNextModalResults({answer});
    QCOMPARE(window.close(), closes);
    QCOMPARE(platform::lastAnsweredDialog(), asked);
    QCOMPARE(platform::queuedModalResults(), 0);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
    // The query and the connection are closed exactly when the window closes.
    QCOMPARE(window.qMortgage.isActive(), !closes);
    QCOMPARE(window.MainConnection.isConnected(), !closes);
    QCOMPARE(f.store.value(QStringLiteral("SELECT coalesce(max(MortgageName), '') FROM tblMortgage")).toString(),
             stored);
    // A saved Calculate stores the full monthly payment, 5995505 raw.
    if (change == QLatin1String("calculate") && closes)
        QCOMPARE(f.store.value(QStringLiteral("SELECT MonthlyPayment FROM tblMortgage")).toLongLong(), 5995505);
    if (!closes) {
        // Everything as it was, the typed text too; the next close asks again.
        QVERIFY(window.isVisible());
        if (change == QLatin1String("name"))
            QCOMPARE(f.current("MortgageName"), QStringLiteral("Typed"));
        // After a refused close the second close gets the answer that lets it go (Discard for the
        // question, OK for the thanks dialog) and must show the same dialog again.
        platform::setNextModalResults({asked == QLatin1String("dlgSaveChanges") ? int(QMessageBox::Discard) : 1});
        QVERIFY(window.close());
        QCOMPARE(platform::lastAnsweredDialog(), asked);
    }
}

void TestMainWindow::closingDialogLayout()
{
    MainWindowFixture f;
    f.show();
    // frmFinal exists once the window has been shown and is owned by it; it is a tool window
    // without a close button, and it shows the Cancel button that the about box hides.
    QVERIFY(frmFinal);
    QCOMPARE(frmFinal->parent(), f.window.get());
    QCOMPARE(frmFinal->windowTitle(), QStringLiteral("Thank you!"));
    QCOMPARE(frmFinal->size(), QSize(323, 268));
    QVERIFY(frmFinal->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!frmFinal->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!frmFinal->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isHidden());
    TAboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Calvora"));
    QVERIFY(about.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isHidden());

    // OK answers 1 and Cancel 2 when the dialog is shown for real.
    for (const auto &[button, result] : {std::pair{"btnOK", 1}, std::pair{"btnCancel", 2}}) {
        // The single shot runs once exec has started its loop, clicking the button so exec
        // returns; the init-capture copies the structured binding, which a C++17 lambda cannot
        // capture directly.
        QTimer::singleShot(0, frmFinal, [button = button] {
            frmFinal->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
        // exec has to return 1 for OK and 2 for Cancel, the values the close tests queue.
        QCOMPARE(frmFinal->exec(), result);
    }
}

void TestMainWindow::pictureOpensTheLinkTarget()
{
    UrlRecorder recorder;
    // While registered, any https address the program opens goes to the recorder instead of the
    // desktop's handler.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    TAboutBox about;
    about.show();
    auto *picture = about.findChild<QLabel *>(QStringLiteral("ProgramIcon"));
    auto *link = about.findChild<QLabel *>(QStringLiteral("lnk"));
    QTest::mouseClick(picture, Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton);
    // The handler is removed before the checks, because a failing QCOMPARE returns at once and
    // would otherwise leave the recorder registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened.size(), 2);
    QCOMPARE(recorder.opened.at(0), recorder.opened.at(1));
    QCOMPARE(recorder.opened.at(0).scheme(), QStringLiteral("https"));
}

// QTEST_MAIN creates the application object and runs every private slot in order; the moc include
// is needed because Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
