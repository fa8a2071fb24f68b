// The schedule pages of the main window over a real database file: the
// Schedule and Calculate (Prepayment) buttons replacing a schedule whole or
// not at all, the year groups with their texts and sums, grouping switched
// off and on, and the running totals of the rows as shown.

#include "GroupedTableView.h"
#include "LoanMath.h"
#include "MainWindowFixture.h"
#include "TableExport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

#include <csignal>
#include <cstdio>
#include <functional>

using namespace calvora;
using calvora::store::Query;
using calvora::views::GroupedTableModel;

namespace {

// 100,000.00 at 6 % over 360 months, the payment already calculated.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800");

// The stored schedule of a mortgage, one text per month: the date and the six figures.
QStringList storedSchedule(const StoreFixture &store, int mortgageId)
{
    // Each row becomes one text of seven fields joined by single blanks. ifnull turns unset
    // columns into 0, so the other mortgage's row, which has only a Principal, reads "2010-06-01 0
    // 123 0 0 0 0". Ordering by AmortID keeps the rows in the order they were inserted.
    return store.rows(QStringLiteral("SELECT PayDate, ifnull(Interest, 0), ifnull(Principal, 0), "
                                     "ifnull(PrincipalLeft, 0), ifnull(ActualInterest, 0), ifnull(ActualPrincipal, 0), "
                                     "ifnull(ActualLeft, 0) FROM tblAmortization WHERE MortgageID=%1 ORDER BY AmortID")
                          .arg(mortgageId),
                      QLatin1Char(' '));
}

// The column name is spliced straight into the SQL, so only fixed column names are passed here.
// The value comes back as text, so money columns compare as their raw ten-thousandths, e.g.
// "1000000".
QString stored(const StoreFixture &store, const char *column, int mortgageId = 1)
{
    return store
        .value(QStringLiteral("SELECT %1 FROM tblMortgage WHERE MortgageID=%2").arg(QLatin1String(column)).arg(mortgageId))
        .toString();
}

// The shown data row of a view whose month text is month ("Mar 2005").
int shownRowOf(const GroupedTableModel &view, int monthColumn, const QString &month)
{
    // Walks the shown positions from the top. Group rows and footer rows are skipped even when
    // their text matches, and the first data row whose month cell equals month wins.
    for (int p = 0; p < view.shownRowCount(); ++p) {
        if (view.shownRowKind(p) == GroupedTableModel::RowKind::Data &&
            view.cellText(view.shownRowIndex(p), monthColumn) == month)
            return p;
    }
    // -1 when no shown data row has that month, for example when its year is closed.
    return -1;
}

// How many of a view's shown rows are of a kind.
int shownRowsOf(const GroupedTableModel &view, GroupedTableModel::RowKind kind)
{
    // Kinds are counted over the shown rows only, so the rows of a closed year are not counted.
    int count = 0;
    for (int p = 0; p < view.shownRowCount(); ++p)
        count += view.shownRowKind(p) == kind ? 1 : 0;
    return count;
}

// Returns the text of one column in the shown row of a month; the month is looked up in
// monthColumn.
QString cell(const GroupedTableModel &view, int monthColumn, const QString &month, int column)
{
    const int position = shownRowOf(view, monthColumn, month);
    // A missing month yields a readable placeholder instead of an out-of-range index, so a failing
    // QCOMPARE names the month it could not find.
    if (position < 0)
        return QStringLiteral("(no row %1)").arg(month);
    return view.cellText(view.shownRowIndex(position), column);
}

// A column of one of the window's schedule views, named by the member of
// the view's definition that holds it, and the text expected under it.
struct ColumnText
{
    // This is a function rather than a column number because data functions run before any window
    // exists. It is called with *f.window only when the comparison is made.
    std::function<int(const TfrmMain &)> column;
    QString text;
};
using ColumnTexts = QList<ColumnText>;

// Captures the member pointer, so the lambda reads that member from whichever window it is given.
ColumnText amortColumn(int report::PaymentView::*column, const QString &text)
{
    return {[column](const TfrmMain &window) { return window.amortColumns.*column; }, text};
}

// The same as amortColumn, but for the prepayment view's column definition.
ColumnText prepayColumn(int report::PrepaymentView::*column, const QString &text)
{
    return {[column](const TfrmMain &window) { return window.prepayColumns.*column; }, text};
}

// Adds to MainWindowFixture the two-mortgage file that every schedule check starts from, and
// shortcuts to both grids and their column definitions.
class ScheduleFixture : public MainWindowFixture
{
public:
    // One mortgage (the worked example starting in startYear/startMonth,
    // prepaying prepayment ten-thousandths) and a second one with a
    // schedule row of its own that must never be touched.
    ScheduleFixture(int startYear, int startMonth, qint64 prepayment)
    {
        // Mortgage 2 starts in June 2010 and is never regenerated. Its single row shows whether
        // generation touches rows that belong to another mortgage.
        store.addMortgages({{1, QStringLiteral("First"), startYear, startMonth}, {2, QStringLiteral("Other"), 2010, 6}});
        // The shared UPDATE gets its prepayment and a WHERE clause appended, so only mortgage 1
        // receives the worked example. Mortgage 2 gets one schedule row with only a Principal of
        // 123.
        store.exec({WorkedExample + QStringLiteral(", Prepayment=%1 WHERE MortgageID=1").arg(prepayment),
                    QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate, Principal) VALUES (2, '2010-06-01', 123)")});
    }

    // Clicks the Schedule button; show() has to run first so that the window exists.
    void schedule() { button("btnGenerate")->click(); }
    GroupedTableModel &amort() { return window->tvAmort; }
    GroupedTableModel &prepay() { return window->tvPrepay; }
    const report::PaymentView &amortColumns() const { return window->amortColumns; }
    const report::PrepaymentView &prepayColumns() const { return window->prepayColumns; }
    // The text of a view's cell in the shown row of a month ("Mar 2005").
    QString amortCell(const QString &month, int report::PaymentView::*column)
    {
        // The month is looked up in the payDate column of the payment view.
        return cell(amort(), amortColumns().payDate, month, amortColumns().*column);
    }
    QString prepayCell(const QString &month, int report::PrepaymentView::*column)
    {
        // The prepayment view names its month column month rather than payDate.
        return cell(prepay(), prepayColumns().month, month, prepayColumns().*column);
    }
};

} // namespace

// Registering ColumnTexts lets QTest::addColumn<ColumnTexts> carry the lists through the data
// tables.
Q_DECLARE_METATYPE(ColumnTexts)

class TestSchedulePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void workedExampleRows_data();
    void workedExampleRows();
    void workedExampleResults_data();
    void workedExampleResults();
    void generatingTwiceKeepsOneSchedule();
    void newMortgageGetsItsOwnSchedule();
    void failedGenerationLeavesEverythingAsItWas_data();
    void failedGenerationLeavesEverythingAsItWas();
    void killedGenerationLeavesTheOldSchedule();
    void lockedFileLeavesTheOldSchedule();
    void typedPrepaymentReachesTheSchedule();

