// The grouped table (model and grid) over a schedule in a real database file,
// and the stepping year edit and the month lookup box with real events.

#include "Connection.h"
#include "DBLookupCombo.h"
#include "DBSpinEdit.h"
#include "DataSource.h"
#include "DateTime.h"
#include "ErrorHandler.h"
#include "Field.h"
#include "Format.h"
#include "FormSupport.h"
#include "GroupedTableModel.h"
#include "GroupedTableView.h"
#include "Query.h"
#include "StoreFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using namespace calvora;
using calvora::platform::GroupedTableView;
using calvora::store::Query;
using calvora::views::GroupedTableModel;
using RowKind = GroupedTableModel::RowKind;
using SummaryPlace = GroupedTableModel::SummaryPlace;

namespace {

// Scales an amount written with two decimals up to the raw unit named beside it, so cents(61725)
// is 6172500, the raw Principal of each 2004 row, which reads as $617.25.
qint64 cents(qint64 amountInCents) { return amountInCents * 100; } // raw ten-thousandths

// Mortgage 1 pays from November 2004 to December 2005; the file holds the
// months of 2004 between the first and the second half of 2005. Mortgage 2
// must never show.
//   2004: Principal 617.25 each, Interest 500.00 and 499.50, Prepayment -0.50 each
//   2005: Principal 620.00 each, Interest 480.00 each, no Prepayment
//   PrincipalLeft 1,000.00 on every row
QString scheduleRows()
{
    // Raw values in the rows: 6200000 is $620.00, 4800000 is $480.00, 10000000 is $1,000.00 and
    // -5000 is -$0.50. The rows go in out of date order (January to June 2005, then the 2004
    // months and mortgage 2's row, then July to December 2005), so a test can tell the file's
    // order apart from a sorted or grouped one.
    QStringList rows;
    // The month is padded to two digits, so month 1 gives "2005-01-01", the same yyyy-MM start
    // that the month labels are compared by.
    auto add2005 = [&rows](int from, int to) {
        for (int month = from; month <= to; ++month)
            rows << QStringLiteral("(1, '2005-%1-01', 6200000, 4800000, 10000000, NULL)").arg(month, 2, 10, QLatin1Char('0'));
    };
    add2005(1, 6);
    rows << QStringLiteral("(1, '2004-11-01', 6172500, 5000000, 10000000, -5000)")
         << QStringLiteral("(1, '2004-12-01', 6172500, 4995000, 10000000, -5000)")
         << QStringLiteral("(2, '2004-12-01', 99990000, 99990000, 99990000, 99990000)");
    add2005(7, 12);
    // Joined with commas, the rows form the VALUES list of the single INSERT the fixture runs.
    return rows.join(QStringLiteral(", "));
}

// The schedule query with its calculated PayYear, and the grouped table over
// it: grouped and sorted by the year, every group open.
class ScheduleFixture
{
public:
    // Defaults to the schedule above and mortgage 1. Passing mortgage 99 opens the query with no
    // rows, and an empty rows string skips the insert.
    explicit ScheduleFixture(const QString &rows = scheduleRows(), int mortgage = 1)
    {
        // An empty string would leave a bare "VALUES " with nothing after it, so no statement is
        // run at all.
        if (!rows.isEmpty())
            store.exec({QStringLiteral("INSERT INTO tblAmortization "
                                       "(MortgageID, PayDate, Principal, Interest, PrincipalLeft, Prepayment) VALUES ") +
                        rows});
        // The store's file is the database. US English settings give the "$1,234.50" style that
        // every money expectation in the tests is written in.
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        // The SQL has no ORDER BY. Any order the tests see other than the file's comes from the
        // model's sorting and grouping.
        query.setSql(QStringLiteral("SELECT * FROM tblAmortization\nWHERE MortgageID=:MortgageID"));
        // PayYear is not a column of the table. It is filled in on each record by onCalcFields
        // from PayDate and is the field the model groups and sorts by. A NULL PayDate decodes to
        // year 1899, as emptyPayDateFallsInYear1899 expects.
        query.addCalculatedField({"PayYear", store::FieldType::Integer});
        query.onCalcFields = [](Query &q) {
            q.field(u"PayYear").setInteger(decodeDate(q.field(u"PayDate").asDate()).year);
        };
        // Only mortgage 1's rows are read. Mortgage 2's row holds 9,999.00 in each amount, so it
        // would show at once in any sum if it got through.
        query.setParameter(QStringLiteral("MortgageID"), mortgage);
        source.setDataSet(&query);

        // Builds one column description. width and minWidth are the designed and smallest section
        // sizes that gridColumnsFillTheWidth compares the header sections against.
        auto column = [](const char *name, const char *caption, const char *field, bool visible, int width,
                         int minWidth) {
            GroupedTableModel::Column c;
            c.name = QString::fromLatin1(name);
            c.caption = QString::fromLatin1(caption);
            c.field = QString::fromLatin1(field);
            c.visible = visible;
            c.width = width;
            c.minWidth = minWidth;
            return c;
        };
        // addColumn returns the column's index. The indices are kept in int members so data rows
        // can name a column by member pointer before any fixture exists. The Year and
        // PrincipalLeft columns are hidden, but PrincipalLeft still feeds a footer item.
        year = model.addColumn(column("tvYear", "Year", "PayYear", false, 40, 30));
        month = model.addColumn(column("tvMonth", "Month", "PayDate", true, 80, 60));
        principal = model.addColumn(column("tvPrincipal", "", "Principal", true, 90, 70));
        interest = model.addColumn(column("tvInterest", "", "Interest", true, 90, 70));
        prepayment = model.addColumn(column("tvPrepayment", "", "Prepayment", true, 80, 60));
        left = model.addColumn(column("tvLeft", "", "PrincipalLeft", false, 80, 60));
        // The principal paid up to a row, over the rows as shown.
        GroupedTableModel::Column paidSoFar = column("tvPaid", "Paid so far", "", true, 100, 80);
        // Marks the cell as money. displayTextHandlerReadsTheShownRows expects its item to be
        // right-aligned and vertically centred.
        paidSoFar.currencyCell = true;
        // Called for one record with the text to show. A record with no shown position, such as
        // one inside a closed group, returns early and leaves the text as it came, which the tests
        // read as an empty string.
        paidSoFar.onGetDisplayText = [this](int record, QString &text) {
            const int position = model.shownPosition(record);
            if (position < 0)
                return;
            // Adds the Principal amount of every shown row from the top down to this one. Group
            // rows and group footers give no amount and count as zero, so the total runs across
            // groups: for 2005-01 at position 5 it is 617.25 + 617.25 + 620.00 = $1,854.50.
            Currency sum;
            for (int p = 0; p <= position; ++p)
                sum += model.shownAmount(p, principal).value_or(Currency());
            // The sum is formatted with the connection's regional settings, the same ones the
            // model's own money texts use.
            text = QString::fromStdString(formatMoney(sum, connection.regionalSettings()));
        };
        paid = model.addColumn(paidSoFar);

        // Footer items interleaved with the others: their index counts footer items only.
        model.addSummary({QStringLiteral("Principal"), principal, {}, SummaryPlace::Footer});
        // Group-row items are appended to the group row's caption in the order they were added,
        // giving "Year : 2004 (Principal = $1,234.50, Interest = $999.50)".
        model.addSummary({QStringLiteral("Principal"), principal, QStringLiteral("Principal = $,0.00"),
                          SummaryPlace::GroupRow});
        model.addSummary(
            {QStringLiteral("Interest"), interest, QStringLiteral(",0.00"), SummaryPlace::Footer});
        model.addSummary({QStringLiteral("Interest"), interest, QStringLiteral("Interest = $,0.00"),
                          SummaryPlace::GroupRow});
        // Group-footer items sit under their own columns. Interest has none, so its group-footer
        // cell text is empty.
        model.addSummary({QStringLiteral("Principal"), principal, {}, SummaryPlace::GroupFooter});
        model.addSummary({QStringLiteral("Prepayment"), prepayment, {}, SummaryPlace::GroupFooter});
        model.addSummary({QStringLiteral("PrincipalLeft"), left, {}, SummaryPlace::Footer});
        model.addSummary({QStringLiteral("Prepayment"), prepayment, {}, SummaryPlace::Footer});

        // The model is bound and given its sort and grouping before the query opens. The groups
        // come from the rows that open reads, and grouping leaves them closed (see "grouping off
        // and on"), so expandAll has to come last for the tests that expect every group open.
        model.setDataSource(&source);
        model.setSortColumn(year);
        model.groupBy(year);
        query.open();
        model.expandAll();
    }

