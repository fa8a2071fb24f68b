#include "Plan.h"

#include "Errors.h"
#include "Extended.h"
#include "LoanMath.h"
#include "Schedule.h"

#include <algorithm>
#include <span>

namespace calvora {

PlanEvent PlanEvent::monthly(Currency amount, std::int32_t first, std::int32_t last)
{
    PlanEvent event;
    event.kind = PlanEventKind::Monthly;
    event.amount = amount;
    event.month = first;
    event.lastMonth = last;
    return event;
}

PlanEvent PlanEvent::yearly(Currency amount, std::int32_t calendarMonth, std::int32_t firstYear,
                            std::int32_t lastYear)
{
    PlanEvent event;
    event.kind = PlanEventKind::Yearly;
    event.amount = amount;
    event.calendarMonth = calendarMonth;
    event.firstYear = firstYear;
    event.lastYear = lastYear;
    return event;
}

PlanEvent PlanEvent::once(Currency amount, std::int32_t month, PlanEffect effect)
{
    PlanEvent event;
    event.kind = PlanEventKind::Once;
    event.amount = amount;
    event.month = month;
    event.effect = effect;
    return event;
}

PlanEvent PlanEvent::rateChange(double rate, std::int32_t month, PlanRateMode mode)
{
    PlanEvent event;
    event.kind = PlanEventKind::Rate;
    event.rate = rate;
    event.month = month;
    event.mode = mode;
    return event;
}

std::int32_t PlanMonthOf(const PlanInputs &inputs, std::int32_t year, std::int32_t month)
{
    return (year - inputs.startYear) * 12 + (month - inputs.startMonth) + 1;
}

namespace {

// What one run of the months gives besides its rows.
struct PlanRun
{
    std::int32_t months = 0;
    bool paidOff = false;
    Currency totalInterest;
    Currency totalPrincipal;
    Currency totalExtra;
};

// Where a run delivers what a full plan shows; each may be absent.
struct PlanSinks
{
    std::vector<PlanRow> *rows = nullptr;
    std::vector<PlanPayment> *payments = nullptr;
    std::vector<char> *applied = nullptr; // one flag per event
};

// The payment calculation's monthly payment for the plan's mortgage, with
// its faults for a zero rate, term or loan.
Currency InitialPayment(const PlanInputs &inputs)
{
    if (inputs.termInMonth < 0)
        throw Error("A plan needs a term of at least one month");
    const PaymentInputs payment{inputs.loanAmount, inputs.interestRate, inputs.termInMonth};
    return CalculatePayments(payment).monthlyPayment;
}

// The months of a plan, month 1 first, until the balance is 0 or the plan
// has run lastMonth months. monthlyExtra is paid every month on top of the
// events.
PlanRun RunPlan(const PlanInputs &inputs, Currency initialPayment, Currency monthlyExtra,
                std::span<const PlanEvent> events, const PlanSinks &sinks,
                std::int32_t lastMonth = PlanMaxMonths)
{
    // Checked before the first month, as the schedule's start is.
    encodeDate(inputs.startYear, inputs.startMonth, 1);

    const std::int32_t term = inputs.termInMonth;
    Currency balance = inputs.loanAmount;
    Currency payment = initialPayment;
    double ratePercent = inputs.interestRate;
    double rate = ScheduleMonthlyRate(ratePercent);
    ext::Extended growth = ext::add(1, rate);
    std::int32_t year = inputs.startYear;
    std::int32_t calendarMonth = inputs.startMonth;

    if (sinks.payments)
        sinks.payments->push_back({1, payment});
    // The payment in force from a month on; an entry only when the amount
    // changes, two changes for the same month making one.
    auto changePayment = [&](std::int32_t from, Currency amount) {
        if (amount == payment)
            return;
        payment = amount;
        if (!sinks.payments)
            return;
        std::vector<PlanPayment> &payments = *sinks.payments;
        if (payments.back().fromMonth == from) {
            payments.back().amount = amount;
            if (payments.size() >= 2 && payments[payments.size() - 2].amount == amount)
                payments.pop_back();
        } else {
            payments.push_back({from, amount});
        }
    };
    auto markApplied = [&](std::size_t index) {
        if (sinks.applied)
            (*sinks.applied)[index] = 1;
    };

    PlanRun run;
    for (std::int32_t k = 1; k <= lastMonth; ++k) {
        PlanRow row;
        if (sinks.rows)
            row.payDate = encodeDate(year, calendarMonth, 1);
        else if (year > 9999)
            encodeDate(year, calendarMonth, 1); // the month outside the calendar's fault

        // The month's rate changes in the order of the list, and its extras.
        Currency extra = monthlyExtra;
        bool recast = false;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const PlanEvent &event = events[i];
            switch (event.kind) {
            case PlanEventKind::Rate:
                if (event.month != k)
                    break;
                markApplied(i);
                if (event.rate == ratePercent)
                    break;
                ratePercent = event.rate;
                rate = ScheduleMonthlyRate(ratePercent);
                growth = ext::add(1, rate);
                // From the maturity on a change only changes the rate.
                if (event.mode == PlanRateMode::Repay && k < term)
                    changePayment(k, CalculateMonthlyPayment({balance, ratePercent, term - k + 1}));
                break;
            case PlanEventKind::Monthly:
                if (k >= event.month && k <= event.lastMonth) {
                    extra += event.amount;
                    markApplied(i);
                }
                break;
            case PlanEventKind::Yearly:
                if (calendarMonth == event.calendarMonth && year >= event.firstYear &&
                    year <= event.lastYear) {
                    extra += event.amount;
                    markApplied(i);
                }
                break;
            case PlanEventKind::Once:
                if (event.month == k) {
                    extra += event.amount;
                    markApplied(i);
                    recast = recast || event.effect == PlanEffect::Recast;
                }
                break;
            }
        }

        const Currency interest = balance.multipliedBy(rate);
        Currency principal = payment - interest;
        Currency paidExtra = extra;
        bool negative = false;
        // Paid off when the payment and the extras cover the balance and its
        // interest, strictly; the product is compared unrounded.
        if (ext::Extended((payment + extra).raw()) > ext::mul(growth, ext::Extended(balance.raw()))) {
            // The scheduled payment goes first, the extras take the rest.
            if (principal > balance)
                principal = balance;
            if (principal < Currency())
                principal = Currency();
            paidExtra = balance - principal;
            balance = Currency();
        } else {
            const Currency left = balance - principal - extra;
            if (k == term && left > Currency() && left < payment) {
                // The maturity month absorbs the rounding remainder.
                principal = balance - extra;
                balance = Currency();
            } else {
                negative = principal < Currency();
                balance = left;
            }
        }

        run.months = k;
        run.totalInterest += interest;
        run.totalPrincipal += principal;
        run.totalExtra += paidExtra;
        if (sinks.rows) {
            row.month = k;
            row.rate = ratePercent;
            row.payment = payment;
            row.interest = interest;
            row.principal = principal;
            row.extra = paidExtra;
            row.balance = balance;
            row.negativeAmortization = negative;
            sinks.rows->push_back(row);
        }
        if (balance.isZero()) {
            run.paidOff = true;
            break;
        }

        if (recast) {
            if (k < term) {
                changePayment(k + 1, CalculateMonthlyPayment({balance, ratePercent, term - k}));
            } else if (sinks.applied) {
                // No month left to spread the balance over: the amount was
                // paid, the recast is not applied.
                for (std::size_t i = 0; i < events.size(); ++i) {
                    const PlanEvent &event = events[i];
                    if (event.kind == PlanEventKind::Once && event.month == k &&
                        event.effect == PlanEffect::Recast)
                        (*sinks.applied)[i] = 0;
                }
            }
        }

        if (++calendarMonth > 12) {
            calendarMonth = 1;
            ++year;
        }
    }
    return run;
}

} // namespace

