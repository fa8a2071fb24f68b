/*
 * Times the payoff planner on a 360-month mortgage against the schedule generator's loop over the
 * same loan, rate, term and start, then times the search for a payoff ten years early.
 * planMortgage builds the plan with one monthly, one yearly, one single and one rate-change event.
 * reportPlanFigures derives schedule inputs from that plan and times ComputePlan and
 * GenerateSchedule in batches. Every result is added to a volatile sink so the calls are kept.
 */
#include "PlanBench.h"

#include "Timing.h"

#include "LoanMath.h"
#include "Plan.h"
#include "Schedule.h"

#include <cstdint>
#include <vector>

namespace calvora::bench {

namespace {

// 300,000 at 6.5 % over 360 months from January 2027, as the planner's example.
PlanInputs planMortgage()
{
    PlanInputs inputs;
    inputs.loanAmount = Currency::fromRaw(300000 * Currency::Scale);
    inputs.interestRate = 6.5;
    inputs.termInMonth = 360;
    inputs.startYear = 2027;
    inputs.startMonth = 1;
    // Turns whole units into raw Currency by multiplying by Currency::Scale, so 200 becomes 200 *
    // Scale.
    auto amount = [](std::int64_t whole) { return Currency::fromRaw(whole * Currency::Scale); };
    inputs.events = {PlanEvent::monthly(amount(200), 13, 48), PlanEvent::yearly(amount(1000), 12, 2027, 2040),
                     PlanEvent::once(amount(30000), 42, PlanEffect::Recast),
                     PlanEvent::rateChange(7.5, 25, PlanRateMode::Keep)};
    return inputs;
}

// The months kept in a vector reserved beforehand, as the planner keeps its rows.
class KeptRows : public ScheduleRowWriter
{
public:
    explicit KeptRows(std::vector<ScheduleRow> &rows) : m_rows(rows) {}
    void writeRow(const ScheduleRow &row) override { m_rows.push_back(row); }

private:
    std::vector<ScheduleRow> &m_rows;
};

// Per call, from batches of calls: one call takes microseconds.
constexpr int Batch = 200;

} // namespace

void reportPlanFigures()
{
    const PlanInputs plan = planMortgage();

    ScheduleInputs schedule;
    schedule.loanAmount = plan.loanAmount;
    // The schedule gets the payment CalculatePayments gives for the plan's loan, rate and term,
    // and a fixed 200.00 prepayment. It carries none of the plan's events.
    schedule.monthlyPayment =
        CalculatePayments({plan.loanAmount, plan.interestRate, plan.termInMonth}).monthlyPayment;
    schedule.prepayment = Currency::fromRaw(200 * Currency::Scale);
    schedule.interestRate = plan.interestRate;
    schedule.startYear = plan.startYear;
    schedule.startMonth = plan.startMonth;
    schedule.termInMonth = plan.termInMonth;

    volatile std::int64_t sink = 0;
    const double planMs = medianMs([&] {
        Stopwatch watch;
        for (int i = 0; i < Batch; ++i)
            sink = sink + ComputePlan(plan).totalInterest.raw();
        // Each run makes Batch calls, and the figure is that run's time divided by Batch, so 200
        // calls taking 2 ms give 0.01 ms per call.
        return watch.elapsedMs() / Batch;
    });
    std::vector<ScheduleRow> rows;
    // Reserved once outside the timed runs. clear keeps the capacity, so pushing the 360 months
    // never reallocates inside a run.
    rows.reserve(std::size_t(schedule.termInMonth));
    const double loopMs = medianMs([&] {
        Stopwatch watch;
        for (int i = 0; i < Batch; ++i) {
            rows.clear();
            // A fresh writer each call, over the same kept vector.
            KeptRows writer(rows);
            sink = sink + GenerateSchedule(schedule, writer);
        }
        return watch.elapsedMs() / Batch;
    });
    report("plan_360", planMs, loopMs, 6);

    // Ten years before the term.
    const std::int32_t target = plan.termInMonth - 120;
    const double goalMs = medianMs([&] {
        Stopwatch watch;
        // One call per run, not batched, unlike the plan and loop figures.
        sink = sink + PayOffBy(plan, target).raw();
        return watch.elapsedMs();
    });
    report("plan_goal_360", goalMs);
}

} // namespace calvora::bench