    void groupRowsAndFooters_data();
    void groupRowsAndFooters();
    void summariesWriteTheLocalesCurrency_data();
    void summariesWriteTheLocalesCurrency();
    void groupsFollowTheFirstPaymentMonth();
    void groupingOffAndOn();
    void closedYearOpensAgainOnPageChange();

    void runningTotals_data();
    void runningTotals();
    void runningTotalsAfterPayoff();
    void yearEditsStep();

    void selectedRowColours_data();
    void selectedRowColours();
};

// Runs once before any test function, ahead of every window the fixtures create.
void TestSchedulePages::initTestCase() { platform::initApplication(); }

void TestSchedulePages::workedExampleRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // row is 1-based. Rows 1 to 252 carry the prepaid figures in the three Actual columns, and 252
    // is where ActualLeft reaches 0. From 253 on the Actual columns stay 0, while the scheduled
    // columns run on to row 360, which leaves a PrincipalLeft of 231.
    QTest::newRow("1") << 1 << QStringLiteral("2005-03-01 5000000 995505 999004495 5000000 1995505 998004495");
    QTest::newRow("2") << 2 << QStringLiteral("2005-04-01 4995022 1000483 998004012 4990022 2005483 995999012");
    QTest::newRow("32, the tie") << 32 << QStringLiteral("2007-10-01 4833545 1161960 965546940 4666337 2329168 930938319");
    QTest::newRow("251") << 251 << QStringLiteral("2026-01-01 2531656 3463849 502867449 52168 6943337 3490227");
    QTest::newRow("252, payoff") << 252 << QStringLiteral("2026-02-01 2514337 3481168 499386281 17451 3490227 0");
    QTest::newRow("253") << 253 << QStringLiteral("2026-03-01 2496931 3498574 495887707 0 0 0");
    QTest::newRow("360") << 360 << QStringLiteral("2035-02-01 29830 5965675 231 0 0 0");
}

void TestSchedulePages::workedExampleRows()
{
    QFETCH(int, row);
    QFETCH(QString, expected);
    // A prepayment of 1000000 raw is 100.00 a month on top of the scheduled payment.
    ScheduleFixture f(2005, 3, 1000000);
    f.show();
    f.schedule();
    // Any error messages the window reported are joined into the failure text.
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    const QStringList rows = storedSchedule(f.store, 1);
    // The stored schedule keeps all 360 scheduled months even though the prepaid balance is paid
    // off at row 252.
    QCOMPARE(rows.size(), 360);
    // row - 1 turns the 1-based row of the data table into a list index.
    QCOMPARE(rows.at(row - 1), expected);
}

void TestSchedulePages::workedExampleResults_data()
{
    QTest::addColumn<qint64>("prepayment");
    QTest::addColumn<QStringList>("results"); // ActualMonthly, ActualTerm, ActualTotal, ActualTotalInterest, InterestSaved
    // ActualMonthly is 5995505 + 1000000 = 6995505. ActualTotalInterest is 1759379433 - 1000000000
    // = 759379433. InterestSaved is 1158381800 - 759379433 = 399002367.
    QTest::newRow("100.00 prepaid") << qint64(1000000)
                                    << QStringList{QStringLiteral("6995505"), QStringLiteral("252"), QStringLiteral("1759379433"),
                                                   QStringLiteral("759379433"), QStringLiteral("399002367")};
    // Both schedules agree; the last remainder 0.0231 is never paid off.
    QTest::newRow("nothing prepaid") << qint64(0)
                                     << QStringList{QStringLiteral("5995505"), QStringLiteral("0"), QStringLiteral("2158381800"),
                                                    QStringLiteral("1158382031"), QStringLiteral("-231")};
}

void TestSchedulePages::workedExampleResults()
{
    QFETCH(qint64, prepayment);
    QFETCH(QStringList, results);
    ScheduleFixture f(2005, 3, prepayment);
    TfrmMain &window = f.show();
    // The Prepayment page's Calculate runs the same generation.
    window.findChild<QTabWidget *>(QStringLiteral("pgMort"))->setCurrentIndex(3);
    QTest::mouseClick(f.button("btnReGenerate"), Qt::LeftButton);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // After Calculate the mortgage record is no longer being edited.
    QVERIFY(!window.qMortgage.isEditing());
    QStringList actual;
    for (const char *column : {"ActualMonthly", "ActualTerm", "ActualTotal", "ActualTotalInterest", "InterestSaved"})
        actual << stored(f.store, column);
    QCOMPARE(actual, results);
    // 6995505 raw is shown as $699.55, and 5995505 as $599.55.
    QCOMPARE(f.child<QLineEdit>("CvDBCurrencyEdit3")->text(), QString::fromLatin1(prepayment ? "$699.55" : "$599.55"));
    // The schedule query holds all 360 rows again, and its current row is the first one.
    QCOMPARE(window.qAmortization.recordCount(), 360);
    QCOMPARE(window.qAmortization.currentRow(), 0);
}