    // The group rows and months among the shown rows, each as a short
    // label: "Year : 2004" for a group row, the month of the payment
    // ("2004-11") for a data row.
    QStringList shownRows() const
    {
        // Group rows are cut before " (" to drop the summary part. Data rows keep the first seven
        // characters of the month cell. Group footers get no label.
        QStringList labels;
        for (int p = 0; p < model.shownRowCount(); ++p) {
            const int index = model.shownRowIndex(p);
            if (model.shownRowKind(p) == RowKind::Group) {
                const QString text = model.groupRowText(index);
                // If a group text has no " (", indexOf gives -1 and left(-1) keeps the whole text.
                labels << text.left(text.indexOf(QStringLiteral(" (")));
            } else if (model.shownRowKind(p) == RowKind::Data) {
                labels << model.cellText(index, month).left(7);
            }
        }
        return labels;
    }

    // Where the group footers stand among the shown rows, by position.
    QList<int> shownFooters() const
    {
        // Collects positions in shown-row order. With every group open the result is {3, 17}.
        QList<int> positions;
        for (int p = 0; p < model.shownRowCount(); ++p) {
            if (model.shownRowKind(p) == RowKind::GroupFooter)
                positions << p;
        }
        return positions;
    }

    // The record whose payment falls in that month ("2005-01").
    int record(const QString &payMonth) const
    {
        // Searches records by index, not shown rows, so a record hidden in a closed group is still
        // found. Returns the first match, or -1 when no month cell starts with the text.
        for (int r = 0; r < model.recordCount(); ++r) {
            if (model.cellText(r, month).startsWith(payMonth))
                return r;
        }
        return -1;
    }

    // The item of that month's row in a column, as a grid finds it.
    QModelIndex item(const QString &payMonth, int column) const
    {
        // Walks the tree a grid sees: each group's index, then that group's child rows, matching
        // only data rows by the month column's display text. Returns an invalid index when nothing
        // matches.
        for (int g = 0; g < model.groupCount(); ++g) {
            const QModelIndex group = model.groupIndex(g);
            for (int row = 0; row < model.rowCount(group); ++row) {
                const QModelIndex cell = model.index(row, month, group);
                if (model.kindOf(cell) == RowKind::Data && cell.data().toString().startsWith(payMonth))
                    return cell.siblingAtColumn(column);
            }
        }
        return {};
    }

    // Members are built in declaration order and destroyed in reverse. The query is built on an
    // already-built connection and destroyed before it. The model goes before the data source, and
    // the store's file outlives all of them.
    StoreFixture store;
    store::Connection connection;
    Query query{connection, QStringLiteral("qAmortization")};
    store::DataSource source;
    GroupedTableModel model;
    // Checks the model's structure and signals on every change and reports any break as a QtTest
    // failure.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Each index stays -1 until the constructor adds the column.
    int year = -1, month = -1, principal = -1, interest = -1, prepayment = -1, left = -1, paid = -1;
};

// Builds data-row labels as shownRows gives them, so payMonths(2005, 1, 3) is "2005-01",
// "2005-02", "2005-03".
QStringList payMonths(int year, int from, int to)
{
    QStringList months;
    for (int m = from; m <= to; ++m)
        months << QStringLiteral("%1-%2").arg(year).arg(m, 2, 10, QLatin1Char('0'));
    return months;
}

// Group-row labels as they are left once the summary part is cut off.
const QString kYear2004 = QStringLiteral("Year : 2004");
const QString kYear2005 = QStringLiteral("Year : 2005");

using Step = void (*)(ScheduleFixture &);

// The first mortgage with the given start year and month (0: empty), and a
// window to put the controls on.
class MortgageFixture
{
public:
    // A start year or month of 0 leaves that column empty. The mortgage has ID 1 and name "First".
    MortgageFixture(int startYear, int startMonth)
    {
        store.addMortgages({{1, QStringLiteral("First"), startYear, startMonth}});
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        mortgage.setSql(QStringLiteral("SELECT * FROM tblMortgage\nORDER BY NameSequence"));
        // Ordering by MonthID puts the months into the lookup list in key order, so key n sits at
        // combo index n - 1.
        months.setSql(QStringLiteral("SELECT * FROM tblMonth\nORDER BY MonthID"));
        mortgageSource.setDataSet(&mortgage);
        monthSource.setDataSet(&months);
        // Errors raised through the platform sink are collected rather than shown, so a test can
        // assert that none came up. The lambda captures this, which is why the destructor resets
        // the sink.
        platform::setErrorSink([this](const QString &message) { errors << message; });
    }
    ~MortgageFixture() { platform::resetErrorSink(); }

