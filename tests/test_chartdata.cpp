// The figures of the schedule chart, without a window: read from the two
// schedule views over a schedule generated into a real database file, month
// by month and year by year against the generated months, whatever the
// views' grouping and opening, with months that do not fit their columns
// left out and counted.

#include "Connection.h"
#include "DataSource.h"
#include "DateTime.h"
#include "GroupedTableModel.h"
#include "Query.h"
#include "Schedule.h"
#include "ScheduleChartData.h"
#include "ScheduleViews.h"
#include "StoreFixture.h"
#include "Transaction.h"

#include <QTest>

#include <map>

using namespace calvora;
using report::ScheduleChartData;

namespace {

// 100,000.00 at 6 % over 360 months from January 2004, paying 599.5505 a
// month and prepaying the given amount.
ScheduleInputs inputsPrepaying(Currency prepayment)
{
    // Currency::fromAmount takes whole units and Currency::fromRaw takes ten-thousandths, so
    // 5995505 here is the 599.5505 named above and the prepayment argument arrives already in
    // ten-thousandths.
    ScheduleInputs inputs;
    inputs.loanAmount = Currency::fromAmount(100000);
    inputs.monthlyPayment = Currency::fromRaw(5995505);
    inputs.prepayment = prepayment;
    inputs.interestRate = 6;
    // With 360 months from January 2004 the schedule runs through December 2033, which is the 30
    // calendar years that yearsSumTheirMonths expects.
    inputs.startYear = 2004;
    inputs.startMonth = 1;
    inputs.termInMonth = 360;
    return inputs;
}

// Keeps each generated month and hands it on to the writer that stores it.
class KeptRows : public ScheduleRowWriter
{
public:
    // Holds only a reference to the next writer, so that writer must outlive this object. In
    // ChartFixture both live in the same block.
    explicit KeptRows(ScheduleRowWriter &next) : m_next(next) {}
    void writeRow(const ScheduleRow &row) override
    {
        // Kept before being handed on, in generation order, so rows[i] can be paired by index with
        // the i-th chart month.
        rows.push_back(row);
        m_next.writeRow(row);
    }
    std::vector<ScheduleRow> rows;

private:
    ScheduleRowWriter &m_next;
};

// A schedule generated into a file of its own and the two schedule views
// over it, grouped by year with every year open.
class ChartFixture
{
public:
    // Every member has already been built by now, in declaration order. That includes
    // paymentColumns and prepaymentColumns, so both views have their columns defined before they
    // are attached to the data source below.
    explicit ChartFixture(const ScheduleInputs &inputs)
    {
        // Mortgage 1 gets the start year and month of the inputs, so the stored months and the
        // generated ones share their dates.
        store.addMortgages({{1, QStringLiteral("First"), inputs.startYear, inputs.startMonth}});
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        // The :MortgageID parameter limits the query to the one mortgage added above; it is bound
        // just before open.
        schedule.setSql(QStringLiteral("SELECT * FROM tblAmortization\nWHERE MortgageID=:MortgageID"));
        report::AddScheduleCalculatedFields(schedule);
        // The monthly payment is captured by value, so the calculated fields do not depend on the
        // inputs reference once the constructor returns.
        schedule.onCalcFields = [monthly = inputs.monthlyPayment](store::Query &row) {
            report::CalculateScheduleRow(row, monthly);
        };
        schedule.setParameter(QStringLiteral("MortgageID"), 1);
        // The query is opened before generation because the inserter writes each month through it.
        schedule.open();
        {
            // The rows are generated and inserted inside one transaction and committed only after
            // the whole schedule has been written.
            store::Transaction transaction(connection);
            report::ScheduleRowInserter inserter(schedule, 1);
            KeptRows kept(inserter);
            // GenerateSchedule returns the payoff month counted from 1, which the tests match
            // against a chart index counted from 0.
            payoffMonth = GenerateSchedule(inputs, kept);
            // Moved out before kept goes out of scope at the end of the block.
            rows = std::move(kept.rows);
            transaction.commit();
        }
        // Attached only after the commit, so the views are first filled from the stored schedule.
        source.setDataSet(&schedule);
        payment.setDataSource(&source);
        prepayment.setDataSource(&source);
        // Expanding every group gives the baseline view state that
        // readsTheMonthsWhateverTheViewsShow then alters.
        payment.expandAll();
        prepayment.expandAll();
    }
    ~ChartFixture()
    {
        // Runs before any member is destroyed, so both views are detached while the source and the
        // query still exist.
        payment.setDataSource(nullptr);
        prepayment.setDataSource(nullptr);
    }

    ScheduleChartData data() const
    {
        // The chart figures are read from the two views through the column definitions made on
        // them.
        return report::ChartDataOf(payment, paymentColumns, prepayment, prepaymentColumns);
    }

    // Changes the file as another program would, and reads the months again.
    void change(const QString &statement)
    {
        // The statement goes through the store fixture rather than this fixture's connection, so
        // the query only sees the change after requery.
        store.exec({statement});
        schedule.requery();
    }