void TestSchedulePages::generatingTwiceKeepsOneSchedule()
{
    ScheduleFixture f(2005, 3, 1000000);
    f.show();
    // Generating twice in a row must replace the schedule, not append a second copy.
    f.schedule();
    const QStringList first = storedSchedule(f.store, 1);
    f.schedule();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(storedSchedule(f.store, 1), first);
    // 361 is the 360 rows of mortgage 1 plus the single row of mortgage 2.
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblAmortization")).toInt(), 361);
    // Mortgage 2's row is unchanged after two generations of mortgage 1.
    QCOMPARE(storedSchedule(f.store, 2), QStringList{QStringLiteral("2010-06-01 0 123 0 0 0 0")});
}

void TestSchedulePages::newMortgageGetsItsOwnSchedule()
{
    // On an empty file the window begins a new record; its schedule must
    // belong to it once stored, not to a mortgage 0.
    MainWindowFixture f;
    TfrmMain &window = f.show();
    // An empty file starts in the Insert state, so the record has no stored MortgageID yet when
    // the schedule is generated.
    QVERIFY(window.qMortgage.state() == Query::State::Insert);
    // 1000000000 raw is 100,000.00 over 12 months at 6 %.
    window.qMortgage.field(u"LoanAmount").setCurrency(Currency::fromRaw(1000000000));
    window.qMortgage.field(u"TermInMonth").setInteger(12);
    window.qMortgage.field(u"InterestRate").setDouble(6);
    // Calculate fills in the payment fields that Schedule needs.
    f.button("btnCalculate")->click();
    f.button("btnGenerate")->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    const int id = f.store.value(QStringLiteral("SELECT MortgageID FROM tblMortgage")).toInt();
    // The record was stored with a real id, and the 12 rows carry that id. No row is left under
    // MortgageID 0.
    QVERIFY(id > 0);
    QCOMPARE(storedSchedule(f.store, id).size(), 12);
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblAmortization WHERE MortgageID=0")).toInt(), 0);
}

void TestSchedulePages::failedGenerationLeavesEverythingAsItWas_data()
{
    // Each change has the form "Column=value", and value is read as a raw integer.
    QTest::addColumn<QString>("change");     // made to the record on screen, not stored
    QTest::addColumn<QString>("fileChange"); // made to the file before the click
    QTest::addColumn<QString>("error");
    QTest::newRow("term 0") << QStringLiteral("TermInMonth=0") << QString()
                            << QStringLiteral("Could not convert variant of type (Null) into type (Currency)");
    QTest::newRow("no start year") << QStringLiteral("StartYear=0") << QString()
                                   << QStringLiteral("Invalid argument to date encode");
    // The trigger aborts every insert for a mortgage that already has 100 or more rows. Whether or
    // not the old rows are removed first, the write fails before the new schedule is complete.
    QTest::newRow("a row fails to post")
        << QStringLiteral("Prepayment=2000000")
        << QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON tblAmortization WHEN "
                          "(SELECT count(*) FROM tblAmortization WHERE MortgageID=NEW.MortgageID) >= 100 "
                          "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")
        << QStringLiteral("Could not add the record to tblAmortization: the disk is full");
    // The largest qint64 as a raw prepayment.
    QTest::newRow("the payment overflows") << QStringLiteral("Prepayment=9223372036854775807") << QString()
                                           << QStringLiteral("Floating point overflow");
}

void TestSchedulePages::failedGenerationLeavesEverythingAsItWas()
{
    QFETCH(QString, change);
    QFETCH(QString, fileChange);
    QFETCH(QString, error);
    ScheduleFixture f(2005, 3, 1000000);
    TfrmMain &window = f.show();
    f.schedule();
    const QStringList before = storedSchedule(f.store, 1);
    // The footer is captured after one successful generation to show that the failing one leaves
    // it untouched.
    const QString footerBefore = f.prepay().footerText(f.prepayColumns().month);
    // The ActualTotal 1759379433 raw is 175,937.9433, shown as $175,937.94.
    QCOMPARE(footerBefore, QStringLiteral("P&I = $175,937.94"));
    if (!fileChange.isEmpty())
        f.store.exec({fileChange});

    // A change on screen that is not stored yet.
    const QString column = change.section(QLatin1Char('='), 0, 0);
    // The value is everything after the first "=".
    const qint64 value = change.section(QLatin1Char('='), 1).toLongLong();
    // edit() puts the record into editing. The field change below stays on screen and is not
    // stored.
    window.qMortgage.edit();
    store::Field &field = window.qMortgage.field(column);
    // Money fields take the value as raw ten-thousandths; other fields take it as an integer.
    if (field.type() == store::FieldType::Money)
        field.setCurrency(Currency::fromRaw(value));
    else
        field.setInteger(value);
    // The field's text on screen and the value in the file are captured separately, because they
    // differ until the record is stored.
    const QString onScreen = field.asString();
    const QString inFile = stored(f.store, column.toLatin1().constData());

    f.schedule();
    // Exactly one error is reported, with exactly the expected text.
    QCOMPARE(f.errors, QStringList{error});
    // The old schedule, whole, in the file and in both grids.
    QCOMPARE(storedSchedule(f.store, 1), before);
    QCOMPARE(window.qAmortization.recordCount(), 360);
    QCOMPARE(f.prepay().footerText(f.prepayColumns().month), footerBefore);
    // The first year is still open, and the grid is still bound to the same model.
    QVERIFY(f.amort().groupCount() > 0 && f.amort().isExpanded(0));
    QVERIFY(f.child<platform::GroupedTableView>("grdAmort")->model() == &f.amort());
    // The record as it was before the click: still being edited, unstored.
    QVERIFY(window.qMortgage.isEditing());
    QCOMPARE(field.asString(), onScreen);
    QCOMPARE(stored(f.store, column.toLatin1().constData()), inFile);
    // ActualTerm 252 from the earlier successful generation is still stored.
    QCOMPARE(stored(f.store, "ActualTerm"), QStringLiteral("252"));

    // Once the cause is gone the next generation goes through.
    if (!fileChange.isEmpty())
        f.store.exec({QStringLiteral("DROP TRIGGER full")});
    // cancel() discards the unstored change, so the next generation works from the stored record
    // again.
    window.qMortgage.cancel();
    f.schedule();
    // The count stays at one, so the second run added no error. Its rows equal the earlier ones
    // because the stored inputs are the same.
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(storedSchedule(f.store, 1), before);
}