    // Both queries are open before the window is shown, so the bound controls have records to read
    // when they first appear.
    void open()
    {
        mortgage.open();
        months.open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Reads the mortgage query's current record. While the record is being edited, this gives the
    // edited value before any post, as the Edit-state checks rely on.
    QVariant stored(const char *column) const { return mortgage.field(QString::fromLatin1(column)).value(); }

    StoreFixture store;
    store::Connection connection;
    Query mortgage{connection, QStringLiteral("qMortgage")};
    Query months{connection, QStringLiteral("qMonth")};
    store::DataSource mortgageSource{QStringLiteral("dsMortgage")};
    store::DataSource monthSource{QStringLiteral("dsMonth")};
    QWidget window;
    QStringList errors;
};

} // namespace

// Registers the function-pointer type so QTest::addColumn and QFETCH can carry a Step through a
// QVariant.
Q_DECLARE_METATYPE(Step)
// A column of the fixture's table, by the member that names it.
using ColumnOf = int ScheduleFixture::*;
// A null member pointer stands for "no column", as in the group-row rows of summaryTexts.
Q_DECLARE_METATYPE(ColumnOf)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestGroupedGrid : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before every test slot.
    void initTestCase() { platform::initApplication(); }

    void summaryTexts_data();
    void summaryTexts();
    void footerValues_data();
    void footerValues();
    void emptyScheduleHasNoFigures();
    void shownRows_data();
    void shownRows();
    void groupFootersAreShownRows_data();
    void groupFootersAreShownRows();
    void displayTextHandlerReadsTheShownRows_data();
    void displayTextHandlerReadsTheShownRows();
    void runningTotalColumnGivesItsOwnText_data();
    void runningTotalColumnGivesItsOwnText();
    void shownAmounts_data();
    void shownAmounts();
    void emptyPayDateFallsInYear1899();

    void gridOpensAndClosesGroups_data();
    void gridOpensAndClosesGroups();
    void gridFollowsTheModelsExpansion();
    void gridColumnsFillTheWidth_data();
    void gridColumnsFillTheWidth();

    void spinEditSteps_data();
    void spinEditSteps();
    void spinEditRefuses_data();
    void spinEditRefuses();

    void lookupComboShowsTheColumn_data();
    void lookupComboShowsTheColumn();
    void lookupComboWritesTheChosenKey_data();
    void lookupComboWritesTheChosenKey();
};

// ---------------------------------------------------------------- the model

void TestGroupedGrid::summaryTexts_data()
{
    // The place is carried as an int and cast back to SummaryPlace. The group is -1 for the grand
    // footer, and the column is null for group rows, which have no column.
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("group");
    QTest::addColumn<ColumnOf>("column");
    QTest::addColumn<QString>("expected");
    const int groupRow = int(SummaryPlace::GroupRow), groupFooter = int(SummaryPlace::GroupFooter),
              footer = int(SummaryPlace::Footer);
    // 2004: principal 2 × 617.25 = 1,234.50 and interest 500.00 + 499.50 = 999.50.
    QTest::newRow("group row with number patterns")
        << groupRow << 0 << ColumnOf()
        << QStringLiteral("Year : 2004 (Principal = $1,234.50, Interest = $999.50)");
    // 2005: principal 12 × 620.00 = 7,440.00 and interest 12 × 480.00 = 5,760.00.
    QTest::newRow("second group row")
        << groupRow << 1 << ColumnOf()
        << QStringLiteral("Year : 2005 (Principal = $7,440.00, Interest = $5,760.00)");
    QTest::newRow("group footer in currency format")
        << groupFooter << 0 << &ScheduleFixture::principal << QStringLiteral("$1,234.50");
    // Two prepayments of -0.50 give -1.00, written with the minus sign before the dollar sign.
    QTest::newRow("negative group footer")
        << groupFooter << 0 << &ScheduleFixture::prepayment << QStringLiteral("-$1.00");
    // The 2005 prepayments are all NULL, yet the group footer still shows $0.00 rather than an
    // empty text.
    QTest::newRow("group footer of empty values")
        << groupFooter << 1 << &ScheduleFixture::prepayment << QStringLiteral("$0.00");
    QTest::newRow("group footer without summary")
        << groupFooter << 0 << &ScheduleFixture::interest << QString();
    // Sum of both groups: 1,234.50 + 7,440.00 = 8,674.50.
    QTest::newRow("footer in currency format")
        << footer << -1 << &ScheduleFixture::principal << QStringLiteral("$8,674.50");
    QTest::newRow("footer with number pattern")
        << footer << -1 << &ScheduleFixture::interest << QStringLiteral("6,759.50");
    // A hidden column is still summed: 14 rows × 1,000.00 = $14,000.00.
    QTest::newRow("footer under a hidden column")
        << footer << -1 << &ScheduleFixture::left << QStringLiteral("$14,000.00");
    QTest::newRow("negative footer") << footer << -1 << &ScheduleFixture::prepayment
                                     << QStringLiteral("-$1.00");
    QTest::newRow("footer without summary") << footer << -1 << &ScheduleFixture::month << QString();
}

