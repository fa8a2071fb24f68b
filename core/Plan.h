#pragma once

#include "Currency.h"
#include "DateTime.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace calvora {

// The payoff planner: a mortgage's months with lump sums, yearly and monthly
// extras, recasts and rate changes, computed with the schedule generation's
// arithmetic (interest rounded to a ten-thousandth ties to even, the payoff
// test strict in extended precision).
//
// Months are counted from the first payment: month 1 is the first payment's
// month, month k is k − 1 months after it.

// The last month or year of a range that runs to the end of the plan.
constexpr std::int32_t PlanToTheEnd = std::numeric_limits<std::int32_t>::max();

// The most months a plan runs; one that still has a balance then never pays off.
constexpr std::int32_t PlanMaxMonths = 32767;

enum class PlanEventKind
{
    Monthly,
    Yearly,
    Once,
    Rate
};

// What a one-off extra does after its month: the term shortens, or the
// payment is calculated afresh for the balance and the months left.
enum class PlanEffect
{
    Shorten,
    Recast
};

// What a rate change does: a new payment that repays the balance by the
// original maturity, or the payment kept as it is.
enum class PlanRateMode
{
    Repay,
    Keep
};

struct PlanEvent
{
    PlanEventKind kind = PlanEventKind::Monthly;
    Currency amount;                       // Monthly, Yearly, Once
    double rate = 0;                       // Rate: the new annual rate in percent
    std::int32_t month = 1;                // Monthly: first month; Once, Rate: the month
    std::int32_t lastMonth = PlanToTheEnd; // Monthly
    std::int32_t calendarMonth = 1;        // Yearly: 1 to 12
    std::int32_t firstYear = 0;            // Yearly: calendar years
    std::int32_t lastYear = PlanToTheEnd;  // Yearly
    PlanEffect effect = PlanEffect::Shorten;
    PlanRateMode mode = PlanRateMode::Repay;

    static PlanEvent monthly(Currency amount, std::int32_t first, std::int32_t last = PlanToTheEnd);
    static PlanEvent yearly(Currency amount, std::int32_t calendarMonth, std::int32_t firstYear,
                            std::int32_t lastYear = PlanToTheEnd);
    static PlanEvent once(Currency amount, std::int32_t month, PlanEffect effect = PlanEffect::Shorten);
    static PlanEvent rateChange(double rate, std::int32_t month, PlanRateMode mode = PlanRateMode::Repay);
};

struct PlanInputs
{
    Currency loanAmount;
    double interestRate = 0; // annual, in percent
    std::int32_t termInMonth = 0;
    std::int32_t startYear = 0;
    std::int32_t startMonth = 0; // month of the first payment, 1 to 12
    Currency prepayment;         // a monthly extra from the first month to the end
    std::vector<PlanEvent> events;
};

// One month of a plan. Payment is the payment in force; what the month pays
// is interest + principal + extra.
struct PlanRow
{
    std::int32_t month = 0; // k, from 1
    DateTime payDate = 0;   // first day of the payment's month
    double rate = 0;        // annual rate in force, in percent
    Currency payment;
    Currency interest;
    Currency principal;
    Currency extra;
    Currency balance;
    bool negativeAmortization = false; // an ordinary month paying less than its interest
};

// The payment in force from a month on.
struct PlanPayment
{
    std::int32_t fromMonth = 0;
    Currency amount;
};

struct PlanResult
{
    Currency monthlyPayment; // the payment calculation's, in force from month 1
    std::vector<PlanRow> rows;
    std::optional<std::int32_t> payoffMonth; // none when it never pays off
    std::int32_t months = 0;                 // rows in the plan
    Currency totalInterest;
    Currency totalPrincipal;
    Currency totalExtra;
    Currency totalPaid;
    std::vector<PlanPayment> payments; // an entry each time the payment's amount changes
    Currency baselineTotalInterest;    // the same mortgage with no events and no prepayment
    std::int32_t baselineMonths = 0;
    Currency interestSaved;
    std::int32_t monthsSaved = 0;
    std::vector<std::int32_t> notApplied; // 0-based indexes into the inputs' events
};

// One calendar year of a plan.
struct PlanYear
{
    std::int32_t year = 0;
    Currency interest;
    Currency principal;
    Currency extra;
    Currency paid;
    Currency balance; // at the end of the year's last month in the plan
};

// The plan month of a calendar year and month (1 for the first payment's
// month; 0 or less before it).
std::int32_t PlanMonthOf(const PlanInputs &inputs, std::int32_t year, std::int32_t month);

// Computes the plan and its baseline. Faults as the payment calculation does
// for a zero rate, term or loan (and for a term below 0); a month outside the
// years 1 to 9999 throws ConvertError; a balance outside Currency the
// overflow fault.
PlanResult ComputePlan(const PlanInputs &inputs);

// The least monthly extra in whole cents (a multiple of 0.01), paid from the
// first month to the end on top of the plan's events, that pays the plan off
// in targetMonth or earlier; 0 when the plan already does. Throws Error for a
// target before the first month.
Currency PayOffBy(const PlanInputs &inputs, std::int32_t targetMonth);

// Each calendar year of the plan, first year first; the years' figures add up
// exactly to the plan's totals.
std::vector<PlanYear> CalendarYearStatement(const PlanResult &plan);

} // namespace calvora