void TestSchedulePages::killedGenerationLeavesTheOldSchedule()
{
    // A long schedule generated in a child process that is killed part-way.
    ScheduleFixture f(2005, 3, 1000000);
    f.show();
    f.schedule();
    const QStringList before = storedSchedule(f.store, 1);
    QCOMPARE(before.size(), 360);
    // Destroying the window leaves the child process as the only program generating on the file.
    f.window.reset();

    // 32767 months makes the schedule long enough that the kill lands while rows are still being
    // written.
    const PaymentResults longLoan = CalculatePayments({Currency::fromRaw(1000000000), 6.0, 32767});
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET TermInMonth=32767, MonthlyPayment=%1, TotalInterest=%2 "
                                 "WHERE MortgageID=1")
                      .arg(longLoan.monthlyPayment.raw())
                      .arg(longLoan.totalInterest.raw())});
    // The stored payment and interest match the long term, so the child can generate from the
    // record as stored.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, main() runs generateInChild on the fixture's folder instead of the
    // tests.
    environment.insert(QStringLiteral("CALVORA_GENERATE_IN"), f.store.folder());
    child.setProcessEnvironment(environment);
    // Starts this same executable as the child process.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted(10000));
    QVERIFY(child.waitForReadyRead(30000));
    // "generating" is printed just before the child clicks Schedule.
    QCOMPARE(child.readLine().trimmed(), QByteArray("generating"));
    QTest::qWait(20); // well inside the 32,767 months
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The file is still a sound SQLite database after the kill.
    QCOMPARE(f.store.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(storedSchedule(f.store, 1), before);
    // TermInMonth was written by this test directly, so it is 32767. ActualTerm stays 252, so no
    // result of the child's generation was stored.
    QCOMPARE(stored(f.store, "TermInMonth"), QStringLiteral("32767"));
    QCOMPARE(stored(f.store, "ActualTerm"), QStringLiteral("252"));
}

void TestSchedulePages::lockedFileLeavesTheOldSchedule()
{
    ScheduleFixture f(2005, 3, 1000000);
    TfrmMain &window = f.show();
    f.schedule();
    const QStringList before = storedSchedule(f.store, 1);
    {
        // The lock lasts until the closing brace, so the generation inside the block runs against
        // a file held by another program.
        OtherProgramLock lock(f.store.path());
        QVERIFY(lock.isHeld());
        f.schedule();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("in use by another program")), qPrintable(f.errors.first()));
        // The grid keeps its 360 rows while the file is locked.
        QCOMPARE(window.qAmortization.recordCount(), 360);
    }
    QCOMPARE(storedSchedule(f.store, 1), before);
    // Once the lock is released, generation goes through, adds no error and produces the same rows
    // as before.
    f.schedule();
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(storedSchedule(f.store, 1), before);
}

void TestSchedulePages::typedPrepaymentReachesTheSchedule()
{
    ScheduleFixture f(2005, 3, 0);
    TfrmMain &window = f.show();
    window.findChild<QTabWidget *>(QStringLiteral("pgMort"))->setCurrentIndex(3);
    auto *prepayment = f.child<QLineEdit>("edtPrepmt");
    QTest::mouseClick(prepayment, Qt::LeftButton);
    // The click selects the whole "0.00", so the typed "100" replaces it instead of being
    // appended.
    QCOMPARE(prepayment->selectedText(), QStringLiteral("0.00"));
    QTest::keyClicks(prepayment, QStringLiteral("100"));
    QTest::mouseClick(f.button("btnReGenerate"), Qt::LeftButton);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // Typing 100 stores 1000000 raw, and the schedule generated from it pays off at month 252.
    QCOMPARE(stored(f.store, "Prepayment"), QStringLiteral("1000000"));
    QCOMPARE(stored(f.store, "ActualTerm"), QStringLiteral("252"));
    // InterestSaved 399002367 raw is 39,900.2367, shown as $39,900.24.
    QCOMPARE(f.child<QLineEdit>("CvDBCurrencyEdit7")->text(), QStringLiteral("$39,900.24"));
    QCOMPARE(f.child<QLineEdit>("edtPrepayment")->text(), QStringLiteral("$100.00"));
}