void TestGroupedGrid::summaryTexts()
{
    QFETCH(int, place);
    QFETCH(int, group);
    QFETCH(ColumnOf, column);
    QFETCH(QString, expected);
    ScheduleFixture f;
    // For rows without a column, at is -1.
    const int at = column ? f.*column : -1;
    switch (SummaryPlace(place)) {
    case SummaryPlace::GroupRow:
        QCOMPARE(f.model.groupRowText(group), expected);
        // The grid reads the group row through data() on the group index and must get the same
        // text as groupRowText.
        QCOMPARE(f.model.data(f.model.groupIndex(group)).toString(), expected);
        break;
    case SummaryPlace::GroupFooter: {
        QCOMPARE(f.model.groupFooterText(group, at), expected);
        const QModelIndex parent = f.model.groupIndex(group);
        // The group footer is the last child row of its group in the tree.
        const QModelIndex footerRow = f.model.index(f.model.rowCount(parent) - 1, at, parent);
        QCOMPARE(f.model.kindOf(footerRow), RowKind::GroupFooter);
        QCOMPARE(footerRow.data().toString(), expected);
        break;
    }
    case SummaryPlace::Footer:
        QCOMPARE(f.model.footerText(at), expected);
        break;
    }
}

void TestGroupedGrid::footerValues_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<std::optional<qint64>>("expected");
    // Raw values: cents(867450) is $8,674.50 and cents(-100) is -$1.00. Index 4 is past the four
    // footer items, so there is no value.
    QTest::newRow("principal") << 0 << std::optional<qint64>(cents(867450));
    QTest::newRow("interest, after a group-row item") << 1 << std::optional<qint64>(cents(675950));
    QTest::newRow("hidden column still counted") << 2 << std::optional<qint64>(cents(1400000));
    QTest::newRow("negative sum") << 3 << std::optional<qint64>(cents(-100));
    QTest::newRow("no such item") << 4 << std::optional<qint64>();
}

void TestGroupedGrid::footerValues()
{
    QFETCH(int, index);
    QFETCH(std::optional<qint64>, expected);
    ScheduleFixture f;
    // Four footer items, whatever group-row and group-footer items were added between them.
    QCOMPARE(f.model.footerValueCount(), 4);
    const std::optional<Currency> value = f.model.footerValue(index);
    // Presence is compared first, so *expected is only dereferenced when both sides hold a value.
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(value->raw(), *expected);
}

void TestGroupedGrid::emptyScheduleHasNoFigures()
{
    // The file still holds mortgage 1's rows, but mortgage 99 selects none. Every footer value is
    // absent and every footer text is empty, unlike a group footer over NULL values, which shows
    // $0.00.
    ScheduleFixture f(scheduleRows(), 99);
    QCOMPARE(f.model.recordCount(), 0);
    QCOMPARE(f.model.groupCount(), 0);
    QCOMPARE(f.model.shownRowCount(), 0);
    for (int i = 0; i < f.model.footerValueCount(); ++i)
        QVERIFY2(!f.model.footerValue(i), qPrintable(QString::number(i)));
    for (int column : {f.principal, f.interest, f.left, f.prepayment})
        QCOMPARE(f.model.footerText(column), QString());
}

void TestGroupedGrid::shownRows_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("expected");
    // The expected labels when every group is open: each year's group row followed by its months
    // in date order.
    const QStringList all = QStringList{kYear2004} + payMonths(2004, 11, 12) + QStringList{kYear2005} +
                            payMonths(2005, 1, 12);
    QTest::newRow("grouped, every group open, years in order")
        << Step([](ScheduleFixture &) {}) << all;
    QTest::newRow("first group closed")
        << Step([](ScheduleFixture &f) { f.model.setExpanded(0, false); })
        << QStringList{kYear2004, kYear2005} + payMonths(2005, 1, 12);
    QTest::newRow("last group closed")
        << Step([](ScheduleFixture &f) { f.model.setExpanded(1, false); })
        << QStringList{kYear2004} + payMonths(2004, 11, 12) + QStringList{kYear2005};
    QTest::newRow("not grouped: data rows only")
        << Step([](ScheduleFixture &f) { f.model.groupBy(-1); })
        << payMonths(2004, 11, 12) + payMonths(2005, 1, 12);
    // With neither grouping nor sorting, the rows keep the insert order: 2005 January to June, the
    // two 2004 months, then 2005 July to December. Mortgage 2's row is left out by the query.
    QTest::newRow("not grouped and not sorted: the file's order")
        << Step([](ScheduleFixture &f) { f.model.groupBy(-1); f.model.setSortColumn(-1); })
        << payMonths(2005, 1, 6) + payMonths(2004, 11, 12) + payMonths(2005, 7, 12);
    // Even without a sort column, grouping still gathers each year's rows under one group, with
    // 2004 first.
    QTest::newRow("grouped without a sort column: one group per year")
        << Step([](ScheduleFixture &f) { f.model.setSortColumn(-1); f.model.expandAll(); }) << all;
    QTest::newRow("grouping off and on: the groups return closed")
        << Step([](ScheduleFixture &f) { f.model.groupBy(-1); f.model.groupBy(f.year); })
        << QStringList{kYear2004, kYear2005};
    // requery reads the rows again, and group 0 must still be closed afterwards.
    QTest::newRow("closed group stays closed when the rows are read again")
        << Step([](ScheduleFixture &f) { f.model.setExpanded(0, false); f.query.requery(); })
        << QStringList{kYear2004, kYear2005} + payMonths(2005, 1, 12);
}

void TestGroupedGrid::shownRows()
{
    QFETCH(Step, step);
    QFETCH(QStringList, expected);
    ScheduleFixture f;
    step(f);
    QCOMPARE(f.shownRows(), expected);
    // Every shown data row knows its position; the others have none.
    int hidden = 0;
    for (int r = 0; r < f.model.recordCount(); ++r) {
        const int position = f.model.shownPosition(r);
        if (position < 0) {
            ++hidden;
            continue;
        }
        QCOMPARE(f.model.shownRowKind(position), RowKind::Data);
        QCOMPARE(f.model.shownRowIndex(position), r);
    }
    QCOMPARE(f.model.recordCount(), 14);
    // The regular expression keeps only month labels such as "2005-01". With the first group
    // closed, 12 labels match, so 14 - 12 = 2 records are hidden.
    QCOMPARE(hidden, int(14 - expected.filter(QRegularExpression(QStringLiteral("^\\d{4}-"))).size()));
}

void TestGroupedGrid::groupFootersAreShownRows_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QList<int>>("footers"); // their positions among the shown rows
    // 2004 shows 2 months, 2005 shows 12.
    QTest::newRow("every group open: after each group's months")
        << Step([](ScheduleFixture &) {}) << QList<int>{3, 17};
    QTest::newRow("first group closed")
        << Step([](ScheduleFixture &f) { f.model.setExpanded(0, false); }) << QList<int>{14};
    QTest::newRow("last group closed")
        << Step([](ScheduleFixture &f) { f.model.setExpanded(1, false); }) << QList<int>{3};
    QTest::newRow("not grouped: none")
        << Step([](ScheduleFixture &f) { f.model.groupBy(-1); }) << QList<int>();
}

