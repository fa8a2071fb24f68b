// The printed schedule's pages, without a printer or a window: the rows of a
// schedule view as shown, in runs kept together (a year with its months and
// footer, a closed year's group row alone, a month alone without grouping),
// and those runs laid out on pages of a given height.

#include "GroupedTableModel.h"
#include "PrintLayout.h"
#include "RegionalSettings.h"
#include "Schedule.h"
#include "ScratchSchedule.h"

#include <QTest>

using namespace calvora;
using report::PrintedPage;
using report::PrintedRow;
using RowKind = views::GroupedTableModel::RowKind;
using Blocks = std::vector<std::vector<PrintedRow>>;

namespace {

// Runs of rows from short descriptions: "year N" a group row, N months and
// the group footer; "closed" a group row alone; "month" one month.
Blocks blocksFrom(const QStringList &descriptions)
{
    Blocks blocks;
    int group = 0;
    int record = 0;
    for (const QString &description : descriptions) {
        if (description == QStringLiteral("month")) {
            blocks.push_back({{RowKind::Data, record++}});
            continue;
        }
        std::vector<PrintedRow> block{{RowKind::Group, group}};
        if (description.startsWith(QStringLiteral("year "))) {
            for (int m = 0; m < description.mid(5).toInt(); ++m)
                block.push_back({RowKind::Data, record++});
            block.push_back({RowKind::GroupFooter, group});
        }
        blocks.push_back(std::move(block));
        ++group;
    }
    return blocks;
}

// Pages as text: "G0" a group row, "G0~" one repeated as continued, a run
// of months as their count, "F0" a group footer, "T" the totals; pages
// apart by " | ".
QString pagesText(const std::vector<PrintedPage> &pages)
{
    QStringList texts;
    for (const PrintedPage &page : pages) {
        QStringList items;
        int months = 0;
        auto endMonths = [&] {
            if (months > 0)
                items << QString::number(months);
            months = 0;
        };
        for (const PrintedRow &row : page.rows) {
            if (row.kind == RowKind::Data) {
                ++months;
                continue;
            }
            endMonths();
            items << (row.kind == RowKind::Group ? QStringLiteral("G") : QStringLiteral("F")) +
                         QString::number(row.index) + (row.continued ? QStringLiteral("~") : QString());
        }
        endMonths();
        if (page.totals)
            items << QStringLiteral("T");
        texts << items.join(QLatin1Char(' '));
    }
    return texts.join(QStringLiteral(" | "));
}

// The worked example's schedule, 360 months from January 2004, read through
// the views of a file of its own.
ScheduleInputs workedExample()
{
    ScheduleInputs inputs;
    inputs.loanAmount = Currency::fromAmount(100000);
    inputs.monthlyPayment = Currency::fromRaw(5995505);
    inputs.prepayment = Currency::fromAmount(100);
    inputs.interestRate = 6;
    inputs.startYear = 2004;
    inputs.startMonth = 1;
    inputs.termInMonth = 360;
    return inputs;
}

} // namespace

class TestPagination : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void yearsAreBlocksOfTheShownRows();
    void closedYearIsItsGroupRowAlone();
    void withoutGroupingEveryMonthStandsAlone();
};