void TestSchedulePages::groupRowsAndFooters_data()
{
    QTest::addColumn<bool>("prepaymentView");
    QTest::addColumn<QString>("firstGroup");
    QTest::addColumn<ColumnTexts>("footer");
    QTest::addColumn<ColumnTexts>("firstGroupFooter");
    QTest::newRow("payment view")
        << false
        << QStringLiteral("Year : 2004 (Payment this year (P&I) = $7,194.61, Principal = $1,228.01, Interest "
                          "= $5,966.59)")
        << ColumnTexts{amortColumn(&report::PaymentView::principal, QStringLiteral("P = $99,999.98")),
                       amortColumn(&report::PaymentView::interest, QStringLiteral("I = $115,838.20")),
                       amortColumn(&report::PaymentView::payDate, QStringLiteral("P&I = $215,838.18"))}
        << ColumnTexts{amortColumn(&report::PaymentView::principal, QStringLiteral("$1,228.01")),
                       amortColumn(&report::PaymentView::interest, QStringLiteral("$5,966.59"))};
    // In the prepayment view the footers are the actual sums: 1759379433 raw shows as $175,937.94
    // and 759379433 raw as $75,937.94.
    QTest::newRow("prepayment view")
        << true
        << QStringLiteral("Year : 2004 (Payment this year (P&I) = $8,394.61, Principal = $2,461.57, Interest "
                          "= $5,933.04)")
        << ColumnTexts{prepayColumn(&report::PrepaymentView::month, QStringLiteral("P&I = $175,937.94")),
                       prepayColumn(&report::PrepaymentView::actualInterest,
                                    QStringLiteral("I = $75,937.94"))}
        << ColumnTexts{prepayColumn(&report::PrepaymentView::actualPrincipal, QStringLiteral("$2,461.57")),
                       prepayColumn(&report::PrepaymentView::actualInterest, QStringLiteral("$5,933.04"))};
}

void TestSchedulePages::groupRowsAndFooters()
{
    QFETCH(bool, prepaymentView);
    QFETCH(QString, firstGroup);
    QFETCH(ColumnTexts, footer);
    QFETCH(ColumnTexts, firstGroupFooter);
    ScheduleFixture f(2004, 1, 1000000);
    f.show();
    f.schedule();
    // The same checks run on whichever view the data row names.
    const GroupedTableModel &view = prepaymentView ? f.prepay() : f.amort();
    // 360 months from January 2004 fall into the 30 years 2004 to 2033.
    QCOMPARE(view.groupCount(), 30);
    QCOMPARE(view.groupRowText(0), firstGroup);
    for (const ColumnText &under : footer)
        QCOMPARE(view.footerText(under.column(*f.window)), under.text);
    for (const ColumnText &under : firstGroupFooter)
        QCOMPARE(view.groupFooterText(0, under.column(*f.window)), under.text);
    // Footer values of hidden columns count too: 2 and 3 are what generation reads.
    if (prepaymentView) {
        // These are the column numbers of the hidden sum columns; the rest of the prepayment
        // checks read their footer values.
        QCOMPARE(f.prepayColumns().principalSum, 0);
        QCOMPARE(f.prepayColumns().actualTotalSum, 2);
        QCOMPARE(f.prepayColumns().actualInterestSum, 3);
        // Principal sums to 999999769 because the scheduled remainder of 231 is never paid.
        QCOMPARE(view.footerValue(f.prepayColumns().principalSum)->raw(), 999999769);
        QCOMPARE(view.footerValue(f.prepayColumns().actualTotalSum)->raw(), 1759379433);
        QCOMPARE(view.footerValue(f.prepayColumns().actualInterestSum)->raw(), 759379433);
        // Every year after the payoff shows zeros.
        QCOMPARE(view.groupRowText(29),
                 QStringLiteral("Year : 2033 (Payment this year (P&I) = $0.00, Principal = $0.00, Interest = $0.00)"));
    }
}

// Registering RegionalSettings lets it be a data column.
Q_DECLARE_METATYPE(calvora::RegionalSettings)

void TestSchedulePages::summariesWriteTheLocalesCurrency_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<bool>("prepaymentView");
    QTest::addColumn<QString>("firstGroup");
    QTest::addColumn<ColumnTexts>("footer");
    QTest::addColumn<ColumnTexts>("firstGroupFooter");

    // "1.234,50 €": the symbol after the number, set off by a blank.
    RegionalSettings german = RegionalSettings::usEnglish();
    german.currencySymbol = "\u20ac";
    german.positiveCurrencyFormat = 3;
    german.negativeCurrencyFormat = 8;
    german.decimalSeparator = ",";
    german.thousandSeparator = ".";
    QTest::newRow("de_DE payment view")
        << german << false
        << QStringLiteral(
               "Year : 2004 (Payment this year (P&I) = 7.194,61 \u20ac, Principal = 1.228,01 \u20ac, "
               "Interest = 5.966,59 \u20ac)")
        << ColumnTexts{amortColumn(&report::PaymentView::principal, QStringLiteral("P = 99.999,98 \u20ac")),
                       amortColumn(&report::PaymentView::interest, QStringLiteral("I = 115.838,20 \u20ac")),
                       amortColumn(&report::PaymentView::payDate, QStringLiteral("P&I = 215.838,18 \u20ac"))}
        << ColumnTexts{amortColumn(&report::PaymentView::principal, QStringLiteral("1.228,01 \u20ac")),
                       amortColumn(&report::PaymentView::interest, QStringLiteral("5.966,59 \u20ac"))};
    QTest::newRow("de_DE prepayment view")
        << german << true
        << QStringLiteral(
               "Year : 2004 (Payment this year (P&I) = 8.394,61 \u20ac, Principal = 2.461,57 \u20ac, "
               "Interest = 5.933,04 \u20ac)")
        << ColumnTexts{prepayColumn(&report::PrepaymentView::month,
                                    QStringLiteral("P&I = 175.937,94 \u20ac")),
                       prepayColumn(&report::PrepaymentView::actualInterest,
                                    QStringLiteral("I = 75.937,94 \u20ac"))}
        << ColumnTexts{
               prepayColumn(&report::PrepaymentView::actualPrincipal, QStringLiteral("2.461,57 \u20ac"))};
    // An en_US locale as its own settings read: nothing changes.
    RegionalSettings american = RegionalSettings::usEnglish();
    american.negativeCurrencyFormat = 1;
    QTest::newRow("en_US payment view")
        << american << false
        << QStringLiteral("Year : 2004 (Payment this year (P&I) = $7,194.61, Principal = $1,228.01, Interest "
                          "= $5,966.59)")
        << ColumnTexts{amortColumn(&report::PaymentView::principal, QStringLiteral("P = $99,999.98")),
                       amortColumn(&report::PaymentView::payDate, QStringLiteral("P&I = $215,838.18"))}
        << ColumnTexts{amortColumn(&report::PaymentView::interest, QStringLiteral("$5,966.59"))};
}