void TestGroupedGrid::groupFootersAreShownRows()
{
    QFETCH(Step, step);
    QFETCH(QList<int>, footers);
    ScheduleFixture f;
    step(f);
    QCOMPARE(f.shownFooters(), footers);
    // Each footer is its group's, the last row that group shows; the grid's
    // rows under an open group are the same rows in the same order.
    int group = -1;
    for (int p = 0; p < f.model.shownRowCount(); ++p) {
        const int index = f.model.shownRowIndex(p);
        switch (f.model.shownRowKind(p)) {
        case RowKind::Group: {
            group = index;
            const QModelIndex parent = f.model.groupIndex(group);
            if (!f.model.isExpanded(group))
                break;
            for (int row = 0; row < f.model.rowCount(parent); ++row) {
                const QModelIndex item = f.model.index(row, f.month, parent);
                // The grid's child rows under an open group, the footer included, must have the
                // same kinds in the same order as the shown rows that follow the group row.
                QCOMPARE(f.model.kindOf(item), f.model.shownRowKind(p + 1 + row));
            }
            break;
        }
        case RowKind::GroupFooter:
            QCOMPARE(index, group);
            QVERIFY(p + 1 == f.model.shownRowCount() || f.model.shownRowKind(p + 1) == RowKind::Group);
            // A group footer gives no amount, which is why the paid-so-far handler can count it as
            // zero.
            QCOMPARE(f.model.shownAmount(p, f.principal), std::optional<Currency>());
            break;
        case RowKind::Data:
            break;
        }
    }
}

void TestGroupedGrid::displayTextHandlerReadsTheShownRows_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("payMonth");
    QTest::addColumn<QString>("expected");
    const Step none = [](ScheduleFixture &) {};
    const Step close2004 = [](ScheduleFixture &f) { f.model.setExpanded(0, false); };
    QTest::newRow("first row") << none << QStringLiteral("2004-11") << QStringLiteral("$617.25");
    // The handler's sum crosses the 2004 group: 617.25 + 617.25 + 620.00.
    QTest::newRow("across the group row") << none << QStringLiteral("2005-01") << QStringLiteral("$1,854.50");
    // With 2004 closed, its months are not shown, so January 2005 is the first amount: $620.00.
    QTest::newRow("after a closed group") << close2004 << QStringLiteral("2005-01") << QStringLiteral("$620.00");
    // A record inside a closed group has no position, so the handler returns and the text stays
    // empty.
    QTest::newRow("inside a closed group") << close2004 << QStringLiteral("2004-12") << QString();
}

void TestGroupedGrid::displayTextHandlerReadsTheShownRows()
{
    QFETCH(Step, step);
    QFETCH(QString, payMonth);
    QFETCH(QString, expected);
    ScheduleFixture f;
    step(f);
    const int record = f.record(payMonth);
    QVERIFY(record >= 0);
    QCOMPARE(f.model.cellText(record, f.paid), expected);
    // The item the grid draws for the row shows the same text, right-aligned like money.
    const QModelIndex item = f.item(payMonth, f.paid);
    QVERIFY(item.isValid());
    QCOMPARE(item.data().toString(), expected);
    // Money cells are aligned right and centred vertically.
    QCOMPARE(item.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// Unlike the handler column, the model's running total starts again at each group's first month:
// 2005-01 gives $620.00. Not grouped, it runs from the first month: $1,854.50. Inside a closed
// group it gives $0.00, not an empty text. A NULL among the prepayments makes the text empty.
void TestGroupedGrid::runningTotalColumnGivesItsOwnText_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("ofPrepayment"); // else of the principal
    QTest::addColumn<QString>("payMonth");
    QTest::addColumn<QString>("expected");
    const Step none = [](ScheduleFixture &) {};
    const Step flat = [](ScheduleFixture &f) { f.model.groupBy(-1); };
    const Step close2004 = [](ScheduleFixture &f) { f.model.setExpanded(0, false); };
    QTest::newRow("first month") << none << false << QStringLiteral("2004-11") << QStringLiteral("$617.25");
    QTest::newRow("second month") << none << false << QStringLiteral("2004-12")
                                  << QStringLiteral("$1,234.50");
    QTest::newRow("again from the year's first month")
        << none << false << QStringLiteral("2005-01") << QStringLiteral("$620.00");
    QTest::newRow("not grouped: from the first month")
        << flat << false << QStringLiteral("2005-01") << QStringLiteral("$1,854.50");
    QTest::newRow("inside a closed group")
        << close2004 << false << QStringLiteral("2004-12") << QStringLiteral("$0.00");
    QTest::newRow("an empty value among the amounts")
        << none << true << QStringLiteral("2005-01") << QString();
}

void TestGroupedGrid::runningTotalColumnGivesItsOwnText()
{
    QFETCH(Step, step);
    QFETCH(bool, ofPrepayment);
    QFETCH(QString, payMonth);
    QFETCH(QString, expected);
    ScheduleFixture f;
    // A running-total column without a display-text handler: the model
    // gives its text.
    GroupedTableModel::Column running;
    running.name = QStringLiteral("tvSoFar");
    running.caption = QStringLiteral("So far");
    running.currencyCell = true;
    // runningTotalOf names, by index, the column whose amounts are added up.
    running.runningTotalOf = ofPrepayment ? f.prepayment : f.principal;
    const int soFar = f.model.addColumn(running);
    // Opens every group again after the column is added and before the step runs.
    f.model.expandAll();
    step(f);
    const int record = f.record(payMonth);
    QVERIFY(record >= 0);
    QCOMPARE(f.model.cellText(record, soFar), expected);
    // runningTotalText holds a value exactly when the cell text is not empty.
    QCOMPARE(f.model.runningTotalText(record, soFar).has_value(), !expected.isEmpty());
}

void TestGroupedGrid::shownAmounts_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<ColumnOf>("column");
    QTest::addColumn<std::optional<qint64>>("expected");
    // Shown rows: 0 "Year : 2004", 1 2004-11, 2 2004-12, 3 its footer, 4 "Year : 2005", 5 2005-01, ...
    QTest::newRow("money of a data row")
        << 1 << &ScheduleFixture::principal << std::optional<qint64>(cents(61725));
    // A whole-number field counts as units: 2005 becomes cents(200500), that is 2005 with four
    // zero decimals in raw form.
    QTest::newRow("whole number as units")
        << 5 << &ScheduleFixture::year << std::optional<qint64>(cents(200500));
    QTest::newRow("group row has none") << 4 << &ScheduleFixture::principal << std::optional<qint64>();
    QTest::newRow("group footer has none") << 3 << &ScheduleFixture::principal << std::optional<qint64>();
    // Prepayment is NULL in 2005, so the amount is absent, not zero.
    QTest::newRow("empty value") << 5 << &ScheduleFixture::prepayment << std::optional<qint64>();
    // A date column and a column without a field have no amount.
    QTest::newRow("date column") << 1 << &ScheduleFixture::month << std::optional<qint64>();
    QTest::newRow("column without a field") << 1 << &ScheduleFixture::paid << std::optional<qint64>();
}