    StoreFixture store;
    store::Connection connection;
    store::Query schedule{connection, QStringLiteral("qAmortization")};
    store::DataSource source;
    views::GroupedTableModel payment;
    views::GroupedTableModel prepayment;
    // These default initializers depend on payment and prepayment being declared above them,
    // because members are initialized in declaration order.
    const report::PaymentView paymentColumns = report::DefinePaymentView(payment);
    const report::PrepaymentView prepaymentColumns = report::DefinePrepaymentView(prepayment);
    std::vector<ScheduleRow> rows;
    // Stays 0 until the constructor stores the result of GenerateSchedule.
    std::int32_t payoffMonth = 0;
};

using Step = void (*)(ChartFixture &);

} // namespace

// Registering the function-pointer type lets QTest::addColumn and QFETCH carry a Step through the
// data table.
Q_DECLARE_METATYPE(Step)

class TestChartData : public QObject
{
    Q_OBJECT

private slots:
    void monthsFollowTheGeneratedRows_data();
    void monthsFollowTheGeneratedRows();
    void yearsSumTheirMonths_data();
    void yearsSumTheirMonths();
    void readsTheMonthsWhateverTheViewsShow_data();
    void readsTheMonthsWhateverTheViewsShow();
    void unreadableMonthsAreLeftOut_data();
    void unreadableMonthsAreLeftOut();
    void emptySchedule();
};

void TestChartData::monthsFollowTheGeneratedRows_data()
{
    QTest::addColumn<qint64>("prepayment"); // ten-thousandths
    // An index into data.months counted from 0, or -1 when no month pays off. For example, the
    // 252nd month is index 251.
    QTest::addColumn<int>("payoffIndex");
    // Paid off in the 252nd month, December 2024.
    QTest::newRow("100.00 prepaid") << qint64(1000000) << 251;
    // The last month leaves the remainder of the roundings owing: no payoff.
    QTest::newRow("nothing prepaid") << qint64(0) << -1;
}

void TestChartData::monthsFollowTheGeneratedRows()
{
    QFETCH(qint64, prepayment);
    QFETCH(int, payoffIndex);
    const ChartFixture f(inputsPrepaying(Currency::fromRaw(prepayment)));
    const ScheduleChartData data = f.data();
    // A schedule the program wrote itself has no month that fails to fit its columns.
    QCOMPARE(data.unreadableMonths, 0);
    // One chart month per generated row, in the same order; the loop below relies on this to pair
    // them by index.
    QCOMPARE(data.months.size(), f.rows.size());
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const ScheduleRow &row = f.rows[i];
        const report::ChartMonth &month = data.months[i];
        QCOMPARE(month.payDate, row.payDate);
        QCOMPARE(month.year, decodeDate(row.payDate).year);
        QCOMPARE(month.month, decodeDate(row.payDate).month);
        // Raw ten-thousandths are compared, so a difference hidden by formatting or rounding still
        // fails.
        QCOMPARE(month.principalLeft.raw(), row.principalLeft.raw());
        QCOMPARE(month.actualLeft.raw(), row.actualLeft.raw());
    }
    QCOMPARE(data.payoffIndex, payoffIndex);
    // The payoff month is only checked when a payoff exists; with no prepayment there is none to
    // match.
    if (payoffIndex >= 0)
        QCOMPARE(data.payoffIndex + 1, f.payoffMonth);
}

void TestChartData::yearsSumTheirMonths_data()
{
    QTest::addColumn<qint64>("prepayment");
    QTest::newRow("100.00 prepaid") << qint64(1000000);
    QTest::newRow("nothing prepaid") << qint64(0);
}

void TestChartData::yearsSumTheirMonths()
{
    QFETCH(qint64, prepayment);
    const ChartFixture f(inputsPrepaying(Currency::fromRaw(prepayment)));
    // std::map keeps the years in ascending order. Walking it therefore pairs each expected year
    // with data.years, provided the chart lists its years in that order too.
    std::map<int, report::ChartYear> sums;
    for (const ScheduleRow &row : f.rows) {
        // The first month of a year creates that year's entry; each later month of the year adds
        // to it.
        report::ChartYear &year = sums[decodeDate(row.payDate).year];
        year.principal += row.principal;
        year.interest += row.interest;
        year.actualPrincipal += row.actualPrincipal;
        year.actualInterest += row.actualInterest;
    }
    const ScheduleChartData data = f.data();
    // Both rows hold all 360 months, 2004 through 2033, even the one paid off in 2024, so there
    // are 30 years either way.
    QCOMPARE(data.years.size(), std::size_t(30));
    QCOMPARE(data.years.size(), sums.size());
    // The sizes were checked equal above, so advancing this iterator once per chart year never
    // passes the end.
    auto expected = sums.begin();
    for (const report::ChartYear &year : data.years) {
        QCOMPARE(year.year, expected->first);
        QCOMPARE(year.principal.raw(), expected->second.principal.raw());
        QCOMPARE(year.interest.raw(), expected->second.interest.raw());
        QCOMPARE(year.actualPrincipal.raw(), expected->second.actualPrincipal.raw());
        QCOMPARE(year.actualInterest.raw(), expected->second.actualInterest.raw());
        ++expected;
    }
}