void TestSchedulePages::summariesWriteTheLocalesCurrency()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(bool, prepaymentView);
    QFETCH(QString, firstGroup);
    QFETCH(ColumnTexts, footer);
    QFETCH(ColumnTexts, firstGroupFooter);
    ScheduleFixture f(2004, 1, 1000000);
    // Set before show(), so the window is created with these settings.
    f.settings = settings;
    f.show();
    f.schedule();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    const GroupedTableModel &view = prepaymentView ? f.prepay() : f.amort();
    // The grid, the print and the export all read these texts.
    QCOMPARE(view.groupRowText(0), firstGroup);
    // The group row's display data gives the same text as groupRowText.
    QCOMPARE(view.data(view.groupIndex(0)).toString(), firstGroup);
    for (const ColumnText &under : footer)
        QCOMPARE(view.footerText(under.column(*f.window)), under.text);
    for (const ColumnText &under : firstGroupFooter)
        QCOMPARE(view.groupFooterText(0, under.column(*f.window)), under.text);
    // The CSV export carries the group text byte for byte in UTF-8, euro sign included.
    QVERIFY(report::ExportCsv(view).contains(firstGroup.toUtf8()));
}

void TestSchedulePages::groupsFollowTheFirstPaymentMonth()
{
    // Starting in March with no prepayment shifts the years against the months.
    ScheduleFixture f(2004, 3, 0);
    f.show();
    f.schedule();
    QCOMPARE(f.amort().groupCount(), 31);
    // The 2034 group holds two payments: 2 × 5995505 raw = 11991010, shown as $1,199.10.
    QVERIFY(f.amort().groupRowText(30).startsWith(QStringLiteral("Year : 2034 (Payment this year (P&I) = $1,199.10,")));
    // 10 months in 2004, 12 in each year between, 2 in 2034: the shown rows
    // are the group rows, every month and each open year's footer.
    QCOMPARE(shownRowsOf(f.amort(), GroupedTableModel::RowKind::Group), 31);
    QCOMPARE(shownRowsOf(f.amort(), GroupedTableModel::RowKind::Data), 360);
    QCOMPARE(shownRowsOf(f.amort(), GroupedTableModel::RowKind::GroupFooter), 31);
    // Position 0 is the 2004 group row, positions 1 to 10 are its months, 11 is its footer and 12
    // is the 2005 group row.
    QCOMPARE(f.amort().shownRowKind(1 + 10), GroupedTableModel::RowKind::GroupFooter);
    QCOMPARE(f.amort().shownRowKind(1 + 10 + 1), GroupedTableModel::RowKind::Group);
    // 31 + 360 + 31 = 422 shown rows. The last four are the 2034 group row, its two months and its
    // footer, so position 418 is that group row.
    QCOMPARE(f.amort().shownRowKind(31 + 360 + 31 - 4), GroupedTableModel::RowKind::Group);
}

void TestSchedulePages::groupingOffAndOn()
{
    ScheduleFixture f(2004, 1, 1000000);
    f.show();
    f.schedule();
    auto *group = f.child<QCheckBox>("chkGroup");
    // Clicking 5 pixels from the left, halfway down, hits the check box's indicator.
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(5, group->height() / 2));
    QVERIFY(!group->isChecked());
    QVERIFY(!f.amort().isGrouped());
    // Without grouping only the 360 data rows are shown, while the footer for the whole schedule
    // stays.
    QCOMPARE(f.amort().shownRowCount(), 360);
    QCOMPARE(f.amort().footerText(f.amortColumns().payDate), QStringLiteral("P&I = $215,838.18"));
    // The prepayment view keeps its own grouping.
    QVERIFY(f.prepay().isGrouped());

    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(5, group->height() / 2));
    QVERIFY(f.amort().isGrouped());
    // Switching grouping back on restores all 30 years, each of them open.
    QCOMPARE(f.amort().groupCount(), 30);
    for (int year = 0; year < 30; ++year)
        QVERIFY(f.amort().isExpanded(year));
    QCOMPARE(shownRowsOf(f.amort(), GroupedTableModel::RowKind::Group), 30);
    QCOMPARE(shownRowsOf(f.amort(), GroupedTableModel::RowKind::Data), 360);

    // The switch survives another mortgage becoming current.
    auto *grp = f.child<QCheckBox>("chkGrp");
    // chkGrp switches the prepayment view's grouping. Moving to the next mortgage and back must
    // keep both switches as set.
    grp->click();
    f.window->qMortgage.next();
    f.window->qMortgage.first();
    QVERIFY(!f.prepay().isGrouped());
    QVERIFY(f.amort().isGrouped());
}

