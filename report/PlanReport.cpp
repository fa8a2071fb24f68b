/*
 * Turns a mortgage's stored plan events into calculation inputs, runs the plan, and presents the
 * result as on-screen cells, result lines, printable HTML, chart series and CSV. PlanInputsOf
 * converts the stored events, skipping unreadable ones, and can record where each kept event sat
 * in the stored list. MakePlanReport computes the plan, its calendar-year statement and an
 * optional pay-off-by target, and keeps that position map. PlanShownRows fixes one row order of
 * year headings, months, year totals and a grand total. PlanCellText, PlanPrintHtml and PlanCsv
 * all walk that order, and figureOf supplies every money figure for it.
 */
#include "PlanReport.h"

#include "CsvWriter.h"
#include "DateTime.h"
#include "Format.h"
#include "QtText.h"
#include "ScheduleBasis.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace calvora::report {

namespace {

QString money(Currency amount, const RegionalSettings &settings) { return qt(formatMoney(amount, settings)); }

// Whole counts such as months are formatted through the regional settings, with a separate section
// for negative values.
QString count(std::int64_t value, const RegionalSettings &settings)
{
    return qt(formatFloat(",0;-,0", static_cast<long double>(value), settings));
}

// The figure of a shown row in a money column; none where it has none.
std::optional<Currency> figureOf(const PlanReport &report, const PlanShownRow &row, PlanColumn column)
{
    // Year heading rows carry no figures. Year totals and the grand total have no Payment figure,
    // so that cell stays empty rather than showing a sum.
    switch (row.kind) {
    case PlanShownRow::Kind::Month: {
        const PlanRow &month = report.result.rows[std::size_t(row.month)];
        switch (column) {
        case PlanColumn::Payment: return month.payment;
        case PlanColumn::Interest: return month.interest;
        case PlanColumn::Principal: return month.principal;
        case PlanColumn::Extra: return month.extra;
        // A month's Paid is summed from its parts, so it includes the extra. For example, interest
        // 400, principal 600 and extra 100 give 1,100.
        case PlanColumn::Paid: return month.interest + month.principal + month.extra;
        case PlanColumn::Balance: return month.balance;
        default: return std::nullopt;
        }
    }
    case PlanShownRow::Kind::YearTotal: {
        const PlanYear &year = report.years[std::size_t(row.year)];
        switch (column) {
        case PlanColumn::Interest: return year.interest;
        case PlanColumn::Principal: return year.principal;
        case PlanColumn::Extra: return year.extra;
        case PlanColumn::Paid: return year.paid;
        case PlanColumn::Balance: return year.balance;
        default: return std::nullopt;
        }
    }
    case PlanShownRow::Kind::Total: {
        const PlanResult &plan = report.result;
        switch (column) {
        case PlanColumn::Interest: return plan.totalInterest;
        case PlanColumn::Principal: return plan.totalPrincipal;
        case PlanColumn::Extra: return plan.totalExtra;
        case PlanColumn::Paid: return plan.totalPaid;
        case PlanColumn::Balance:
            // The grand total's balance is the last month's balance, and there is none when the
            // plan has no rows.
            return plan.rows.empty() ? std::nullopt : std::optional<Currency>(plan.rows.back().balance);
        default: return std::nullopt;
        }
    }
    case PlanShownRow::Kind::Year: break;
    }
    return std::nullopt;
}

} // namespace