void TestGroupedGrid::shownAmounts()
{
    QFETCH(int, position);
    QFETCH(ColumnOf, column);
    QFETCH(std::optional<qint64>, expected);
    ScheduleFixture f;
    // f.*column reads the chosen index member on this fixture.
    const std::optional<Currency> amount = f.model.shownAmount(position, f.*column);
    QCOMPARE(amount.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(amount->raw(), *expected);
}

void TestGroupedGrid::emptyPayDateFallsInYear1899()
{
    // Raw 10000 is $1.00 and 20000 is $2.00. The second row has no PayDate.
    ScheduleFixture f(QStringLiteral("(1, '2004-11-01', 10000, 0, 0, NULL), (1, NULL, 20000, 0, 0, NULL)"));
    // The NULL date falls in year 1899, which sorts ahead of 2004. Its month cell is empty, so its
    // label is an empty string.
    QCOMPARE(f.shownRows(), (QStringList{QStringLiteral("Year : 1899"), QString(), kYear2004,
                                         QStringLiteral("2004-11")}));
    // The 1899 group holds only the dateless row, so its principal is $2.00.
    QCOMPARE(f.model.groupRowText(0), QStringLiteral("Year : 1899 (Principal = $2.00, Interest = $0.00)"));
}

// ----------------------------------------------------------------- the grid

namespace {

struct GridFixture
{
    // Defaults to 520 × 420 pixels. A failed exposure only prints a warning, and the tests go on.
    explicit GridFixture(int width = 520)
    {
        view.setGroupedModel(&schedule.model);
        view.resize(width, 420);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the grid was not exposed");
    }
    // The middle of a group row's text, under the Principal column.
    QPoint groupRowCenter(int group) const
    {
        // Aims at the Principal column of the group row, clear of the open/close button at the
        // row's left edge.
        return view.visualRect(schedule.model.groupIndex(group).siblingAtColumn(schedule.principal)).center();
    }

    ScheduleFixture schedule;
    GroupedTableView view;
};

} // namespace

void TestGroupedGrid::gridOpensAndClosesGroups_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("open/close button") << QStringLiteral("button");
    QTest::newRow("Left and Right keys") << QStringLiteral("keys");
    QTest::newRow("double click") << QStringLiteral("double click");
}

void TestGroupedGrid::gridOpensAndClosesGroups()
{
    QFETCH(QString, how);
    GridFixture g;
    GroupedTableModel &model = g.schedule.model;
    const QModelIndex group = model.groupIndex(0);
    // The button lies in the indentation at the row's left edge, so it is clicked at half the
    // indentation. For keys, a click first makes the group row current, then Right opens it or
    // Left closes it. A double click toggles, so the same call both closes and opens.
    auto toggle = [&](bool open) {
        if (how == QStringLiteral("button")) {
            // The button is drawn at the row's left edge.
            QTest::mouseClick(g.view.viewport(), Qt::LeftButton, {},
                              QPoint(g.view.indentation() / 2, g.groupRowCenter(0).y()));
        } else if (how == QStringLiteral("keys")) {
            QTest::mouseClick(g.view.viewport(), Qt::LeftButton, {}, g.groupRowCenter(0));
            QTest::keyClick(&g.view, open ? Qt::Key_Right : Qt::Key_Left);
        } else {
            QTest::mouseDClick(g.view.viewport(), Qt::LeftButton, {}, g.groupRowCenter(0));
        }
    };
    // Set up before the first toggle, so it sees every expansionChanged the grid's input causes.
    QSignalSpy changes(&model, &GroupedTableModel::expansionChanged);
    toggle(false);
    // QTRY_VERIFY polls, because the view may apply the change only after further events are
    // processed.
    QTRY_VERIFY(!model.isExpanded(0));
    // Only the group acted on changes. The 2005 group stays open.
    QVERIFY(model.isExpanded(1));
    QVERIFY(!g.view.isExpanded(group));
    QCOMPARE(g.schedule.shownRows(), (QStringList{kYear2004, kYear2005} + payMonths(2005, 1, 12)));
    QVERIFY(changes.count() >= 1);
    toggle(true);
    QTRY_VERIFY(model.isExpanded(0));
    QVERIFY(g.view.isExpanded(group));
}

void TestGroupedGrid::gridFollowsTheModelsExpansion()
{
    GridFixture g;
    GroupedTableModel &model = g.schedule.model;
    // Changes made on the model alone must reach the grid's expanded state.
    model.setExpanded(1, false);
    QVERIFY(!g.view.isExpanded(model.groupIndex(1)));
    model.expandAll();
    QVERIFY(g.view.isExpanded(model.groupIndex(0)));
    QVERIFY(g.view.isExpanded(model.groupIndex(1)));
    // Rows read again keep their groups open in the grid.
    g.schedule.query.requery();
    QVERIFY(g.view.isExpanded(model.groupIndex(0)));
    QVERIFY(g.view.isExpanded(model.groupIndex(1)));

    // The footer line sits right under the rows, as wide as they are.
    const QWidget *footer = g.view.footerWidget();
    QVERIFY(footer && footer->isVisible());
    const QRect rows = g.view.viewport()->geometry();
    // QRect's bottom is inclusive, so the footer's top is one past the viewport's bottom row. It
    // must start at the same left edge, be as wide, and end inside the view.
    QCOMPARE(footer->geometry().top(), rows.bottom() + 1);
    QCOMPARE(footer->geometry().left(), rows.left());
    QCOMPARE(footer->width(), rows.width());
    QVERIFY(footer->height() > 0);
    QVERIFY(footer->geometry().bottom() < g.view.height());
}