PlanResult ComputePlan(const PlanInputs &inputs)
{
    PlanResult result;
    result.monthlyPayment = InitialPayment(inputs);
    result.rows.reserve(std::size_t(inputs.termInMonth > 0 ? inputs.termInMonth : 1));
    std::vector<char> applied(inputs.events.size(), 0);
    const PlanRun run = RunPlan(inputs, result.monthlyPayment, inputs.prepayment, inputs.events,
                                {&result.rows, &result.payments, &applied});
    const PlanRun baseline = RunPlan(inputs, result.monthlyPayment, Currency(), {}, {});

    if (run.paidOff)
        result.payoffMonth = run.months;
    result.months = run.months;
    result.totalInterest = run.totalInterest;
    result.totalPrincipal = run.totalPrincipal;
    result.totalExtra = run.totalExtra;
    result.totalPaid = run.totalInterest + run.totalPrincipal + run.totalExtra;
    result.baselineTotalInterest = baseline.totalInterest;
    result.baselineMonths = baseline.months;
    result.interestSaved = baseline.totalInterest - run.totalInterest;
    result.monthsSaved = baseline.months - run.months;
    for (std::size_t i = 0; i < applied.size(); ++i) {
        if (!applied[i])
            result.notApplied.push_back(std::int32_t(i));
    }
    return result;
}

Currency PayOffBy(const PlanInputs &inputs, std::int32_t targetMonth)
{
    if (targetMonth < 1)
        throw Error("The month to be free by lies before the first payment");
    const Currency payment = InitialPayment(inputs);
    constexpr std::int64_t Cent = Currency::Scale / 100;
    // A run stops at the target: what follows it cannot change the answer
    // (nor fault, as a balance growing for ever would).
    const std::int32_t lastMonth = std::min(targetMonth, PlanMaxMonths);
    auto paysOffBy = [&](std::int64_t cents) {
        const PlanRun run = RunPlan(inputs, payment, inputs.prepayment + Currency::fromRaw(cents * Cent),
                                    inputs.events, {}, lastMonth);
        return run.paidOff;
    };
    if (paysOffBy(0))
        return Currency();

    // An extra above the balance and its first interest pays off in month 1;
    // doubled while rate changes in that month still ask for more.
    const Currency firstMonth =
        inputs.loanAmount + inputs.loanAmount.multipliedBy(ScheduleMonthlyRate(inputs.interestRate));
    std::int64_t low = 0;
    std::int64_t high = (firstMonth.raw() > 0 ? firstMonth.raw() / Cent : 0) + 1;
    while (!paysOffBy(high)) {
        low = high;
        if (high > std::numeric_limits<std::int64_t>::max() / 2 / Cent)
            throw FloatError(FloatFault::Overflow);
        high *= 2;
    }
    // low misses the target, high meets it.
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        if (paysOffBy(middle))
            high = middle;
        else
            low = middle;
    }
    return Currency::fromRaw(high * Cent);
}

std::vector<PlanYear> CalendarYearStatement(const PlanResult &plan)
{
    std::vector<PlanYear> years;
    for (const PlanRow &row : plan.rows) {
        const std::int32_t year = decodeDate(row.payDate).year;
        if (years.empty() || years.back().year != year) {
            years.push_back({});
            years.back().year = year;
        }
        PlanYear &current = years.back();
        current.interest += row.interest;
        current.principal += row.principal;
        current.extra += row.extra;
        current.paid += row.interest + row.principal + row.extra;
        current.balance = row.balance;
    }
    return years;
}

} // namespace calvora