// The events in inputs.events follow the stored list in order, minus the unreadable ones. When
// storedIndex is given, it receives each kept event's position in plan.events. For example, stored
// events 0 (unreadable), 1 and 2 give two events and storedIndex {1, 2}.
PlanInputs PlanInputsOf(const ScheduleInputs &mortgage, const store::StoredPlan &plan, std::vector<int> *storedIndex)
{
    PlanInputs inputs;
    inputs.loanAmount = mortgage.loanAmount;
    inputs.interestRate = mortgage.interestRate;
    inputs.termInMonth = mortgage.termInMonth;
    inputs.startYear = mortgage.startYear;
    inputs.startMonth = mortgage.startMonth;
    inputs.prepayment = mortgage.prepayment;
    // Clearing keeps storedIndex aligned one-to-one with inputs.events even when the caller reuses
    // a filled vector.
    if (storedIndex)
        storedIndex->clear();
    using Kind = store::StoredPlanEvent::Kind;
    for (int i = 0; i < int(plan.events.size()); ++i) {
        const store::StoredPlanEvent &stored = plan.events[std::size_t(i)];
        // An unreadable event takes no slot in inputs.events or in storedIndex. PlanEventText
        // reports it as left out.
        if (!stored.fits())
            continue;
        // Stored months are calendar year and month, and PlanMonthOf turns them into plan month
        // numbers from the start date. That is why the start year and month must be copied into
        // inputs before this loop runs.
        auto monthOf = [&inputs](const store::PlanMonth &month) {
            return PlanMonthOf(inputs, month.year, month.month);
        };
        PlanEvent event;
        switch (stored.kind) {
        case Kind::Monthly:
            event = PlanEvent::monthly(stored.amount, monthOf(stored.from),
                                       stored.to ? monthOf(*stored.to) : PlanToTheEnd);
            break;
        case Kind::Yearly:
            // Yearly events keep their calendar month and years as stored; they are not turned
            // into plan month numbers.
            event = PlanEvent::yearly(stored.amount, stored.calendarMonth, stored.fromYear,
                                      stored.toYear ? *stored.toYear : PlanToTheEnd);
            break;
        case Kind::Once:
            event = PlanEvent::once(stored.amount, monthOf(stored.at),
                                    stored.effect == store::StoredPlanEvent::Effect::Recast ? PlanEffect::Recast
                                                                                          : PlanEffect::Shorten);
            break;
        case Kind::Rate:
            event = PlanEvent::rateChange(stored.rate, monthOf(stored.at),
                                          stored.mode == store::StoredPlanEvent::Mode::Keep ? PlanRateMode::Keep
                                                                                          : PlanRateMode::Repay);
            break;
        }
        inputs.events.push_back(event);
        if (storedIndex)
            storedIndex->push_back(i);
    }
    return inputs;
}

// The target is converted against the same start date as the events, so it must be given the
// inputs PlanInputsOf built. It is none when no target is stored.
std::optional<std::int32_t> PlanTargetOf(const PlanInputs &inputs, const store::StoredPlan &plan)
{
    if (!plan.target)
        return std::nullopt;
    return PlanMonthOf(inputs, plan.target->year, plan.target->month);
}

QString PlanEventText(const store::StoredPlanEvent &event, const RegionalSettings &settings)
{
    using Kind = store::StoredPlanEvent::Kind;
    // The table is indexed by the event's Kind value, so its four names must stay in the order of
    // that enum's values.
    static const char *const kinds[] = {"Monthly extra", "Yearly extra", "Lump sum", "Rate change"};
    if (!event.fits())
        return QStringLiteral("%1 that cannot be read (%2); it is left out of the plan")
            .arg(QString::fromLatin1(kinds[int(event.kind)]), event.foreignValues.join(QStringLiteral("; ")));
    auto month = [&settings](const store::PlanMonth &m) {
        return qt(formatDate("mmm yyyy", encodeDate(m.year, m.month, 1), settings));
    };
    switch (event.kind) {
    case Kind::Monthly:
        return QStringLiteral("Monthly extra %1, %2 to %3")
            .arg(money(event.amount, settings), month(event.from),
                 event.to ? month(*event.to) : QStringLiteral("the end"));
    case Kind::Yearly:
        return QStringLiteral("Yearly extra %1 each %2, %3 to %4")
            .arg(money(event.amount, settings),
                 qt(formatDate("mmm", encodeDate(2000, event.calendarMonth, 1), settings)),
                 QString::number(event.fromYear),
                 event.toYear ? QString::number(*event.toYear) : QStringLiteral("the end"));
    case Kind::Once:
        return QStringLiteral("Lump sum %1 in %2, then %3")
            .arg(money(event.amount, settings), month(event.at),
                 event.effect == store::StoredPlanEvent::Effect::Recast ? QStringLiteral("a lower payment")
                                                                       : QStringLiteral("a shorter term"));
    case Kind::Rate:
        return QStringLiteral("Rate %1 from %2, %3")
            .arg(RateText(event.rate, settings), month(event.at),
                 event.mode == store::StoredPlanEvent::Mode::Keep ? QStringLiteral("payment kept")
                                                                 : QStringLiteral("a new payment"));
    }
    return {};
}