void TestChartData::readsTheMonthsWhateverTheViewsShow_data()
{
    QTest::addColumn<Step>("step");
    // groupBy(-1) is the ungrouped case this row names. Only the payment view changes, and the
    // prepayment view stays grouped.
    QTest::newRow("payment view not grouped") << Step([](ChartFixture &f) { f.payment.groupBy(-1); });
    QTest::newRow("prepayment view not grouped") << Step([](ChartFixture &f) { f.prepayment.groupBy(-1); });
    QTest::newRow("years closed") << Step([](ChartFixture &f) {
        // Groups 0, 2, 4 and so on are closed, which leaves the payment view with open and closed
        // years mixed.
        for (int group = 0; group < f.payment.groupCount(); group += 2)
            f.payment.setExpanded(group, false);
        f.prepayment.setExpanded(0, false);
    });
}

void TestChartData::readsTheMonthsWhateverTheViewsShow()
{
    QFETCH(Step, step);
    ChartFixture f(inputsPrepaying(Currency::fromAmount(100)));
    // Taken with both views grouped by year and every year open, as the fixture leaves them.
    const ScheduleChartData before = f.data();
    step(f);
    const ScheduleChartData after = f.data();
    // Each month must come out identical, which shows the chart reads the schedule's data and not
    // the rows a view happens to show.
    QCOMPARE(after.months.size(), before.months.size());
    for (std::size_t i = 0; i < before.months.size(); ++i) {
        QCOMPARE(after.months[i].payDate, before.months[i].payDate);
        QCOMPARE(after.months[i].principalLeft.raw(), before.months[i].principalLeft.raw());
        QCOMPARE(after.months[i].actualLeft.raw(), before.months[i].actualLeft.raw());
    }
    QCOMPARE(after.years.size(), before.years.size());
    QCOMPARE(after.payoffIndex, before.payoffIndex);
}

void TestChartData::unreadableMonthsAreLeftOut_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<int>("firstYearMonths"); // the months of 2004 drawn
    // The March 2004 balance becomes text, so one month is unreadable and 11 of the 12 months of
    // 2004 are drawn.
    QTest::newRow("a balance stored as text")
        << QStringLiteral("UPDATE tblAmortization SET ActualLeft='paid' WHERE PayDate='2004-03-01'") << 1
        << 11;
    // The May 2004 date no longer parses, so that month cannot be placed and is left out like the
    // one above.
    QTest::newRow("a month that is no date")
        << QStringLiteral("UPDATE tblAmortization SET PayDate='someday' WHERE PayDate='2004-05-01'") << 1
        << 11;
    // Money columns hold whole ten-thousandths, and 1.5 is not one. The LIKE matches all twelve
    // months of 2004, so 12 are left out and none of 2004 is drawn.
    QTest::newRow("an interest beyond a ten-thousandth")
        << QStringLiteral("UPDATE tblAmortization SET Interest=1.5 WHERE PayDate LIKE '2004-%'") << 12 << 0;
    // An empty amount reads as 0: the month is drawn.
    QTest::newRow("an empty principal")
        << QStringLiteral("UPDATE tblAmortization SET Principal=NULL WHERE PayDate='2004-02-01'") << 0 << 12;
}

void TestChartData::unreadableMonthsAreLeftOut()
{
    QFETCH(QString, statement);
    QFETCH(int, unreadable);
    QFETCH(int, firstYearMonths);
    ChartFixture f(inputsPrepaying(Currency::fromAmount(100)));
    // The change is made after the schedule was generated, so f.rows still holds the untouched
    // months.
    f.change(statement);
    const ScheduleChartData data = f.data();
    QCOMPARE(data.unreadableMonths, unreadable);
    // The 360 generated months less those counted as unreadable.
    QCOMPARE(int(data.months.size()), 360 - unreadable);
    int drawn2004 = 0;
    for (const report::ChartMonth &month : data.months)
        drawn2004 += month.year == 2004 ? 1 : 0;
    QCOMPARE(drawn2004, firstYearMonths);
    // The payoff month is still the one the file holds.
    QCOMPARE(data.months[std::size_t(data.payoffIndex)].payDate,
             f.rows[std::size_t(f.payoffMonth - 1)].payDate);
}

void TestChartData::emptySchedule()
{
    ChartFixture f(inputsPrepaying(Currency::fromAmount(100)));
    // All rows of every mortgage are removed behind the query's back and then read again.
    f.change(QStringLiteral("DELETE FROM tblAmortization"));
    const ScheduleChartData data = f.data();
    QVERIFY(data.months.empty());
    QVERIFY(data.years.empty());
    // With no months there is no payoff, which reads as -1, the same as an unpaid schedule.
    QCOMPARE(data.payoffIndex, -1);
    QCOMPARE(data.unreadableMonths, 0);
}

QTEST_GUILESS_MAIN(TestChartData)
#include "test_chartdata.moc"