void TestSchedulePages::closedYearOpensAgainOnPageChange()
{
    ScheduleFixture f(2004, 1, 1000000);
    TfrmMain &window = f.show();
    f.schedule();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgMort"));
    pages->setCurrentIndex(1);
    auto *grid = f.child<platform::GroupedTableView>("grdAmort");
    // The person closes 2004 with the keyboard on its group row.
    grid->setFocus();
    // The current index is set to the 2004 group row, and Left on that row closes the year.
    grid->setCurrentIndex(f.amort().groupIndex(0));
    QTest::keyClick(grid, Qt::Key_Left);
    QVERIFY(!f.amort().isExpanded(0));
    QCOMPARE(f.amort().shownPosition(0), -1);
    // Page 4 holds the prepayment grid, so going there leaves the payment view's 2004 group
    // closed.
    pages->setCurrentIndex(4);
    QVERIFY(!f.amort().isExpanded(0)); // only the page shown opens its groups
    pages->setCurrentIndex(1);
    // Coming back to page 1 opens the year in the model and in the grid alike.
    QVERIFY(f.amort().isExpanded(0));
    QVERIFY(grid->isExpanded(f.amort().groupIndex(0)));
}

void TestSchedulePages::runningTotals_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("principalPaid");
    QTest::addColumn<QString>("interestPaid");
    // Running totals restart with every year when grouped. Jan 2004 pays 6 % / 12 of 100,000 =
    // $500.00 interest and 599.55 - 500.00 = $99.55 principal.
    QTest::newRow("Jan 2004") << true << QStringLiteral("Jan 2004") << QStringLiteral("$99.55") << QStringLiteral("$500.00");
    QTest::newRow("Feb 2004") << true << QStringLiteral("Feb 2004") << QStringLiteral("$199.60") << QStringLiteral("$999.50");
    QTest::newRow("Jan 2005 starts again") << true << QStringLiteral("Jan 2005") << QStringLiteral("$105.69") << QStringLiteral("$493.86");
    QTest::newRow("Feb 2005") << true << QStringLiteral("Feb 2005") << QStringLiteral("$211.91") << QStringLiteral("$987.19");
    QTest::newRow("Mar 2005") << true << QStringLiteral("Mar 2005") << QStringLiteral("$318.66") << QStringLiteral("$1,479.99");
    QTest::newRow("Dec 2004 = the year's footer") << true << QStringLiteral("Dec 2004") << QStringLiteral("$1,228.01") << QStringLiteral("$5,966.59");
    // Ungrouped, the totals run on across years: Mar 2005 principal is 1,228.01 + 318.66 =
    // $1,546.67.
    QTest::newRow("flat Mar 2005") << false << QStringLiteral("Mar 2005") << QStringLiteral("$1,546.67") << QStringLiteral("$7,446.59");
    QTest::newRow("flat last month = the footer") << false << QStringLiteral("Dec 2033") << QStringLiteral("$99,999.98") << QStringLiteral("$115,838.20");
}

void TestSchedulePages::runningTotals()
{
    QFETCH(bool, grouped);
    QFETCH(QString, month);
    QFETCH(QString, principalPaid);
    QFETCH(QString, interestPaid);
    ScheduleFixture f(2004, 1, 1000000);
    f.show();
    f.schedule();
    // The click switches grouping off.
    if (!grouped)
        f.child<QCheckBox>("chkGroup")->click();
    QCOMPARE(f.amortCell(month, &report::PaymentView::totalPrincipal), principalPaid);
    QCOMPARE(f.amortCell(month, &report::PaymentView::totalInterest), interestPaid);
    // The grid shows the same texts it is given.
    auto *grid = f.child<platform::GroupedTableView>("grdAmort");
    // The grid is bound to the same model whose cell texts were just compared.
    QVERIFY(grid->model() == &f.amort());
}

void TestSchedulePages::runningTotalsAfterPayoff()
{
    ScheduleFixture f(2004, 1, 1000000);
    f.show();
    f.schedule();
    // The payoff is the 252nd month, Dec 2024: the rest of that year adds
    // nothing, later years show $0.00.
    const QString paid = f.prepayCell(QStringLiteral("Dec 2024"), &report::PrepaymentView::principalPaid);
    QCOMPARE(f.prepayCell(QStringLiteral("Dec 2024"), &report::PrepaymentView::actualLeft),
             QStringLiteral("$0.00"));
    QCOMPARE(f.prepayCell(QStringLiteral("Jan 2025"), &report::PrepaymentView::principalPaid),
             QStringLiteral("$0.00"));
    QCOMPARE(f.prepayCell(QStringLiteral("Jun 2030"), &report::PrepaymentView::interestPaid),
             QStringLiteral("$0.00"));
    QVERIFY(paid != QStringLiteral("$0.00"));
    // Group 20 is 2024, so its footer for actual principal equals the running total of its last
    // month.
    QCOMPARE(f.prepay().groupFooterText(20, f.prepayColumns().actualPrincipal), paid);

    // A month inside a closed year has no place among the shown rows.
    f.amort().setExpanded(1, false);
    QString text = QStringLiteral("grid's own");
    // Jan 2004's record plus 12 is the record of Jan 2005, which now lies inside the closed year.
    const int record =
        f.amort().shownRowIndex(shownRowOf(f.amort(), f.amortColumns().payDate, QStringLiteral("Jan 2004"))) +
        12;
    // The text starts out as a placeholder, so "$0.00" afterwards shows that the handler replaced
    // it for a record with no shown row.
    f.window->tvAmortTotalPrincipalGetDisplayText(record, text);
    QCOMPARE(text, QStringLiteral("$0.00"));
}