void TestGroupedGrid::gridColumnsFillTheWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<bool>("fits");
    // The visible columns' designed widths total 80 + 90 + 90 + 80 + 100 = 440, and their minimum
    // widths 60 + 70 + 70 + 60 + 80 = 340. At 460 pixels the columns still fill the width. At 200,
    // below 340, they keep their minimum widths and run past the viewport. At 120 pixels tall a
    // vertical scroll bar takes part of the width, and the columns must still fill what is left.
    QTest::newRow("wide") << QSize(700, 420) << false << true;
    QTest::newRow("just wider than designed") << QSize(460, 420) << false << true;
    QTest::newRow("short, with a vertical scroll bar") << QSize(600, 120) << true << true;
    QTest::newRow("narrower than the minimum widths") << QSize(200, 420) << false << false;
}

void TestGroupedGrid::gridColumnsFillTheWidth()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    QFETCH(bool, fits);
    // Built at 400 pixels and then resized, so the columns must follow a resize and not only the
    // first layout.
    GridFixture g(400);
    g.view.resize(size);
    // Layout follows the resize events, so the scroll bar state is polled.
    QTRY_COMPARE(g.view.verticalScrollBar()->isVisible(), scrolls);
    const GroupedTableModel &model = g.schedule.model;
    const QHeaderView *header = g.view.header();
    auto shownWidth = [&] {
        int total = 0;
        // Adds up the section sizes of columns the view does not hide.
        for (int c = 0; c < model.columnCountTotal(); ++c)
            total += g.view.isColumnHidden(c) ? 0 : header->sectionSize(c);
        return total;
    };
    if (fits)
        QTRY_COMPARE(shownWidth(), g.view.viewport()->width());
    else
        QVERIFY(shownWidth() > g.view.viewport()->width());
    for (int c = 0; c < model.columnCountTotal(); ++c) {
        // Hidden columns follow the model's visible flags, so Year and PrincipalLeft are hidden.
        QCOMPARE(g.view.isColumnHidden(c), !model.column(c).visible);
        if (model.column(c).visible)
            QVERIFY2(header->sectionSize(c) >= model.column(c).minWidth, qPrintable(model.column(c).name));
    }
}

// -------------------------------------------------------- the year spin edit

namespace {

// Steps the edit: a key by its name, "up button" / "down button" or
// "wheel up" / "wheel down".
void stepEdit(platform::DBSpinEdit &edit, const QString &how)
{
    if (how.startsWith(QStringLiteral("wheel"))) {
        // 120 is one wheel notch in angleDelta units. Up gives +120, down -120.
        const int delta = how.endsWith(QStringLiteral("up")) ? 120 : -120;
        const QPointF at = QPointF(edit.rect().center());
        // The event carries an angle delta only, with a zero pixel delta, and is sent straight to
        // the edit at its centre.
        QWheelEvent wheel(at, edit.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&edit, &wheel);
        return;
    }
    if (how.endsWith(QStringLiteral("button"))) {
        // The spin buttons stand one above the other at the right end.
        const int y = how.startsWith(QStringLiteral("up")) ? edit.height() / 4 : edit.height() * 3 / 4;
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 4, y));
        return;
    }
    // Maps step names to keys. An unknown name gets the default value 0 from value().
    static const QHash<QString, Qt::Key> keys{{QStringLiteral("Up"), Qt::Key_Up},
                                              {QStringLiteral("Down"), Qt::Key_Down},
                                              {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                              {QStringLiteral("PageDown"), Qt::Key_PageDown},
                                              {QStringLiteral("1"), Qt::Key_1},
                                              {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                              {QStringLiteral("Delete"), Qt::Key_Delete}};
    // Sent to the edit, which holds focus from SpinFixture.
    QTest::keyClick(&edit, keys.value(how), {});
}

struct SpinFixture : MortgageFixture
{
    // The start month is fixed at 1. The edit is bound to StartYear before open, and takes focus
    // last so key clicks reach it.
    explicit SpinFixture(int startYear) : MortgageFixture(startYear, 1)
    {
        edit = new platform::DBSpinEdit(&window);
        edit->setDataField(QStringLiteral("StartYear"));
        edit->setDataSource(&mortgageSource);
        open();
        edit->setFocus();
    }
    platform::DBSpinEdit *edit = nullptr;
};

} // namespace

void TestGroupedGrid::spinEditSteps_data()
{
    QTest::addColumn<int>("start"); // 0: empty
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    // Steps are 1 for Up and Down and 10 for PageUp and PageDown, clamped to 1900..2100. From an
    // empty year the rows expect the result of stepping from 2004: Down gives 2003 and PageUp
    // 2014. Even a clamped step that leaves 2100 as it was puts the record into Edit.
    QTest::newRow("Up") << 2004 << QStringLiteral("Up") << 2005;
    QTest::newRow("Down") << 2004 << QStringLiteral("Down") << 2003;
    QTest::newRow("PageUp clamped to the maximum") << 2095 << QStringLiteral("PageUp") << 2100;
    QTest::newRow("PageDown clamped to the minimum") << 1905 << QStringLiteral("PageDown") << 1900;
    QTest::newRow("PageUp by ten") << 2004 << QStringLiteral("PageUp") << 2014;
    QTest::newRow("Up at the maximum stays") << 2100 << QStringLiteral("Up") << 2100;
    QTest::newRow("Down from empty") << 0 << QStringLiteral("Down") << 2003;
    QTest::newRow("PageUp from empty") << 0 << QStringLiteral("PageUp") << 2014;
    QTest::newRow("up button") << 2004 << QStringLiteral("up button") << 2005;
    QTest::newRow("down button") << 2004 << QStringLiteral("down button") << 2003;
    QTest::newRow("wheel up") << 2004 << QStringLiteral("wheel up") << 2005;
    QTest::newRow("wheel down") << 2004 << QStringLiteral("wheel down") << 2003;
}

