#pragma once

#include "Plan.h"
#include "PlanStore.h"
#include "RegionalSettings.h"
#include "Schedule.h"
#include "ScheduleChartData.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace calvora::report {

// A payoff plan as a person reads it, with no widget: the Plan window's grid,
// its CSV and its print walk the same rows and texts.

// The plan of a mortgage as the engine computes it: the mortgage's loan,
// rate, term, first payment month and prepayment, and the stored events that
// can be read, in their order. storedIndex, when given, receives for each
// computed event its index in the stored list (events that cannot be read
// are left out).
PlanInputs PlanInputsOf(const ScheduleInputs &mortgage, const store::StoredPlan &plan,
                        std::vector<int> *storedIndex = nullptr);
// The stored "pay off by" month as a plan month; none without one.
std::optional<std::int32_t> PlanTargetOf(const PlanInputs &inputs, const store::StoredPlan &plan);

// An event as the Plan window lists it: "Monthly extra $200.00, Jan 2028 to
// Dec 2030", "Yearly extra $1,000.00 each Dec, 2027 to 2040", "Lump sum
// $30,000.00 in Jun 2030, then a lower payment", "Rate 7.5 % from Jan 2029,
// payment kept". An event that cannot be read says so and names its values.
QString PlanEventText(const store::StoredPlanEvent &event, const RegionalSettings &settings);

// The plan's computed figures with their calendar years, kept together so
// that every reader shows the same ones.
struct PlanReport
{
    PlanInputs inputs;
    PlanResult result;
    std::vector<PlanYear> years;
    // "Pay off by": the month asked for and the least monthly extra that
    // reaches it, with the payoff month that extra gives.
    std::optional<std::int32_t> targetMonth;
    std::optional<Currency> targetExtra;
    std::optional<std::int32_t> targetPayoffMonth;
    // For each event of the inputs, its place in the person's list (see
    // PlanInputsOf); empty when they are the same.
    std::vector<int> listIndex;
};

// Computes the plan, its calendar years and, with a target month, the extra
// that pays it off by then. Throws as ComputePlan and PayOffBy do.
PlanReport MakePlanReport(const PlanInputs &inputs, std::optional<std::int32_t> targetMonth,
                          std::vector<int> listIndex = {});

// The columns of the plan's schedule.
enum class PlanColumn
{
    Month,
    Rate,
    Payment, // the payment in force
    Interest,
    Principal,
    Extra,
    Paid, // interest + principal + extra
    Balance,
};
constexpr int PlanColumnCount = 8;
QString PlanColumnCaption(PlanColumn column);

// The shown rows of the plan's schedule: each calendar year's group row, its
// months and its total, then the plan's total.
struct PlanShownRow
{
    enum class Kind
    {
        Year,
        Month,
        YearTotal,
        Total,
    };
    Kind kind = Kind::Month;
    int year = 0;  // index into the report's years (Year, Month, YearTotal)
    int month = 0; // index into the result's rows (Month)
};
std::vector<PlanShownRow> PlanShownRows(const PlanReport &report);

// A month of the plan as "mmm yyyy", counted from the first payment's month.
QString PlanMonthText(const PlanInputs &inputs, std::int32_t month, const RegionalSettings &settings);

// A year's group-row text: "2027: interest $1,234.56, principal …, extra …,
// paid …; balance … at its end".
QString PlanYearText(const PlanReport &report, int year, const RegionalSettings &settings);

// A shown row's text in a column, money in the settings' currency; empty
// where the row has nothing in that column.
QString PlanCellText(const PlanReport &report, const PlanShownRow &row, PlanColumn column,
                     const RegionalSettings &settings);

// The lines of the results beside the baseline: caption, the plan's text, the
// baseline's text (empty where the baseline has no such figure).
struct PlanResultLine
{
    QString caption;
    QString plan;
    QString baseline;
};
std::vector<PlanResultLine> PlanResultLines(const PlanReport &report, const RegionalSettings &settings);

// The schedule's shown rows as CSV, as the schedules export: UTF-8 with a
// byte order mark, CRLF line ends, "Row" then the columns' captions and a
// column "Negative amortization"; rows "group", "month", "year total" and
// "total"; figures plain with four decimals and "." (the rate as the shortest
// text that reads back as it); texts as shown.
QByteArray PlanCsv(const PlanReport &report, const RegionalSettings &settings);

// The plan for print, as HTML for a text document: a heading with the
// mortgage's name and inputs, the events, the results beside the baseline,
// the calendar years and the schedule grouped by year.
QString PlanPrintHtml(const PlanReport &report, const QString &mortgageName, const std::vector<QString> &events,
                      const RegionalSettings &settings);

// The chart's figures of a plan: each month's balance without the plan (the
// mortgage with no extras) and with it, each calendar year's principal (with
// the extras) and interest both ways, the plan's payoff month.
ScheduleChartData PlanChartData(const PlanReport &report);

} // namespace calvora::report
