// The Plan window on a real database file: events typed and added by keys and
// clicks are stored with their mortgage at once, read again by a new window,
// deleted with the mortgage and brought back by Undo; "pay off by" gives the
// engine's answer; a bad amount is said and stores nothing; the export is the
// plan's CSV; the window follows the selected mortgage.

#include "DBGrid.h"
#include "fSideBar.h"
#include "Format.h"
#include "MainWindowFixture.h"
#include "ScheduleChart.h"
#include "fPlan.h"

#include <QApplication>
#include <QComboBox>
#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace calvora;

namespace {

// 100,000.00 at 6 % over 360 months from January 2004, 100.00 prepaid, the
// payment calculated; a second mortgage, 200,000.00 at 5 % over 180 months.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800, "
    "Prepayment=1000000 WHERE MortgageID=1");
const QString Second = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=2000000000, DownPayment=0, LoanAmount=2000000000, InterestRate=5, "
    "TermInMonth=180 WHERE MortgageID=2");

class PlanFixture : public MainWindowFixture
{
public:
    PlanFixture()
    {
        // Each tuple is an ID, a name and a start year and month; House A's January 2004 start is
        // the one the engine inputs below repeat.
        store.addMortgages({{1, QStringLiteral("House A"), 2004, 1}, {2, QStringLiteral("House B"), 2010, 6}});
        // Runs after addMortgages because both statements are UPDATEs and need their rows to
        // exist.
        store.exec({WorkedExample, Second});
        // The main window is shown before the first mortgage is chosen, so every test opens its
        // plan for House A, ID 1.
        show();
        choose(0);
    }

    // Looks a control up by object name; Qt's findChild gives null when no child of that name and
    // type exists.
    template <class T> static T *in(TfrmPlan *plan, const char *name)
    {
        return plan->findChild<T *>(QString::fromLatin1(name));
    }
    // Keeps only the dump lines of tables whose names start with tblPlan, which includes
    // tblPlanEvent. The tests compare two such snapshots to prove the stored plan is unchanged.
    QStringList planRows() const
    {
        QStringList rows;
        for (const QString &line : store.dump())
            if (line.startsWith(QStringLiteral("tblPlan")))
                rows << line;
        return rows;
    }
    // The name is pasted into the query as it stands, so a caller can append a WHERE clause, as
    // the sqlite_master check does.
    qint64 count(const char *table) const
    {
        return store.value(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    }
    // Finds the first results row whose caption cell starts with the caption and returns one cell
    // of it. Column 1 is the default. When no row matches, it returns a text naming the caption,
    // so a failed QCOMPARE shows which row was missing.
    static QString result(TfrmPlan *plan, const QString &caption, int column = 1)
    {
        auto *grid = in<QTableWidget>(plan, "grdResults");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().startsWith(caption))
                return grid->item(r, column)->text();
        return QStringLiteral("(no line %1)").arg(caption);
    }
};

} // namespace

class TestPlanWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase before every other slot, so the platform is set up before any
    // fixture builds a window.
    void initTestCase() { platform::initApplication(); }

    void storedReopenedDeletedAndRestored()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        QVERIFY(plan);
        QVERIFY(plan->isVisible());
        QCOMPARE(plan->mortgageId(), 1);
        // Without events the plan is the designed prepayment schedule.
        QCOMPARE(f.count("sqlite_master WHERE name LIKE 'tblPlan%'"), 0);
        // (the prepayment's schedule pays off in Dec 2024, its zeros start in Jan 2025)
        QCOMPARE(PlanFixture::result(plan, QStringLiteral("Paid off")), QStringLiteral("Dec 2024"));
        // Column 2 holds Dec 2033, the last of the 360 months counted from January 2004.
        QCOMPARE(PlanFixture::result(plan, QStringLiteral("Paid off"), 2), QStringLiteral("Dec 2033"));

        // A lump sum of 10,000.00 in June 2010 with a recast, then a rate
        // change to 7 % from January 2015, each added by a click.
        PlanFixture::enterPlanEvent(plan, 2, QStringLiteral("10000"), QStringLiteral("06/2010"));
        // Effect index 1 is the recast, as the first list text below shows with "then a lower
        // payment".
        PlanFixture::in<QComboBox>(plan, "cmbEffect")->setCurrentIndex(1);
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        PlanFixture::enterPlanEvent(plan, 3, QStringLiteral("7"), QStringLiteral("01/2015"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        // An empty error list shows both clicks were accepted before the stored rows are counted.
        QCOMPARE(f.errors, QStringList());
        QCOMPARE(f.count("tblPlanEvent"), 2);
        auto *list = PlanFixture::in<QListWidget>(plan, "lstEvents");
        QCOMPARE(list->count(), 2);
        // Kind 2 is listed as a lump sum and kind 3, below, as a rate change.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Lump sum $10,000.00 in Jun 2010, then a lower payment"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Rate 7 % from Jan 2015, a new payment"));

        // The figures shown are the engine's for the same inputs.
        PlanInputs inputs;
        // The raw values repeat WorkedExample: 1000000000 is 100,000.00, so 1000000 is 100.00.
        inputs.loanAmount = Currency::fromRaw(1000000000);
        inputs.interestRate = 6;
        inputs.termInMonth = 360;
        inputs.startYear = 2004;
        inputs.startMonth = 1;
        inputs.prepayment = Currency::fromRaw(1000000);
        // Months count from 1 at January 2004. June 2010 is 6·12 + 5 = 77 months later, so it is
        // month 78. January 2015 is 11·12 = 132 months later, so it is month 133.
        inputs.events = {PlanEvent::once(Currency::fromRaw(100000000), 78, PlanEffect::Recast),
                         PlanEvent::rateChange(7, 133)};
        // The engine is run directly on the same inputs, giving figures the window must match
        // without relying on its own code.
        const PlanResult expected = ComputePlan(inputs);
        QVERIFY(plan->planReport().has_value());
        QCOMPARE(plan->planReport()->result.totalInterest, expected.totalInterest);
        QCOMPARE(plan->planReport()->result.months, expected.months);
        QCOMPARE(PlanFixture::result(plan, QStringLiteral("Total interest")),
                 QString::fromStdString(formatMoney(expected.totalInterest, f.settings)));
        auto *schedule = PlanFixture::in<QTreeWidget>(plan, "grdPlan");
        // The schedule tree has one top-level item per year of the report plus one more.
        QCOMPARE(schedule->topLevelItemCount(), int(plan->planReport()->years.size()) + 1);

        // Closed and opened again: the plan comes back from the file.
        const QStringList stored = f.planRows();
        plan->close();
        // QTRY polls until no frmPlan child remains, in case the window leaves the child tree only
        // after the event loop runs.
        QTRY_VERIFY(!f.window->findChild<TfrmPlan *>(QStringLiteral("frmPlan")));
        plan = f.openPlan();
        QVERIFY(plan);
        QCOMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 2);
        QCOMPARE(plan->planReport()->result.totalInterest, expected.totalInterest);
        plan->close();

        // Deleting the mortgage deletes its plan; Undo brings it back, byte
        // for byte, and the window shows it again.
        f.activateMain();
        // Choosing row 0 again makes mortgage 1, the one with the plan, the one the Delete key
        // removes.
        f.choose(0);
        // The Delete key on the mortgage list, reached by Ctrl+L.
        f.press(QKeySequence(Qt::CTRL | Qt::Key_L));
        // The mortgage list is the side bar's grid when a side bar exists; otherwise it is the
        // dgMortgage control.
        QWidget *mortgages =
            frmSideBar ? static_cast<QWidget *>(&frmSideBar->listGrid()) : f.child<QWidget>("dgMortgage");
        QTRY_VERIFY(mortgages->hasFocus());
        QTest::keyClick(mortgages, Qt::Key_Delete);
        QCOMPARE(f.errors, QStringList());
        // Two mortgages became one. The two checks after it show that the events and the plan row
        // went with it.
        QCOMPARE(f.count("tblMortgage"), 1);
        QCOMPARE(f.count("tblPlanEvent"), 0);
        QCOMPARE(f.count("tblPlan"), 0);
        f.activateMain();
        // Undo is pressed from the main window, which was reactivated first.
        f.press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(f.errors, QStringList());
        // The restored plan rows must equal the snapshot line for line, not only in count.
        QCOMPARE(f.planRows(), stored);
        plan = f.openPlan();
        QCOMPARE(plan->mortgageId(), 1);
        QCOMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 2);
    }

    void removeAndChange()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        // Kind 0, 200.00 from January 2006, is the first event. Kind 2, a 5,000.00 lump sum, is
        // the second.
        PlanFixture::enterPlanEvent(plan, 0, QStringLiteral("200"), QStringLiteral("01/2006"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        PlanFixture::enterPlanEvent(plan, 2, QStringLiteral("5000"), QStringLiteral("03/2008"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        auto *list = PlanFixture::in<QListWidget>(plan, "lstEvents");
        QCOMPARE(list->count(), 2);
        // The first event selected shows in the editor; changed to 300.00.
        list->setFocus();
        // Selecting a row loads its event into the editor, with the amount shown to two decimals.
        list->setCurrentRow(0);
        QCOMPARE(PlanFixture::in<QLineEdit>(plan, "edtAmount")->text(), QStringLiteral("200.00"));
        PlanFixture::enterPlanEvent(plan, 0, QStringLiteral("300"), QString());
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnChange"), Qt::LeftButton);
        // 3000000 is 300.00 at the same scale as 1000000000 for 100,000.00. Position 0 is the
        // first event.
        QCOMPARE(f.store.value(QStringLiteral("SELECT Amount FROM tblPlanEvent WHERE Position=0")).toLongLong(),
                 3000000);
        // The Delete key on the list removes the selected event.
        list->setFocus();
        list->setCurrentRow(1);
        // Row 1, the lump sum, is selected, so only the monthly extra remains.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->count(), 1);
        QCOMPARE(f.count("tblPlanEvent"), 1);
        QCOMPARE(f.errors, QStringList());
    }

    void payOffBy()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        auto *target = PlanFixture::in<QDateEdit>(plan, "edtTarget");
        target->setDate(QDate(2019, 12, 1));
        // Clicking the check box turns the target on with the date already set, so the window
        // computes and stores it.
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "chkTarget"), Qt::LeftButton);
        QCOMPARE(f.errors, QStringList());
        PlanInputs inputs;
        inputs.loanAmount = Currency::fromRaw(1000000000);
        inputs.interestRate = 6;
        inputs.termInMonth = 360;
        inputs.startYear = 2004;
        inputs.startMonth = 1;
        inputs.prepayment = Currency::fromRaw(1000000);
        // The test converts December 2019 to a plan month and asks the engine for the extra
        // payment independently.
        const Currency extra = PayOffBy(inputs, PlanMonthOf(inputs, 2019, 12));
        // December 2019 is before the Dec 2024 payoff that the prepayment alone reaches, so some
        // extra is needed.
        QVERIFY(extra > Currency());
        QCOMPARE(plan->planReport()->targetExtra, std::optional<Currency>(extra));
        QVERIFY(PlanFixture::result(plan, QStringLiteral("Pay off by Dec 2019"))
                    .startsWith(QString::fromStdString(formatMoney(extra, f.settings)) + QStringLiteral(" more each month")));
        // The target is stored as the first day of its month.
        QCOMPARE(f.store.value(QStringLiteral("SELECT TargetMonth FROM tblPlan WHERE MortgageID=1")).toString(),
                 QStringLiteral("2019-12-01"));
    }

    void payOffByBeforeTheFirstMonth()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        // June 2003 comes before the January 2004 first month, so no plan month exists for it.
        PlanFixture::in<QDateEdit>(plan, "edtTarget")->setDate(QDate(2003, 6, 1));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "chkTarget"), Qt::LeftButton);
        // The plan stands; the target says why it has no answer.
        QVERIFY(plan->planReport().has_value());
        QVERIFY(!plan->planReport()->targetMonth);
        QVERIFY2(PlanFixture::in<QLabel>(plan, "lblProblem")->text().startsWith(QStringLiteral("Pay off by: ")),
                 qPrintable(PlanFixture::in<QLabel>(plan, "lblProblem")->text()));
        QCOMPARE(PlanFixture::result(plan, QStringLiteral("Paid off")), QStringLiteral("Dec 2024"));
    }

    void badValuesAreSaidAndStoreNothing_data()
    {
        // Each row gives the event kind, the text typed as its amount, and a part of the expected
        // message.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << 0 << QStringLiteral("lots") << QStringLiteral("'lots' is not a valid amount");
        QTest::newRow("below 0") << 2 << QStringLiteral("-5") << QStringLiteral("cannot be below 0");
        // The two rate rows test both ends: 0 is refused, and 101 is above the allowed maximum of
        // 100.
        QTest::newRow("rate of 0") << 3 << QStringLiteral("0") << QStringLiteral("above 0 and at most 100");
        QTest::newRow("rate above 100") << 3 << QStringLiteral("101") << QStringLiteral("above 0 and at most 100");
    }
    void badValuesAreSaidAndStoreNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        // The whole file is dumped, not only the plan tables, so any stray write would show.
        const QStringList before = f.store.dump();
        PlanFixture::enterPlanEvent(plan, kind, typed, QStringLiteral("06/2010"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        // Exactly one message is reported for the bad value.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.front().contains(message), qPrintable(f.errors.front()));
        QCOMPARE(f.store.dump(), before);
        QCOMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 0);
    }

    void anotherCopysChangeIsNeverOverwritten()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        PlanFixture::enterPlanEvent(plan, 0, QStringLiteral("200"), QStringLiteral("01/2006"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        // Another copy of the program changes the event's amount to 250.00.
        f.store.exec({QStringLiteral("UPDATE tblPlanEvent SET Amount=2500000")});
        // What the other copy left is captured before this window tries to write.
        const QStringList theirs = f.planRows();
        PlanFixture::enterPlanEvent(plan, 2, QStringLiteral("5000"), QStringLiteral("03/2008"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.front().contains(QStringLiteral("another program changed this mortgage's plan")),
                 qPrintable(f.errors.front()));
        // The rejected write leaves the other copy's rows exactly as they were.
        QCOMPARE(f.planRows(), theirs);
        // The window shows the plan as the file holds it; the change can be made again.
        auto *list = PlanFixture::in<QListWidget>(plan, "lstEvents");
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Monthly extra $250.00")));
        // A second click with the same editor contents now succeeds. The error count stays at one
        // and two events are stored.
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        QCOMPARE(f.errors.size(), 1);
        QCOMPARE(f.count("tblPlanEvent"), 2);
    }

    void exportIsThePlansCsv()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        PlanFixture::enterPlanEvent(plan, 1, QStringLiteral("1000"), QString());
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        // The export file goes in the store's folder, beside the database.
        const QString path = f.store.folder() + QStringLiteral("/plan.csv");
        // This sets the name the export's save prompt will receive.
        platform::setNextSaveFileNames({path});
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnExport"), Qt::LeftButton);
        QCOMPARE(f.errors, QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must hold exactly the bytes that PlanCsv produces for the window's report and
        // settings.
        QCOMPARE(file.readAll(), report::PlanCsv(*plan->planReport(), f.settings));
        // Never over the database.
        platform::setNextSaveFileNames({f.store.path(), QString()});
        const QStringList before = f.store.dump();
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnExport"), Qt::LeftButton);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors.front().contains(QStringLiteral("is the mortgage database")));
        // After the refusal the database dump is unchanged.
        QCOMPARE(f.store.dump(), before);
    }

    void chartDrawsThePlan()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        PlanFixture::enterPlanEvent(plan, 2, QStringLiteral("20000"), QStringLiteral("01/2008"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnChart"), Qt::LeftButton);
        // The chart opens as a child window of the plan.
        auto *chart = plan->findChild<TfrmChart *>(QStringLiteral("frmChart"));
        QVERIFY(chart);
        const report::ScheduleChartData &data = chart->chartData();
        const PlanResult &result = plan->planReport()->result;
        // The balance without extras runs the whole term; with the plan it
        // follows the plan's months and is 0 after its payoff.
        QCOMPARE(int(data.months.size()), 360);
        // payoffMonth counts from 1 and payoffIndex from 0, hence the minus 1.
        QCOMPARE(data.payoffIndex, *result.payoffMonth - 1);
        const int firstPayoff = data.payoffIndex;
        for (int m = 0; m < 360; ++m)
            QCOMPARE(data.months[std::size_t(m)].actualLeft,
                     m < result.months ? result.rows[std::size_t(m)].balance : Currency());
        Currency plain, planned;
        for (const report::ChartYear &year : data.years) {
            plain += year.principal;
            planned += year.actualPrincipal;
        }
        // Both principal totals must add up to the 100,000.00 loan, with and without the plan.
        QCOMPARE(plain, Currency::fromRaw(1000000000));
        QCOMPARE(planned, Currency::fromRaw(1000000000));
        // Another event: the chart draws the new plan.
        PlanFixture::enterPlanEvent(plan, 2, QStringLiteral("20000"), QStringLiteral("01/2009"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        QCOMPARE(chart->chartData().payoffIndex, *plan->planReport()->result.payoffMonth - 1);
        // A second 20,000.00 lump sum a year later makes the payoff come sooner.
        QVERIFY(chart->chartData().payoffIndex < firstPayoff);
        QCOMPARE(f.errors, QStringList());
    }

    void tabWalksEveryControl()
    {
        // Tab from the event list reaches every control of the window in
        // order, the grids included, and comes back: none keeps it.
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        QWidget *list = PlanFixture::in<QWidget>(plan, "lstEvents");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QStringList reached;
        int presses = 0;
        // Each focus change is recorded once, skipping a control that holds focus over several
        // presses. The loop ends when focus returns to the list, or after 60 presses so that a
        // control that keeps focus cannot hang the test.
        do {
            QWidget *focus = QApplication::focusWidget();
            if (reached.isEmpty() || reached.last() != focus->objectName())
                reached << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        } while (QApplication::focusWidget() != list && ++presses < 60);
        // qt_tabwidget_tabbar is the object name of the tab widget's tab bar, which the walk must
        // also pass through.
        for (const char *name : {"cmbKind", "edtAmount", "edtMonth", "btnAdd", "chkTarget", "edtTarget", "grdResults",
                                 "qt_tabwidget_tabbar", "grdPlan", "btnExport", "btnPrint", "btnChart", "btnClose"})
            QVERIFY2(reached.contains(QString::fromLatin1(name)), qPrintable(reached.join(u' ')));
        // The walk must have ended by returning to the list, not by reaching the press limit.
        QCOMPARE(QApplication::focusWidget(), list);
    }

    void followsTheSelection()
    {
        PlanFixture f;
        TfrmPlan *plan = f.openPlan();
        // One monthly extra is added for House A, so the switch back can be checked by its count.
        PlanFixture::enterPlanEvent(plan, 0, QStringLiteral("50"), QStringLiteral("01/2005"));
        QTest::mouseClick(PlanFixture::in<QAbstractButton>(plan, "btnAdd"), Qt::LeftButton);
        // Another mortgage chosen in the main window: the plan follows.
        f.choose(1);
        // QTRY polls because the plan window changes only after the main window's selection is
        // processed.
        QTRY_COMPARE(plan->mortgageId(), 2);
        QCOMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 0);
        QVERIFY(PlanFixture::in<QLabel>(plan, "lblMortgage")->text().startsWith(QStringLiteral("Plan for \"House B\"")));
        f.choose(0);
        // Back on House A, its stored event is read again.
        QTRY_COMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 1);
        // A new mortgage (stored at once) starts with no plan, and says what
        // a plan needs.
        plan->close();
        f.activateMain();
        // Ctrl+N stores a new mortgage at once, which makes three.
        f.press(QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(f.count("tblMortgage"), 3);
        plan = f.openPlan();
        // The new mortgage's ID follows the two already added.
        QVERIFY(plan->mortgageId() > 2);
        QCOMPARE(PlanFixture::in<QListWidget>(plan, "lstEvents")->count(), 0);
        // No report exists because the new mortgage has no loan amount, rate or term. The problem
        // label says so.
        QVERIFY(!plan->planReport());
        QCOMPARE(PlanFixture::in<QLabel>(plan, "lblProblem")->text(),
                 QStringLiteral("The plan needs a loan amount, an interest rate and a term above 0: enter them on "
                                "the Monthly Payment page."));
        QCOMPARE(f.errors, QStringList());
    }
};

// The moc include is needed because TestPlanWindow declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestPlanWindow)
#include "test_planwindow.moc"