void TestGroupedGrid::spinEditSteps()
{
    QFETCH(int, start);
    QFETCH(QString, how);
    QFETCH(int, expected);
    SpinFixture f(start);
    // An empty year shows as empty text, not as 0.
    QCOMPARE(f.edit->text(), start ? QString::number(start) : QString());
    stepEdit(*f.edit, how);
    // The stored year is compared as a qint64 QVariant.
    QCOMPARE(f.stored("StartYear"), QVariant(qint64(expected)));
    // A step puts the record into editing without posting it.
    QCOMPARE(f.mortgage.state(), Query::State::Edit);
    QCOMPARE(f.edit->text(), QString::number(expected));
    // Any message sent to the error sink fails the row and is printed with it.
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

void TestGroupedGrid::spinEditRefuses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("readOnly");
    // Typing, Backspace and Delete must change nothing. In read-only mode, keys and the wheel must
    // not step either.
    QTest::newRow("typed digit") << QStringLiteral("1") << false;
    QTest::newRow("Backspace") << QStringLiteral("Backspace") << false;
    QTest::newRow("Delete") << QStringLiteral("Delete") << false;
    QTest::newRow("Up while read-only") << QStringLiteral("Up") << true;
    QTest::newRow("wheel while read-only") << QStringLiteral("wheel down") << true;
}

void TestGroupedGrid::spinEditRefuses()
{
    QFETCH(QString, how);
    QFETCH(bool, readOnly);
    SpinFixture f(2004);
    f.edit->setReadOnly(readOnly);
    stepEdit(*f.edit, how);
    QCOMPARE(f.stored("StartYear"), QVariant(qint64(2004)));
    // Browse means the record never entered editing.
    QCOMPARE(f.mortgage.state(), Query::State::Browse);
    QCOMPARE(f.edit->text(), QStringLiteral("2004"));
}

// ------------------------------------------------------ the month lookup box

namespace {

struct ComboFixture : MortgageFixture
{
    // The start year is fixed at 2004, and the given month fills StartMonth.
    explicit ComboFixture(int startMonth) : MortgageFixture(2004, startMonth)
    {
        box = new platform::DBLookupCombo(&window);
        box->setDataField(QStringLiteral("StartMonth"));
        // The box stores the chosen list row's MonthID in StartMonth and shows that row's
        // MonthName.
        box->setKeyField(QStringLiteral("MonthID"));
        box->setListField(QStringLiteral("MonthName"));
        box->setListSource(&monthSource);
        box->setDataSource(&mortgageSource);
        // Opened only after both sources are bound.
        open();
        box->setFocus();
    }
    platform::DBLookupCombo *box = nullptr;
};

} // namespace

void TestGroupedGrid::lookupComboShowsTheColumn_data()
{
    QTest::addColumn<int>("month"); // 0: empty
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Key 3 sits at index 2, since the list is ordered by MonthID. A key with no list row, or an
    // empty column, gives index -1 and empty text.
    QTest::newRow("March") << 3 << 2 << QStringLiteral("Mar");
    QTest::newRow("December") << 12 << 11 << QStringLiteral("Dec");
    QTest::newRow("key not in the list") << 13 << -1 << QString();
    QTest::newRow("empty column") << 0 << -1 << QString();
}

void TestGroupedGrid::lookupComboShowsTheColumn()
{
    QFETCH(int, month);
    QFETCH(int, index);
    QFETCH(QString, text);
    ComboFixture f(month);
    // The list always holds the twelve months, whatever the field holds.
    QCOMPARE(f.box->count(), 12);
    QCOMPARE(f.box->currentIndex(), index);
    QCOMPARE(f.box->currentText(), text);
}

void TestGroupedGrid::lookupComboWritesTheChosenKey_data()
{
    QTest::addColumn<int>("month"); // 0: empty
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("expected"); // 0: unchanged, record not edited
    // From March, Down gives 4 and Up gives 2. End gives 12. Typing "D" selects the first name
    // starting with D, December (12). From an empty column, Down takes the first item, 1. Up at
    // January, and any key while read-only, leave the field unchanged (expected 0).
    QTest::newRow("Down") << 3 << QStringLiteral("Down") << false << 4;
    QTest::newRow("Up") << 3 << QStringLiteral("Up") << false << 2;
    QTest::newRow("End") << 3 << QStringLiteral("End") << false << 12;
    QTest::newRow("typed first letter") << 3 << QStringLiteral("D") << false << 12;
    QTest::newRow("Down from an empty column") << 0 << QStringLiteral("Down") << false << 1;
    QTest::newRow("Up at the first item") << 1 << QStringLiteral("Up") << false << 0;
    QTest::newRow("read-only") << 3 << QStringLiteral("Down") << true << 0;
}

void TestGroupedGrid::lookupComboWritesTheChosenKey()
{
    QFETCH(int, month);
    QFETCH(QString, keys);
    QFETCH(bool, readOnly);
    QFETCH(int, expected);
    ComboFixture f(month);
    f.box->setReadOnly(readOnly);
    const QVariant before = f.stored("StartMonth");
    static const QHash<QString, Qt::Key> named{{QStringLiteral("Down"), Qt::Key_Down},
                                               {QStringLiteral("Up"), Qt::Key_Up},
                                               {QStringLiteral("End"), Qt::Key_End}};
    // Named keys are sent as single key clicks. Any other text is typed character by character.
    if (named.contains(keys))
        QTest::keyClick(f.box, named.value(keys));
    else
        QTest::keyClicks(f.box, keys);
    // When no change is expected, the record must keep its value and stay in Browse.
    if (expected == 0) {
        QCOMPARE(f.stored("StartMonth"), before);
        QCOMPARE(f.mortgage.state(), Query::State::Browse);
        return;
    }
    QCOMPARE(f.stored("StartMonth"), QVariant(qint64(expected)));
    QCOMPARE(f.mortgage.state(), Query::State::Edit);
    // With MonthIDs in list order, the chosen key sits at index key - 1.
    QCOMPARE(f.box->currentIndex(), expected - 1);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

// Creates the application and runs each private slot in turn. The class is declared with Q_OBJECT
// in this .cpp, so the generated moc file is included after it.
QTEST_MAIN(TestGroupedGrid)
#include "test_groupedgrid.moc"
