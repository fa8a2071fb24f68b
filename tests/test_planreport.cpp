// The plan as a person reads it, with no widget: the stored events turned
// into the engine's months, the shown rows grouped by calendar year, the CSV
// read back and added up, the event texts.

#include "CsvReader.h"
#include "PlanReport.h"

#include <QList>
#include <QTest>

Q_DECLARE_METATYPE(calvora::store::StoredPlanEvent)

using namespace calvora;
using calvora::report::PlanShownRow;
using calvora::store::PlanMonth;
using calvora::store::StoredPlan;
using calvora::store::StoredPlanEvent;

namespace {

// Strips the dot and multiplies by 100, so the text must carry exactly two decimals and no
// thousands separators. For example, "50.00" becomes 5000 and then 500000, which is 50.0000 in
// ten-thousandths. A text such as "50" would become 5000, which is only 0.50.
Currency money(const char *text) { return Currency::fromRaw(QByteArray(text).replace('.', "").toLongLong() * 100); }

// 300,000.00 at 6.5 % over 360 months from March 2027 (so that calendar
// years and plan years differ), 50.00 prepaid each month.
ScheduleInputs mortgage()
{
    ScheduleInputs inputs;
    inputs.loanAmount = money("300000.00");
    inputs.interestRate = 6.5;
    // 360 months from March 2027 means the last scheduled month is February 2057.
    inputs.termInMonth = 360;
    inputs.startYear = 2027;
    inputs.startMonth = 3;
    inputs.prepayment = money("50.00");
    return inputs;
}

// Builds a monthly extra from its first month. An empty `to` is an extra with no end, which
// PlanInputsOf turns into PlanToTheEnd.
StoredPlanEvent monthly(const char *amount, PlanMonth from, std::optional<PlanMonth> to)
{
    StoredPlanEvent event;
    event.kind = StoredPlanEvent::Kind::Monthly;
    event.amount = money(amount);
    event.from = from;
    event.to = to;
    return event;
}
// Only the fields a yearly extra uses are set; the rest keep StoredPlanEvent's defaults. The same
// holds for the three builders around it.
StoredPlanEvent yearly(const char *amount, int calendarMonth, int fromYear, std::optional<int> toYear)
{
    StoredPlanEvent event;
    event.kind = StoredPlanEvent::Kind::Yearly;
    event.amount = money(amount);
    event.calendarMonth = calendarMonth;
    event.fromYear = fromYear;
    event.toYear = toYear;
    return event;
}
// A one-off extra in a single month; `effect` chooses between a shorter term (Shorten) and a lower
// payment (Recast).
StoredPlanEvent once(const char *amount, PlanMonth at, StoredPlanEvent::Effect effect)
{
    StoredPlanEvent event;
    event.kind = StoredPlanEvent::Kind::Once;
    event.amount = money(amount);
    event.at = at;
    event.effect = effect;
    return event;
}
// A rate change from month `at`; `mode` chooses between a new payment (Repay) and keeping the
// payment (Keep).
StoredPlanEvent rate(double percent, PlanMonth at, StoredPlanEvent::Mode mode)
{
    StoredPlanEvent event;
    event.kind = StoredPlanEvent::Kind::Rate;
    event.rate = percent;
    event.at = at;
    event.mode = mode;
    return event;
}

// One event of each kind, a foreign one between them, and one that falls
// after the payoff.
StoredPlan everyKind()
{
    StoredPlan plan;
    // The 2099 extra starts long after the loan ends, so the engine cannot apply it.
    plan.events = {monthly("200.00", {2028, 1}, PlanMonth{2030, 12}),
                   yearly("1000.00", 12, 2027, 2040),
                   once("30000.00", {2030, 6}, StoredPlanEvent::Effect::Recast),
                   rate(7.5, {2029, 1}, StoredPlanEvent::Mode::Keep),
                   monthly("10.00", {2099, 1}, std::nullopt)};
    // An event with any foreignValues does not fit, so PlanInputsOf drops it.
    StoredPlanEvent foreign = monthly("0.00", {2028, 1}, std::nullopt);
    foreign.foreignValues << QStringLiteral("tblPlanEvent.Amount of event 2: 'lots'");
    // Inserted at list position 1, so the list reads: monthly 0, foreign 1, yearly 2, once 3, rate
    // 4, monthly 2099 at 5.
    plan.events.insert(plan.events.begin() + 1, foreign);
    plan.target = PlanMonth{2045, 12};
    return plan;
}

} // namespace