// When a target month is given, PayOffBy returns the extra monthly amount needed. The plan is then
// run again with that amount added from month 1, to report when it really pays off. listIndex is
// kept for mapping "Not applied" event numbers back to the user's list.
PlanReport MakePlanReport(const PlanInputs &inputs, std::optional<std::int32_t> targetMonth,
                          std::vector<int> listIndex)
{
    PlanReport report;
    report.inputs = inputs;
    report.listIndex = std::move(listIndex);
    report.result = ComputePlan(inputs);
    report.years = CalendarYearStatement(report.result);
    if (targetMonth) {
        report.targetMonth = targetMonth;
        report.targetExtra = PayOffBy(inputs, *targetMonth);
        PlanInputs reaching = inputs;
        // A zero extra adds no event, so the rerun equals the plain plan and its payoff month is
        // reported as is.
        if (*report.targetExtra != Currency())
            reaching.events.push_back(PlanEvent::monthly(*report.targetExtra, 1));
        report.targetPayoffMonth = ComputePlan(reaching).payoffMonth;
    }
    return report;
}

QString PlanColumnCaption(PlanColumn column)
{
    switch (column) {
    case PlanColumn::Month: return QStringLiteral("Month");
    case PlanColumn::Rate: return QStringLiteral("Rate");
    case PlanColumn::Payment: return QStringLiteral("Payment");
    case PlanColumn::Interest: return QStringLiteral("Interest");
    case PlanColumn::Principal: return QStringLiteral("Principal");
    case PlanColumn::Extra: return QStringLiteral("Extra");
    case PlanColumn::Paid: return QStringLiteral("Paid");
    case PlanColumn::Balance: return QStringLiteral("Balance");
    }
    return {};
}

// The rows come out as, for each calendar year, a heading, that year's months and a year total,
// then one grand total. Months are matched to a year by the year of their pay date, taken in
// order. For example, 14 months starting November 2024 give 4 rows for 2024, 14 rows for 2025 and
// a total: 19 rows.
std::vector<PlanShownRow> PlanShownRows(const PlanReport &report)
{
    std::vector<PlanShownRow> shown;
    // The reservation is an upper bound: one row per month, up to three per year, and the total.
    shown.reserve(report.result.rows.size() + 3 * report.years.size() + 1);
    std::size_t month = 0;
    const std::vector<PlanRow> &rows = report.result.rows;
    for (int y = 0; y < int(report.years.size()); ++y) {
        const std::int32_t year = report.years[std::size_t(y)].year;
        shown.push_back({PlanShownRow::Kind::Year, y, 0});
        // The month index carries over between years. The loop stops at the first row of another
        // year and leaves it for the next heading, so rows must be in date order like the years.
        while (month < rows.size()) {
            if (decodeDate(rows[month].payDate).year != year)
                break;
            shown.push_back({PlanShownRow::Kind::Month, y, int(month)});
            ++month;
        }
        shown.push_back({PlanShownRow::Kind::YearTotal, y, 0});
    }
    shown.push_back({PlanShownRow::Kind::Total, 0, 0});
    return shown;
}

// Plan month numbers count from 1 at the start month. For example, with a March 2024 start, month
// 13 is March 2025.
QString PlanMonthText(const PlanInputs &inputs, std::int32_t month, const RegionalSettings &settings)
{
    const DateTime first = encodeDate(inputs.startYear, inputs.startMonth, 1);
    return qt(formatDate("mmm yyyy", incMonth(first, month - 1), settings));
}

QString PlanYearText(const PlanReport &report, int year, const RegionalSettings &settings)
{
    const PlanYear &y = report.years[std::size_t(year)];
    return QStringLiteral("%1: interest %2, principal %3, extra %4, paid %5; balance %6 at its end")
        .arg(y.year)
        .arg(money(y.interest, settings), money(y.principal, settings), money(y.extra, settings),
             money(y.paid, settings), money(y.balance, settings));
}