void TestSchedulePages::yearEditsStep()
{
    ScheduleFixture f(2004, 1, 0);
    TfrmMain &window = f.show();
    window.findChild<QTabWidget *>(QStringLiteral("pgMort"))->setCurrentIndex(1);
    auto *year = f.child<QAbstractSpinBox>("edtYear");
    year->setFocus();
    QTest::keyClick(year, Qt::Key_PageUp);
    QTest::keyClick(year, Qt::Key_Up);
    // From 2004, PageUp and then Up reach 2015: one step of 10 and one of 1.
    QCOMPARE(f.current("StartYear"), QStringLiteral("2015"));
    QCOMPARE(f.child<QAbstractSpinBox>("edtActualYear")->text(), QStringLiteral("2015"));
    // The prepayment page only shows the year.
    f.child<QAbstractSpinBox>("edtActualYear")->stepBy(1);
    QCOMPARE(f.current("StartYear"), QStringLiteral("2015"));
    QVERIFY(f.errors.isEmpty());
}

// Started by killedGenerationLeavesTheOldSchedule: generates the schedule of
// the first mortgage in the folder given, saying when it begins.
static int generateInChild(const QString &folder, int argc, char *argv[])
{
    // The child builds its own application and window on the given folder. It shares nothing with
    // the parent except the database file.
    QApplication application(argc, argv);
    platform::initApplication();
    TfrmMain window(RegionalSettings::usEnglish(), store::DatabaseLocation::inFolder(folder));
    window.show();
    QApplication::processEvents();
    // The line is flushed so that it reaches the parent through the pipe before the click starts
    // generating.
    std::fputs("generating\n", stdout);
    std::fflush(stdout);
    window.findChild<QAbstractButton *>(QStringLiteral("btnGenerate"))->click();
    // Reached only if the generation finishes before the parent kills the process.
    return 0;
}

int main(int argc, char *argv[])
{
    // When the variable is set, this process is the child started by
    // killedGenerationLeavesTheOldSchedule and runs no tests.
    const QByteArray childFolder = qgetenv("CALVORA_GENERATE_IN");
    if (!childFolder.isEmpty())
        return generateInChild(QString::fromLocal8Bit(childFolder), argc, argv);
    QApplication application(argc, argv);
    TestSchedulePages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_schedulepages.moc"

void TestSchedulePages::selectedRowColours_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("inSelectionColours");
    // Only the payment grid draws its selected row in selection colours; the prepayment grid's
    // cell must stay pixel for pixel as it was.
    QTest::newRow("payment schedule") << 1 << QStringLiteral("grdAmort") << true;
    QTest::newRow("prepayment schedule") << 4 << QStringLiteral("grdPrepay") << false;
}

void TestSchedulePages::selectedRowColours()
{
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(bool, inSelectionColours);
    ScheduleFixture f(2004, 1, 1000000);
    TfrmMain &window = f.show();
    f.schedule();
    window.findChild<QTabWidget *>(QStringLiteral("pgMort"))->setCurrentIndex(page);
    auto *view = window.findChild<platform::GroupedTableView *>(grid);
    QVERIFY(view);
    QWidget *rows = view->viewport();
    // Mar 2004, the third month of the first year, in the last shown column,
    // whose amount is drawn at the cell's right end.
    const GroupedTableModel &model = *view->groupedModel();
    const int monthColumn = page == 1 ? window.amortColumns.payDate : window.prepayColumns.month;
    // Row 2 under the first group is the third month, Mar 2004.
    QCOMPARE(model.index(2, monthColumn, model.groupIndex(0)).data().toString(), QStringLiteral("Mar 2004"));
    // Steps back from the last column past the hidden ones to the last column actually shown.
    int lastColumn = model.columnCountTotal() - 1;
    while (view->isColumnHidden(lastColumn))
        --lastColumn;
    const QRect cell = view->visualRect(model.index(2, lastColumn, model.groupIndex(0)));
    QVERIFY(!cell.isEmpty());
    // The cell without its grid lines (right and bottom).
    auto cellImage = [&] {
        // The right and bottom pixel lines are cut off, so the cell's grid lines are not compared.
        return rows->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(cell.adjusted(0, 0, -1, -1));
    };
    const QImage before = cellImage();

    // Clicking the cell's centre gives the grid focus and makes row 2 current.
    QTest::mouseClick(rows, Qt::LeftButton, {}, cell.center());
    QVERIFY(view->hasFocus());
    QCOMPARE(view->currentIndex().row(), 2);
    const QImage selected = cellImage();
    if (!inSelectionColours) {
        // For the prepayment grid, selecting the row leaves the cell looking exactly as before.
        QCOMPARE(selected, before);
        return;
    }
    // The hot-light blue from the top of the row to its grid line, left of
    // the amount, and the amount lighter than it.
    const QColor hotLight(0x00, 0x66, 0xCC);
    for (int y = 0; y < selected.height(); ++y) {
        // Column 2 lies left of the right-aligned amount, so the whole height of the cell there is
        // background.
        const QColor pixel = selected.pixelColor(2, y);
        QVERIFY2(pixel == hotLight,
                 qPrintable(QStringLiteral("%1 pixels down the row: %2").arg(y).arg(pixel.name())));
    }
    int lightest = 0;
    for (int x = 0; x < selected.width(); ++x) {
        for (int y = 0; y < selected.height(); ++y) {
            // No pixel in the cell is darker than the blue, so the amount is drawn lighter than
            // its background.
            QVERIFY(selected.pixelColor(x, y).lightness() >= hotLight.lightness());
            lightest = std::max(lightest, selected.pixelColor(x, y).lightness());
        }
    }
    QVERIFY(lightest > 200); // the amount's text is there, in white
}