// Each private slot runs as one test function, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestPlanReport : public QObject
{
    Q_OBJECT

private slots:
    void storedEventsBecomePlanMonths()
    {
        std::vector<int> listIndex;
        const StoredPlan plan = everyKind();
        // listIndex gets, for each computed event, its position in plan.events, so results can
        // name events as the person listed them.
        const PlanInputs inputs = report::PlanInputsOf(mortgage(), plan, &listIndex);
        // The foreign event is left out; the others keep their order.
        QCOMPARE(inputs.events.size(), std::size_t(5));
        // Position 1, the foreign event, is the only one missing.
        QCOMPARE(listIndex, (std::vector<int>{0, 2, 3, 4, 5}));
        QCOMPARE(inputs.prepayment, money("50.00"));
        // Jan 2028 is the 11th month of a plan starting in March 2027.
        QCOMPARE(inputs.events[0].month, 11);
        // March 2027 is month 1 and March 2030 is month 37, so December 2030 is month 46.
        QCOMPARE(inputs.events[0].lastMonth, 46);
        QCOMPARE(inputs.events[1].firstYear, 2027);
        QCOMPARE(inputs.events[1].calendarMonth, 12);
        // June 2030 is three months past month 37.
        QCOMPARE(inputs.events[2].month, 40);
        QCOMPARE(inputs.events[2].effect, PlanEffect::Recast);
        QCOMPARE(inputs.events[3].mode, PlanRateMode::Keep);
        // The 2099 extra had no last month.
        QCOMPARE(inputs.events[4].lastMonth, PlanToTheEnd);
        // The target of December 2045 is 18 years and 9 months past month 1, so it becomes month
        // 226.
        QCOMPARE(report::PlanTargetOf(inputs, plan), std::optional<std::int32_t>(226));

        // The event after the payoff is named by its place in the person's
        // list, not among the computed ones.
        const report::PlanReport made =
            report::MakePlanReport(inputs, report::PlanTargetOf(inputs, plan), listIndex);
        // notApplied counts among the computed events: index 4 is the 2099 extra.
        QCOMPARE(made.result.notApplied, (std::vector<std::int32_t>{4}));
        bool named = false;
        // named ends up reflecting only the last "Not applied" line. The text must use
        // listIndex[4] = 5, shown 1-based as 6.
        for (const report::PlanResultLine &line : report::PlanResultLines(made, RegionalSettings::usEnglish()))
            if (line.caption == QStringLiteral("Not applied"))
                named = line.plan.startsWith(QStringLiteral("event 6 of the list"));
        QVERIFY(named);
    }

    void rowsGroupByCalendarYear()
    {
        std::vector<int> listIndex;
        const StoredPlan plan = everyKind();
        const PlanInputs inputs = report::PlanInputsOf(mortgage(), plan, &listIndex);
        // No target month, so the report runs the plain schedule with its events.
        const report::PlanReport made = report::MakePlanReport(inputs, std::nullopt, listIndex);
        const std::vector<PlanShownRow> rows = report::PlanShownRows(made);
        // Every month once, in order, under the group of its calendar year,
        // each group closed by its total, the plan's total last.
        int months = 0;
        // group holds the index in made.years of the Year row last seen; -1 makes the first Year
        // row index 0.
        int group = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const PlanShownRow &row = rows[i];
            switch (row.kind) {
            case PlanShownRow::Kind::Year:
                // Year rows carry an index into made.years, not the calendar year, and the indexes
                // must follow on one by one.
                QCOMPARE(row.year, group + 1);
                group = row.year;
                break;
            case PlanShownRow::Kind::Month:
                // Month rows carry the 0-based index into made.result.rows, and each must follow
                // the one before.
                QCOMPARE(row.month, months++);
                // The month's pay date must fall in the calendar year of the group it is shown
                // under.
                QCOMPARE(decodeDate(made.result.rows[std::size_t(row.month)].payDate).year,
                         made.years[std::size_t(group)].year);
                break;
            case PlanShownRow::Kind::YearTotal: QCOMPARE(row.year, group); break;
            // The plan's Total row must be the last row.
            case PlanShownRow::Kind::Total: QCOMPARE(i, rows.size() - 1); break;
            }
        }
        QCOMPARE(months, made.result.months);
        // Every year in made.years got a group.
        QCOMPARE(group + 1, int(made.years.size()));
        // The first calendar year has March to December.
        QCOMPARE(rows[0].kind, PlanShownRow::Kind::Year);
        // Row 0 is the 2027 header, rows 1 to 10 are March to December, and row 11 closes the
        // year.
        QCOMPARE(rows[11].kind, PlanShownRow::Kind::YearTotal);
        const RegionalSettings us = RegionalSettings::usEnglish();
        // The header cell of the year shows the year and that year's interest in dollars.
        QVERIFY(report::PlanCellText(made, rows[0], report::PlanColumn::Month, us).startsWith(QStringLiteral("2027: interest $")));
        QCOMPARE(report::PlanCellText(made, rows[1], report::PlanColumn::Month, us), QStringLiteral("Mar 2027"));
        QCOMPARE(report::PlanCellText(made, rows[1], report::PlanColumn::Rate, us), QStringLiteral("6.5 %"));
    }

    void csvAddsUpToThePlan_data()
    {
        QTest::addColumn<bool>("withEvents");
        QTest::newRow("mortgage alone") << false;
        QTest::newRow("every kind of event") << true;
    }
    void csvAddsUpToThePlan()
    {
        QFETCH(bool, withEvents);
        // The listIndex argument is left out here, since the CSV names no events.
        const PlanInputs inputs = report::PlanInputsOf(mortgage(), withEvents ? everyKind() : StoredPlan());
        const report::PlanReport made = report::MakePlanReport(inputs, std::nullopt);
        const QByteArray csv = report::PlanCsv(made, RegionalSettings::usEnglish());
        // The file starts with the UTF-8 byte order mark, then the header line ending in CRLF. The
        // first column, Row, holds the kind of row.
        QVERIFY(csv.startsWith("\xEF\xBB\xBFRow,Month,Rate,Payment,Interest,Principal,Extra,Paid,Balance,"
                               "Negative amortization\r\n"));
        QList<QStringList> lines = readCsv(csv);
        QVERIFY(!lines.isEmpty());
        // Drops the header so that only data rows are counted.
        lines.removeFirst();
        // Sums of the month rows, and of the year totals, in ten-thousandths.
        qint64 monthSums[4] = {}, yearSums[4] = {};
        int monthRows = 0;
        QByteArray lastBalance;
        for (const QStringList &f : lines) {
            QCOMPARE(f.size(), 10);
            // Drops the dot, so a figure written with four decimals such as "12.3456" reads as
            // 123456 ten-thousandths.
            auto raw = [](const QString &figure) {
                return Currency::fromRaw(QString(figure).remove(QLatin1Char('.')).toLongLong()).raw();
            };
            // "month" rows are the schedule's months; group headers and totals carry their own
            // kind.
            if (f[0] == QStringLiteral("month")) {
                ++monthRows;
                for (int c = 0; c < 4; ++c)
                    monthSums[c] += raw(f[4 + c]);
                // Paid is interest + principal + extra on every row.
                QCOMPARE(raw(f[7]), raw(f[4]) + raw(f[5]) + raw(f[6]));
                // Negative amortization is written as a plain yes or no.
                QVERIFY(f[9] == QStringLiteral("no") || f[9] == QStringLiteral("yes"));
                // Kept from the last month row, which holds the closing balance.
                lastBalance = f[8].toLatin1();
            } else if (f[0] == QStringLiteral("year total")) {
                for (int c = 0; c < 4; ++c)
                    yearSums[c] += raw(f[4 + c]);
            } else if (f[0] == QStringLiteral("total")) {
                const Currency totals[] = {made.result.totalInterest, made.result.totalPrincipal,
                                           made.result.totalExtra, made.result.totalPaid};
                for (int c = 0; c < 4; ++c) {
                    // The Total row, the sum of the month rows and the sum of the year totals must
                    // all equal the result's totals.
                    QCOMPARE(raw(f[4 + c]), totals[c].raw());
                    QCOMPARE(monthSums[c], totals[c].raw());
                    QCOMPARE(yearSums[c], totals[c].raw());
                }
            } else {
                // Any other row must be a group header, which adds nothing to the sums.
                QCOMPARE(f[0], QStringLiteral("group"));
            }
        }
        QCOMPARE(monthRows, made.result.months);
        // The closing balance is written with four decimals and must be exactly zero.
        QCOMPARE(lastBalance, QByteArray("0.0000"));
        // The principal and the extra pay the loan exactly.
        QCOMPARE(made.result.totalPrincipal + made.result.totalExtra, inputs.loanAmount);
    }

    void eventTexts_data()
    {
        // Usable as a data column only because StoredPlanEvent is declared as a metatype at the
        // top of the file.
        QTest::addColumn<StoredPlanEvent>("event");
        QTest::addColumn<QString>("text");
        // In US English the texts use $, comma thousands separators and three-letter month names.
        QTest::newRow("monthly, to a month") << monthly("200.00", {2028, 1}, PlanMonth{2030, 12})
                                             << QStringLiteral("Monthly extra $200.00, Jan 2028 to Dec 2030");
        QTest::newRow("monthly, to the end")
            << monthly("200.00", {2028, 1}, std::nullopt) << QStringLiteral("Monthly extra $200.00, Jan 2028 to the end");
        QTest::newRow("yearly") << yearly("1000.00", 12, 2027, 2040)
                                << QStringLiteral("Yearly extra $1,000.00 each Dec, 2027 to 2040");
        QTest::newRow("lump sum, recast") << once("30000.00", {2030, 6}, StoredPlanEvent::Effect::Recast)
                                          << QStringLiteral("Lump sum $30,000.00 in Jun 2030, then a lower payment");
        // A recast lump sum reads "a lower payment"; a shortening one reads "a shorter term".
        QTest::newRow("lump sum, shorter") << once("5.00", {2030, 6}, StoredPlanEvent::Effect::Shorten)
                                           << QStringLiteral("Lump sum $5.00 in Jun 2030, then a shorter term");
        QTest::newRow("rate, kept") << rate(7.5, {2029, 1}, StoredPlanEvent::Mode::Keep)
                                    << QStringLiteral("Rate 7.5 % from Jan 2029, payment kept");
        // A lump sum with a foreign value shows that value in place of its amount and says it is
        // left out.
        StoredPlanEvent foreign = once("0.00", {2030, 6}, StoredPlanEvent::Effect::Shorten);
        foreign.foreignValues << QStringLiteral("Amount 'lots'");
        QTest::newRow("foreign") << foreign
                                 << QStringLiteral("Lump sum that cannot be read (Amount 'lots'); it is left out of the plan");
    }
    void eventTexts()
    {
        QFETCH(StoredPlanEvent, event);
        QFETCH(QString, text);
        QCOMPARE(report::PlanEventText(event, RegionalSettings::usEnglish()), text);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestPlanReport)
#include "test_planreport.moc"