void TestPagination::pages_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<int>("firstRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<QString>("expected");
    const QString year2 = QStringLiteral("year 2");
    QTest::newRow("years that fill the first page, the totals on the next")
        << QStringList{year2, year2} << 8 << 10 << true << QStringLiteral("G0 2 F0 G1 2 F1 | T");
    QTest::newRow("a year that does not fit what is left begins the next page")
        << QStringList{year2, QStringLiteral("year 5")} << 8 << 10 << true
        << QStringLiteral("G0 2 F0 | G1 5 F1 T");
    QTest::newRow("a year taller than a page repeats its group row")
        << QStringList{QStringLiteral("year 12")} << 6 << 6 << false
        << QStringLiteral("G0 5 | G0~ 5 | G0~ 2 F0");
    QTest::newRow("the year's last month stays with its footer")
        << QStringList{QStringLiteral("year 10")} << 6 << 6 << false
        << QStringLiteral("G0 5 | G0~ 4 | G0~ 1 F0");
    QTest::newRow("a tall year starts a new page when one row is left")
        << QStringList{year2, QStringLiteral("year 12")} << 5 << 6 << false
        << QStringLiteral("G0 2 F0 | G1 5 | G1~ 5 | G1~ 2 F1");
    QTest::newRow("a closed year takes one row") << QStringList{year2, QStringLiteral("closed"), year2} << 10
                                                 << 10 << true << QStringLiteral("G0 2 F0 G1 G2 2 F2 T");
    QTest::newRow("months alone fill every row")
        << QStringList(7, QStringLiteral("month")) << 3 << 4 << true << QStringLiteral("3 | 4 | T");
    QTest::newRow("a first page without room for a row")
        << QStringList{year2} << 0 << 6 << true << QStringLiteral(" | G0 2 F0 T");
}

void TestPagination::pages()
{
    QFETCH(QStringList, blocks);
    QFETCH(int, firstRows);
    QFETCH(int, rows);
    QFETCH(bool, totals);
    QFETCH(QString, expected);
    QCOMPARE(pagesText(report::PaginateSchedule(blocksFrom(blocks), firstRows, rows, totals)), expected);
}

void TestPagination::yearsAreBlocksOfTheShownRows()
{
    report::ScratchSchedule schedule(workedExample(), RegionalSettings::usEnglish());
    const views::GroupedTableModel &view = schedule.paymentView();
    const Blocks blocks = report::PrintedBlocksOf(view);
    QCOMPARE(blocks.size(), std::size_t(30));
    std::size_t month = 0;
    for (std::size_t year = 0; year < blocks.size(); ++year) {
        const std::vector<PrintedRow> &block = blocks[year];
        QCOMPARE(block.size(), std::size_t(1 + 12 + 1));
        QCOMPARE(block.front().kind, RowKind::Group);
        QCOMPARE(block.front().index, int(year));
        QCOMPARE(block.back().kind, RowKind::GroupFooter);
        QCOMPARE(block.back().index, int(year));
        // The months in the view's order, every other one shaded from each
        // year's first.
        for (std::size_t m = 1; m + 1 < block.size(); ++m) {
            QCOMPARE(block[m].kind, RowKind::Data);
            QCOMPARE(block[m].index, view.sortedRecords()[month++]);
            QCOMPARE(block[m].shaded, m % 2 == 0);
        }
    }
    QCOMPARE(month, std::size_t(360));
}

void TestPagination::closedYearIsItsGroupRowAlone()
{
    report::ScratchSchedule schedule(workedExample(), RegionalSettings::usEnglish());
    views::GroupedTableModel &view = schedule.prepaymentView();
    view.setExpanded(1, false);
    const Blocks blocks = report::PrintedBlocksOf(view);
    QCOMPARE(blocks.size(), std::size_t(30));
    QCOMPARE(blocks[0].size(), std::size_t(14));
    QCOMPARE(blocks[1].size(), std::size_t(1));
    QCOMPARE(blocks[1].front().kind, RowKind::Group);
    QCOMPARE(blocks[1].front().index, 1);
    QCOMPARE(blocks[2].size(), std::size_t(14));
}

void TestPagination::withoutGroupingEveryMonthStandsAlone()
{
    report::ScratchSchedule schedule(workedExample(), RegionalSettings::usEnglish());
    views::GroupedTableModel &view = schedule.paymentView();
    view.groupBy(-1);
    const Blocks blocks = report::PrintedBlocksOf(view);
    QCOMPARE(blocks.size(), std::size_t(360));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        QCOMPARE(blocks[i].size(), std::size_t(1));
        QCOMPARE(blocks[i].front().kind, RowKind::Data);
        QCOMPARE(blocks[i].front().index, view.sortedRecords()[i]);
        QCOMPARE(blocks[i].front().shaded, i % 2 == 1);
    }
}

QTEST_GUILESS_MAIN(TestPagination)
#include "test_pagination.moc"