// Month and Rate are text columns chosen per row kind; every other cell comes from figureOf. A
// year heading puts its whole summary in the Month column and leaves the others empty.
QString PlanCellText(const PlanReport &report, const PlanShownRow &row, PlanColumn column,
                     const RegionalSettings &settings)
{
    switch (row.kind) {
    case PlanShownRow::Kind::Year:
        return column == PlanColumn::Month ? PlanYearText(report, row.year, settings) : QString();
    case PlanShownRow::Kind::Month: {
        const PlanRow &month = report.result.rows[std::size_t(row.month)];
        if (column == PlanColumn::Month)
            return PlanMonthText(report.inputs, month.month, settings);
        if (column == PlanColumn::Rate)
            return RateText(month.rate, settings);
        break;
    }
    case PlanShownRow::Kind::YearTotal:
        if (column == PlanColumn::Month)
            return QStringLiteral("Total %1").arg(report.years[std::size_t(row.year)].year);
        break;
    case PlanShownRow::Kind::Total:
        if (column == PlanColumn::Month)
            return QStringLiteral("Total");
        break;
    }
    const std::optional<Currency> figure = figureOf(report, row, column);
    return figure ? money(*figure, settings) : QString();
}

// Each line holds a caption, the value with the plan and the value without extras; an empty third
// value means there is nothing to compare. The no-extras column is rebuilt from the baseline
// fields. Its payoff month is month baselineMonths, and its total paid is the loan plus baseline
// interest.
std::vector<PlanResultLine> PlanResultLines(const PlanReport &report, const RegionalSettings &settings)
{
    const PlanResult &plan = report.result;
    const PlanInputs &inputs = report.inputs;
    auto monthText = [&](std::optional<std::int32_t> month) {
        return month ? PlanMonthText(inputs, *month, settings) : QStringLiteral("never");
    };
    std::vector<PlanResultLine> lines;
    // The monthly payment appears in both columns because the plan's figure is also the
    // baseline's.
    lines.push_back({QStringLiteral("Monthly payment"), money(plan.monthlyPayment, settings),
                     money(plan.monthlyPayment, settings)});
    lines.push_back({QStringLiteral("Paid off"), monthText(plan.payoffMonth),
                     PlanMonthText(inputs, plan.baselineMonths, settings)});
    lines.push_back({QStringLiteral("Months"), count(plan.months, settings), count(plan.baselineMonths, settings)});
    lines.push_back({QStringLiteral("Total interest"), money(plan.totalInterest, settings),
                     money(plan.baselineTotalInterest, settings)});
    lines.push_back({QStringLiteral("Total extra"), money(plan.totalExtra, settings), money(Currency(), settings)});
    lines.push_back({QStringLiteral("Total paid"), money(plan.totalPaid, settings),
                     money(inputs.loanAmount + plan.baselineTotalInterest, settings)});
    lines.push_back({QStringLiteral("Interest saved"), money(plan.interestSaved, settings), QString()});
    lines.push_back({QStringLiteral("Months saved"), count(plan.monthsSaved, settings), QString()});
    QStringList payments;
    for (const PlanPayment &payment : plan.payments)
        payments << QStringLiteral("%1 from %2").arg(money(payment.amount, settings),
                                                     PlanMonthText(inputs, payment.fromMonth, settings));
    lines.push_back({QStringLiteral("Payments"), payments.join(QStringLiteral("; ")), QString()});
    // notApplied holds positions in inputs.events. listIndex maps them to positions in the stored
    // list, which are shown 1-based. For example, listIndex {1, 2} and notApplied {1} give "event
    // 3". A position beyond listIndex is shown as its own number plus one.
    if (!plan.notApplied.empty()) {
        QStringList indexes;
        for (const std::int32_t index : plan.notApplied)
            indexes << QString::number(
                (index < std::int32_t(report.listIndex.size()) ? report.listIndex[std::size_t(index)] : index) + 1);
        lines.push_back({QStringLiteral("Not applied"),
                         QStringLiteral("%1 %2 of the list (no month of it falls inside the plan)")
                             .arg(indexes.size() == 1 ? QStringLiteral("event") : QStringLiteral("events"))
                             .arg(indexes.join(QStringLiteral(", "))),
                         QString()});
    }
    // The target line says "no extra needed" when PayOffBy found a zero amount. Otherwise it gives
    // the extra and the month the rerun paid off, or "never".
    if (report.targetMonth) {
        const QString reached = monthText(report.targetPayoffMonth);
        lines.push_back({QStringLiteral("Pay off by %1").arg(PlanMonthText(inputs, *report.targetMonth, settings)),
                         *report.targetExtra == Currency()
                             ? QStringLiteral("no extra needed (paid off %1)").arg(reached)
                             : QStringLiteral("%1 more each month (paid off %2)")
                                   .arg(money(*report.targetExtra, settings), reached),
                         QString()});
    }
    return lines;
}

// The page holds a heading, the loan summary, the event list, the results, the calendar years and
// the full schedule. Every piece of text passes through toHtmlEscaped before it goes into the
// markup, including the mortgage name and event lines.
QString PlanPrintHtml(const PlanReport &report, const QString &mortgageName, const std::vector<QString> &events,
                      const RegionalSettings &settings)
{
    const PlanInputs &in = report.inputs;
    QString html;
    html += QStringLiteral("<html><body style=\"font-size: 9pt;\">");
    html += QStringLiteral("<h2>Plan for %1</h2>")
                .arg((mortgageName.isEmpty() ? QStringLiteral("the mortgage") : mortgageName).toHtmlEscaped());
    html += QStringLiteral("<p>%1 at %2 over %3 months from %4")
                .arg(money(in.loanAmount, settings), RateText(in.interestRate, settings),
                     count(in.termInMonth, settings), PlanMonthText(in, 1, settings));
    if (in.prepayment != Currency())
        html += QStringLiteral(", with %1 extra each month").arg(money(in.prepayment, settings));
    html += QStringLiteral(".</p>");
    if (!events.empty()) {
        html += QStringLiteral("<p><b>Events</b></p><ol>");
        for (const QString &event : events)
            html += QStringLiteral("<li>%1</li>").arg(event.toHtmlEscaped());
        html += QStringLiteral("</ol>");
    }
    auto table = [&html](const QStringList &captions) {
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
        for (const QString &caption : captions)
            html += QStringLiteral("<th align=\"left\">%1</th>").arg(caption.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    };
    // In each row, the first cell is left-aligned as a caption and the rest are right-aligned as
    // figures. Bold is applied after escaping, so the tags survive.
    auto row = [&html](const QStringList &cells, bool bold = false, bool firstLeft = true) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c) {
            const QString cell = bold ? QStringLiteral("<b>%1</b>").arg(cells[c].toHtmlEscaped())
                                      : cells[c].toHtmlEscaped();
            html += (c == 0 && firstLeft) ? QStringLiteral("<td>%1</td>").arg(cell)
                                          : QStringLiteral("<td align=\"right\">%1</td>").arg(cell);
        }
        html += QStringLiteral("</tr>");
    };
    html += QStringLiteral("<p><b>Results</b></p>");
    table({QString(), QStringLiteral("With the plan"), QStringLiteral("Without extras")});
    for (const PlanResultLine &line : PlanResultLines(report, settings))
        row({line.caption, line.plan, line.baseline});
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p><b>Calendar years</b></p>");
    table({QStringLiteral("Year"), QStringLiteral("Interest"), QStringLiteral("Principal"), QStringLiteral("Extra"),
           QStringLiteral("Paid"), QStringLiteral("Balance at its end")});
    for (const PlanYear &year : report.years)
        row({QString::number(year.year), money(year.interest, settings), money(year.principal, settings),
             money(year.extra, settings), money(year.paid, settings), money(year.balance, settings)});
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p><b>Schedule</b></p>");
    QStringList captions;
    for (int c = 0; c < PlanColumnCount; ++c)
        captions << PlanColumnCaption(PlanColumn(c));
    table(captions);
    for (const PlanShownRow &shown : PlanShownRows(report)) {
        // A year heading spans every column in one cell, since PlanCellText puts its summary only
        // in the Month column.
        if (shown.kind == PlanShownRow::Kind::Year) {
            html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>")
                        .arg(PlanColumnCount)
                        .arg(PlanYearText(report, shown.year, settings).toHtmlEscaped());
            continue;
        }
        QStringList cells;
        for (int c = 0; c < PlanColumnCount; ++c)
            cells << PlanCellText(report, shown, PlanColumn(c), settings);
        // Only month rows can be marked. The note goes into the first cell because the table has
        // no column for it.
        const bool negative = shown.kind == PlanShownRow::Kind::Month &&
                              report.result.rows[std::size_t(shown.month)].negativeAmortization;
        if (negative)
            cells[0] += QStringLiteral(" (negative amortization)");
        // Year totals and the grand total print bold; months do not.
        row(cells, shown.kind != PlanShownRow::Kind::Month);
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

// The planned balances are set against a baseline computed with no events and no monthly
// prepayment. The chart covers the longer of the two schedules. Dates come from the baseline row
// while it lasts and from the planned row after that. A schedule that has ended shows a zero
// balance.
ScheduleChartData PlanChartData(const PlanReport &report)
{
    PlanInputs bare = report.inputs;
    bare.events.clear();
    bare.prepayment = Currency();
    const PlanResult baseline = ComputePlan(bare);
    const std::vector<PlanRow> &plain = baseline.rows;
    const std::vector<PlanRow> &planned = report.result.rows;
    ScheduleChartData data;
    const std::size_t months = std::max(plain.size(), planned.size());
    data.months.reserve(months);
    for (std::size_t m = 0; m < months; ++m) {
        const PlanRow &row = m < plain.size() ? plain[m] : planned[m];
        ChartMonth month;
        month.payDate = row.payDate;
        const DateParts parts = decodeDate(row.payDate);
        month.year = parts.year;
        month.month = parts.month;
        month.principalLeft = m < plain.size() ? plain[m].balance : Currency();
        month.actualLeft = m < planned.size() ? planned[m].balance : Currency();
        // A new chart year starts whenever the calendar year changes, so months must arrive in
        // date order to give one entry per year.
        if (data.years.empty() || data.years.back().year != month.year)
            data.years.push_back(ChartYear{month.year, {}, {}, {}, {}});
        ChartYear &year = data.years.back();
        if (m < plain.size()) {
            // Extra payments count as principal in the yearly bars, for both the baseline and the
            // plan.
            year.principal += plain[m].principal + plain[m].extra;
            year.interest += plain[m].interest;
        }
        if (m < planned.size()) {
            year.actualPrincipal += planned[m].principal + planned[m].extra;
            year.actualInterest += planned[m].interest;
        }
        data.months.push_back(month);
    }
    // payoffMonth is 1-based and the chart index is 0-based. For example, a payoff in month 120
    // marks index 119.
    if (report.result.payoffMonth)
        data.payoffIndex = *report.result.payoffMonth - 1;
    return data;
}

// The header has Row, every column caption and a negative-amortization flag, and each shown row
// then writes that many fields. The first field names the row kind, so a reader of the file can
// separate months from totals.
QByteArray PlanCsv(const PlanReport &report, const RegionalSettings &settings)
{
    CsvWriter csv;
    csv.text(QStringLiteral("Row"));
    for (int c = 0; c < PlanColumnCount; ++c)
        csv.text(PlanColumnCaption(PlanColumn(c)));
    csv.text(QStringLiteral("Negative amortization"));
    csv.endLine();
    for (const PlanShownRow &row : PlanShownRows(report)) {
        switch (row.kind) {
        case PlanShownRow::Kind::Year: csv.text(QStringLiteral("group")); break;
        case PlanShownRow::Kind::Month: csv.text(QStringLiteral("month")); break;
        case PlanShownRow::Kind::YearTotal: csv.text(QStringLiteral("year total")); break;
        case PlanShownRow::Kind::Total: csv.text(QStringLiteral("total")); break;
        }
        csv.text(PlanCellText(report, row, PlanColumn::Month, settings));
        if (row.kind == PlanShownRow::Kind::Month)
            csv.plain(QByteArray::fromStdString(formatShortestFixed(report.result.rows[std::size_t(row.month)].rate)));
        else
            csv.empty();
        // Money columns start at Payment, since Month and Rate were written just above. Cells
        // without a figure go through the same call with an empty optional.
        for (int c = int(PlanColumn::Payment); c < PlanColumnCount; ++c)
            csv.figure(figureOf(report, row, PlanColumn(c)), 4);
        if (row.kind == PlanShownRow::Kind::Month)
            csv.plain(report.result.rows[std::size_t(row.month)].negativeAmortization ? "yes" : "no");
        else
            csv.empty();
        csv.endLine();
    }
    return csv.take();
}

} // namespace calvora::report
