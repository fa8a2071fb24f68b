// The payoff planner in the core: a plan's months against the prepayment
// schedule, its totals reconciled, each kind of event, pay off by a month and
// the calendar-year statement.

#include "Errors.h"
#include "Format.h"
#include "LoanMath.h"
#include "Plan.h"
#include "Schedule.h"

#include <QTest>

#include <random>
#include <vector>

using namespace calvora;

namespace {

// Collects every row GenerateSchedule writes, in write order, so the test can read the prepayment
// schedule by index: rows[i] is compared with the plan's month i + 1.
class CollectingRows : public ScheduleRowWriter
{
public:
    // Copies each row as it arrives; the vector only grows, so each CollectingRows is meant for a
    // single GenerateSchedule call.
    void writeRow(const ScheduleRow &row) override { rows.push_back(row); }
    std::vector<ScheduleRow> rows;
};

// Parses with US English settings. Any result other than Ok stops the run through qFatal, so a
// mistyped amount in a data table cannot quietly pass as some default value.
Currency money(const char *text)
{
    Currency value;
    if (parseCurrency(text, RegionalSettings::usEnglish(), value) != ParseResult::Ok)
        qFatal("bad amount in test: %s", text);
    return value;
}

// Used for amounts cut out of event cells. The text passes through Latin-1, so amounts should be
// plain ASCII digits and separators.
Currency money(const QString &text)
{
    return money(text.toLatin1().constData());
}

// Always four decimals in US English. Expected strings such as "2.9830" or "1200.0000" must carry
// four places to compare equal.
QString fixed(Currency value)
{
    return QString::fromStdString(formatFixed(value, 4, RegionalSettings::usEnglish()));
}

// 300,000 at 6.5 % over 360 months, first payment January 2027.
PlanInputs sampleMortgage()
{
    PlanInputs inputs;
    inputs.loanAmount = money("300000");
    // rateChangeRepays hard-codes 6.5 and 360, and lumpSumOfTheBalance hard-codes 6.5, so a change
    // here needs those tests changed too.
    inputs.interestRate = 6.5;
    inputs.termInMonth = 360;
    inputs.startYear = 2027;
    inputs.startMonth = 1;
    return inputs;
}

// Events written as a table cell, separated by ";":
//   monthly AMOUNT FIRST [LAST]     yearly AMOUNT MONTH FIRSTYEAR [LASTYEAR]
//   once AMOUNT MONTH [recast]      rate PERCENT MONTH [keep]
std::vector<PlanEvent> eventsOf(const QString &text)
{
    std::vector<PlanEvent> events;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList w = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value(0) gives an empty kind for an item of only spaces, so that item falls through to
        // qFatal like any unknown kind.
        const QString kind = w.value(0);
        if (kind == QLatin1String("monthly"))
            events.push_back(PlanEvent::monthly(money(w.at(1)), w.at(2).toInt(),
                                                w.size() > 3 ? w.at(3).toInt() : PlanToTheEnd));
        else if (kind == QLatin1String("yearly"))
            events.push_back(PlanEvent::yearly(money(w.at(1)), w.at(2).toInt(), w.at(3).toInt(),
                                               w.size() > 4 ? w.at(4).toInt() : PlanToTheEnd));
        else if (kind == QLatin1String("once"))
            events.push_back(PlanEvent::once(money(w.at(1)), w.at(2).toInt(),
                                             w.value(3) == QLatin1String("recast") ? PlanEffect::Recast
                                                                                   : PlanEffect::Shorten));
        else if (kind == QLatin1String("rate"))
            events.push_back(PlanEvent::rateChange(
                w.at(1).toDouble(), w.at(2).toInt(),
                w.value(3) == QLatin1String("keep") ? PlanRateMode::Keep : PlanRateMode::Repay));
        else
            qFatal("bad event in test: %s", qPrintable(item));
    }
    // Events keep the order of the text. notApplied relies on this, since it reports events by
    // their position in this list.
    return events;
}

PlanInputs sampleWith(const QString &events)
{
    // Tables name only events, so every table-driven case runs on the same 300,000 mortgage.
    PlanInputs inputs = sampleMortgage();
    inputs.events = eventsOf(events);
    return inputs;
}

// A mortgage drawn at random: loan in whole cents, rate in hundredths of a
// percent, term up to 40 years, a prepayment or none.
PlanInputs randomMortgage(std::mt19937 &random)
{
    // uniform_int_distribution includes both bounds, so between(0, 3) has four outcomes.
    auto between = [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    PlanInputs inputs;
    // Currency raw values carry two places beyond the cent, so multiplying by 100 keeps whole
    // cents. The loan then spans 10.00 to 2,000,000.00.
    inputs.loanAmount = Currency::fromRaw(between(1000, 200000000) * 100);
    // 0.25 % to 20 % in steps of a hundredth of a percent.
    inputs.interestRate = double(between(25, 2000)) / 100;
    inputs.termInMonth = std::int32_t(between(1, 480));
    inputs.startYear = std::int32_t(between(1990, 2060));
    inputs.startMonth = std::int32_t(between(1, 12));
    // Values 1, 2 and 3 pass, so three mortgages in four get a prepayment. It ranges from 0 to 2 %
    // of the loan, in whole cents.
    if (between(0, 3) > 0)
        inputs.prepayment = Currency::fromRaw(between(0, inputs.loanAmount.raw() / 50 / 100) * 100);
    return inputs;
}

// A random plan on a random mortgage: a few events of every kind, rate
// changes within reach so that the plan pays off.
PlanInputs randomPlan(std::mt19937 &random)
{
    // Draws from the same generator as randomMortgage, so a seed fixes the whole sequence of
    // mortgages and plans.
    auto between = [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    PlanInputs inputs = randomMortgage(random);
    // Rate and term are drawn again over narrower ranges. randomMortgage has already used its
    // draws, so the sequence stays the same for a given seed.
    inputs.interestRate = double(between(300, 1200)) / 100;
    inputs.termInMonth = std::int32_t(between(12, 360));
    const std::int32_t term = inputs.termInMonth;
    const std::int64_t loanCents = inputs.loanAmount.raw() / 100;
    const int count = int(between(0, 6));
    for (int i = 0; i < count; ++i) {
        // Up to 5 % of the loan in whole cents. Each event kind scales it in its own way below.
        const Currency amount = Currency::fromRaw(between(0, loanCents / 20) * 100);
        switch (between(0, 3)) {
        case 0: {
            // The first month may lie up to five months before month 1. The last month is open in
            // one case in three; otherwise it may fall before the first. Both cases reach the
            // not-applied paths.
            const std::int32_t first = std::int32_t(between(-5, term));
            inputs.events.push_back(PlanEvent::monthly(
                Currency::fromRaw(amount.raw() / 10), first,
                between(0, 2) == 0 ? PlanToTheEnd : std::int32_t(between(first - 2, term + 12))));
            break;
        }
        case 1:
            // The first year runs from one year before the start to ten after it, and the last
            // from the start to forty after. The last year can therefore precede the first.
            inputs.events.push_back(PlanEvent::yearly(amount, std::int32_t(between(1, 12)),
                                                      inputs.startYear + std::int32_t(between(-1, 10)),
                                                      inputs.startYear + std::int32_t(between(0, 40))));
            break;
        case 2:
            // Three times the amount, so up to 15 % of the loan. The month 0 to term + 2 covers
            // before the first month and after the term.
            inputs.events.push_back(
                PlanEvent::once(Currency::fromRaw(amount.raw() * 3), std::int32_t(between(0, term + 2)),
                                between(0, 1) ? PlanEffect::Recast : PlanEffect::Shorten));
            break;
        default:
            // The new rate is the base rate minus 2 points to plus 1.5 points, which leaves at
            // least 1 %. It falls in month 1 to term + 2.
            inputs.events.push_back(PlanEvent::rateChange(
                inputs.interestRate + double(between(-200, 150)) / 100, std::int32_t(between(1, term + 2)),
                between(0, 1) ? PlanRateMode::Keep : PlanRateMode::Repay));
            break;
        }
    }
    return inputs;
}

// Whether the plan with this monthly extra on top pays off by the month. A
// lump sum right after the month ends any plan still running then, which
// leaves the months up to it as they are.
bool paysOffBy(PlanInputs inputs, Currency extra, std::int32_t month)
{
    // inputs is a copy, so the caller's plan is untouched. Example: month 240 puts the lump sum in
    // month 241. A plan that would run to 300 then ends at 241, and this returns false.
    inputs.prepayment += extra;
    inputs.events.push_back(PlanEvent::once(money("1000000000"), month + 1));
    const PlanResult plan = ComputePlan(inputs);
    // A plan that never pays off has no payoffMonth and counts as failing.
    return plan.payoffMonth && *plan.payoffMonth <= month;
}

// The balance at the end of month k (the loan for month 0) of the plan
// without events.
Currency balanceAfter(const PlanInputs &mortgage, std::int32_t month)
{
    // Only the events are cleared, so any prepayment in the mortgage still shapes the balance.
    PlanInputs plain = mortgage;
    plain.events.clear();
    const PlanResult plan = ComputePlan(plain);
    // Months count from 1: month k reads rows[k - 1]. vector::at throws std::out_of_range for a
    // month past the plan's last row.
    return month == 0 ? plain.loanAmount : plan.rows.at(std::size_t(month - 1)).balance;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a matching _data slot runs once per row
// that the _data slot adds.
class TestPlan : public QObject
{
    Q_OBJECT

private slots:
    void matchesPrepaymentSchedule_data();
    void matchesPrepaymentSchedule();
    void reconciles_data();
    void reconciles();
    void calendarYearsAddUp_data();
    void calendarYearsAddUp();
    void withoutEventsEndsAtTheTerm();
    void recastOfNothing_data();
    void recastOfNothing();
    void rateChangeToTheRateInForce_data();
    void rateChangeToTheRateInForce();
    void rateChangeRepays_data();
    void rateChangeRepays();
    void lumpSumOfTheBalance_data();
    void lumpSumOfTheBalance();
    void eventsInOneMonth_data();
    void eventsInOneMonth();
    void notApplied_data();
    void notApplied();
    void keepRiseOutlivesTheTerm();
    void keepRiseNeverPaysOff();
    void payOffBy_data();
    void payOffBy();
    void payOffByBeforeTheFirstMonth();
    void monthOutsideTheCalendar();
};

void TestPlan::matchesPrepaymentSchedule_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("count");
    // Six seeds of 500 mortgages each. The seed in the row name lets a failing set be run again.
    for (unsigned seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed << 500;
}

// With only the prepayment, every month's interest and balance are the
// prepayment schedule's, bit for bit, through the month its balance first
// reaches 0 (through the month before the term when it does not).
void TestPlan::matchesPrepaymentSchedule()
{
    QFETCH(unsigned, seed);
    QFETCH(int, count);

    std::mt19937 random(seed);
    for (int n = 0; n < count; ++n) {
        const PlanInputs inputs = randomMortgage(random);
        const PlanResult plan = ComputePlan(inputs);

        ScheduleInputs schedule;
        schedule.loanAmount = inputs.loanAmount;
        // The schedule's payment comes from CalculatePayments on the same loan, rate and term. The
        // QCOMPARE below then requires the plan to reach the same payment itself.
        schedule.monthlyPayment =
            CalculatePayments({inputs.loanAmount, inputs.interestRate, inputs.termInMonth}).monthlyPayment;
        schedule.prepayment = inputs.prepayment;
        schedule.interestRate = inputs.interestRate;
        schedule.startYear = inputs.startYear;
        schedule.startMonth = inputs.startMonth;
        schedule.termInMonth = inputs.termInMonth;
        CollectingRows months;
        GenerateSchedule(schedule, months);
        QCOMPARE(plan.monthlyPayment, schedule.monthlyPayment);

        // By default the last term month is left out. That month absorbs the rounding remainder in
        // the plan (see withoutEventsEndsAtTheTerm), so it need not match the schedule.
        std::size_t through = std::size_t(inputs.termInMonth - 1);
        bool reachesZero = false;
        // The first row whose actual balance is zero sets how far to compare. Example: zero at
        // index 99 compares 100 months and then requires exactly 100 plan rows.
        for (std::size_t i = 0; i < months.rows.size(); ++i) {
            if (months.rows[i].actualLeft.isZero()) {
                through = i + 1;
                reachesZero = true;
                break;
            }
        }
        // Checked before indexing, so a short plan fails with the mortgage number rather than
        // reading past its rows.
        QVERIFY2(plan.rows.size() >= through, qPrintable(QStringLiteral("mortgage %1").arg(n)));
        for (std::size_t i = 0; i < through; ++i) {
            const ScheduleRow &expected = months.rows[i];
            const PlanRow &row = plan.rows[i];
            // Interest, balance and pay date must match exactly. The message prints every input,
            // so the failing mortgage can be rebuilt without replaying the seed.
            if (row.interest != expected.actualInterest || row.balance != expected.actualLeft ||
                row.payDate != expected.payDate)
                QFAIL(qPrintable(
                    QStringLiteral("mortgage %1 (loan %2, rate %3, term %4, prepayment %5), month %6: "
                                   "interest %7 balance %8, schedule %9 and %10")
                        .arg(n)
                        .arg(fixed(inputs.loanAmount))
                        .arg(inputs.interestRate)
                        .arg(inputs.termInMonth)
                        .arg(fixed(inputs.prepayment))
                        .arg(i + 1)
                        .arg(fixed(row.interest), fixed(row.balance), fixed(expected.actualInterest),
                             fixed(expected.actualLeft))));
        }
        // The plan ends in that month.
        if (reachesZero)
            QCOMPARE(plan.rows.size(), through);
    }
}

void TestPlan::reconciles_data()
{
    QTest::addColumn<unsigned>("seed");
    // Four seeds of 400 plans each.
    for (unsigned seed = 11; seed <= 14; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Every plan: the principal and the extras add up to the loan, the last
// balance is 0, the totals are the months' sums and the first payment is the
// calculation's.
void TestPlan::reconciles()
{
    QFETCH(unsigned, seed);

    std::mt19937 random(seed);
    for (int n = 0; n < 400; ++n) {
        const PlanInputs inputs = randomPlan(random);
        const PlanResult plan = ComputePlan(inputs);
        const QString which = QStringLiteral("plan %1").arg(n);
        // randomPlan keeps rate changes within reach, so every plan here must pay off.
        QVERIFY2(plan.payoffMonth.has_value(), qPrintable(which));
        // payoffMonth, months and the row count must agree, so no rows follow the payoff month.
        QCOMPARE(*plan.payoffMonth, plan.months);
        QCOMPARE(plan.rows.size(), std::size_t(plan.months));
        QVERIFY2(plan.rows.back().balance.isZero(), qPrintable(which));

        // Default-constructed Currency values serve as the running sums.
        Currency interest, principal, extra, paid;
        for (const PlanRow &row : plan.rows) {
            interest += row.interest;
            principal += row.principal;
            extra += row.extra;
            paid += row.interest + row.principal + row.extra;
        }
        // The principal and the extras together must equal the loan to the raw unit, so no
        // rounding is lost or double-counted across months.
        QCOMPARE(principal + extra, inputs.loanAmount);
        QCOMPARE(plan.totalInterest, interest);
        QCOMPARE(plan.totalPrincipal, principal);
        QCOMPARE(plan.totalExtra, extra);
        QCOMPARE(plan.totalPaid, paid);
        QCOMPARE(plan.payments.front().fromMonth, 1);
        // Savings are defined against the event-free baseline and may be negative when a rise
        // lengthens the plan.
        QCOMPARE(plan.interestSaved, plan.baselineTotalInterest - plan.totalInterest);
        QCOMPARE(plan.monthsSaved, plan.baselineMonths - plan.months);
        // Each row's payment is the one in force from the latest entry.
        std::size_t entry = 0;
        // Payment entries are taken in fromMonth order. Example: entries from months 1 and 25 give
        // rows 1 to 24 the first amount and rows from 25 on the second.
        for (const PlanRow &row : plan.rows) {
            while (entry + 1 < plan.payments.size() && plan.payments[entry + 1].fromMonth <= row.month)
                ++entry;
            QCOMPARE(row.payment, plan.payments[entry].amount);
        }
        // No entry may repeat the amount before it. A recast that leaves the payment unchanged
        // must therefore add no entry.
        for (std::size_t i = 1; i < plan.payments.size(); ++i)
            QVERIFY(plan.payments[i].amount != plan.payments[i - 1].amount);
    }
}

void TestPlan::calendarYearsAddUp_data()
{
    QTest::addColumn<unsigned>("seed");
    // Three seeds of 300 plans each.
    for (unsigned seed = 21; seed <= 23; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestPlan::calendarYearsAddUp()
{
    QFETCH(unsigned, seed);

    std::mt19937 random(seed);
    for (int n = 0; n < 300; ++n) {
        const PlanInputs inputs = randomPlan(random);
        const PlanResult plan = ComputePlan(inputs);
        // Expected to give one entry per calendar year, in order, from the first payment's year to
        // the last payment's year.
        const std::vector<PlanYear> years = CalendarYearStatement(plan);
        const DateParts first = decodeDate(plan.rows.front().payDate);
        const DateParts last = decodeDate(plan.rows.back().payDate);
        // Example: a first payment in November 2027 and a last in February 2030 give four years,
        // including the partial ones.
        QCOMPARE(years.size(), std::size_t(last.year - first.year + 1));
        Currency interest, principal, extra, paid;
        for (std::size_t i = 0; i < years.size(); ++i) {
            const PlanYear &year = years[i];
            QCOMPARE(year.year, first.year + std::int32_t(i));
            QCOMPARE(year.paid, year.interest + year.principal + year.extra);
            // The balance at the year's end: the last row of that year.
            const std::int32_t lastMonthOfYear = std::min(PlanMonthOf(inputs, year.year, 12), plan.months);
            QCOMPARE(year.balance, plan.rows.at(std::size_t(lastMonthOfYear - 1)).balance);
            interest += year.interest;
            principal += year.principal;
            extra += year.extra;
            paid += year.paid;
        }
        // The years must partition the months exactly: each total equals the plan's own.
        QCOMPARE(interest, plan.totalInterest);
        QCOMPARE(principal, plan.totalPrincipal);
        QCOMPARE(extra, plan.totalExtra);
        QCOMPARE(paid, plan.totalPaid);
        QVERIFY(years.back().balance.isZero());
    }
}

// Without events the maturity month absorbs the rounding remainder: the
// plan ends at the term with balance 0, as its baseline does.
void TestPlan::withoutEventsEndsAtTheTerm()
{
    // A fixed seed and 1000 mortgages, independent of the seeded tests above.
    std::mt19937 random(31);
    int trueUps = 0;
    for (int n = 0; n < 1000; ++n) {
        PlanInputs inputs = randomMortgage(random);
        // With no prepayment and no events, the plan and its baseline must coincide.
        inputs.prepayment = Currency();
        const PlanResult plan = ComputePlan(inputs);
        QVERIFY(plan.payoffMonth.has_value());
        QVERIFY(plan.months <= inputs.termInMonth);
        QCOMPARE(plan.baselineMonths, plan.months);
        QCOMPARE(plan.baselineTotalInterest, plan.totalInterest);
        QCOMPARE(plan.interestSaved, Currency());
        QCOMPARE(plan.rows.back().balance, Currency());
        // A true-up is counted when the term's final month pays principal other than payment minus
        // interest. The final check requires at least one such case, so the remainder path is
        // exercised.
        if (plan.months == inputs.termInMonth &&
            plan.rows.back().principal != plan.monthlyPayment - plan.rows.back().interest)
            ++trueUps;
    }
    QVERIFY(trueUps > 0);

    // The worked example's plain schedule leaves 0.0231 after month 360.
    PlanInputs example;
    // 100,000 at 6 % over 360 months. The final month's interest and principal are compared as
    // four-place strings, with no extra.
    example.loanAmount = money("100000");
    example.interestRate = 6;
    example.termInMonth = 360;
    example.startYear = 2005;
    example.startMonth = 3;
    const PlanResult plan = ComputePlan(example);
    QCOMPARE(plan.months, 360);
    const PlanRow &last = plan.rows.back();
    QCOMPARE(fixed(last.interest), QStringLiteral("2.9830"));
    QCOMPARE(fixed(last.principal), QStringLiteral("596.5906"));
    QCOMPARE(fixed(last.extra), QStringLiteral("0.0000"));
    QCOMPARE(last.balance, Currency());
}

void TestPlan::recastOfNothing_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("month");

    // Each row gives the rate as text, the term, and the month after which the recast takes
    // effect.
    QTest::newRow("6.5 %, month 1") << QStringLiteral("6.5") << 360 << 1;
    QTest::newRow("6.5 %, month 54") << QStringLiteral("6.5") << 360 << 54;
    QTest::newRow("5.99 %, month 200") << QStringLiteral("5.99") << 360 << 200;
    QTest::newRow("3.25 %, 15 years, month 178") << QStringLiteral("3.25") << 180 << 178;
    QTest::newRow("12 %, month 359") << QStringLiteral("12") << 360 << 359;
}

// A recast of 0 after month k: from month k + 1 the payment is the
// calculation's for the balance, the rate and the months left.
void TestPlan::recastOfNothing()
{
    QFETCH(QString, rate);
    QFETCH(int, term);
    QFETCH(int, month);

    PlanInputs inputs = sampleMortgage();
    inputs.interestRate = rate.toDouble();
    inputs.termInMonth = term;
    // A zero amount isolates the recast itself: the balance is unchanged, and only the payment is
    // recomputed.
    inputs.events = {PlanEvent::once(Currency(), month, PlanEffect::Recast)};
    const PlanResult plan = ComputePlan(inputs);
    const Currency balance = plan.rows.at(std::size_t(month - 1)).balance;
    // The months left after month k are term - k. Example: month 54 of 360 leaves 306.
    const Currency expected = CalculatePayments({balance, inputs.interestRate, term - month}).monthlyPayment;
    // Index month is month k + 1, the first month that should use the recast payment.
    QCOMPARE(plan.rows.at(std::size_t(month)).payment, expected);
    QVERIFY(plan.notApplied.empty());
    // Months before it are the plain plan's.
    PlanInputs plain = inputs;
    plain.events.clear();
    const PlanResult without = ComputePlan(plain);
    QCOMPARE(plan.rows.at(std::size_t(month - 1)).balance, without.rows.at(std::size_t(month - 1)).balance);
    // A new payment entry must exist exactly when the recast payment differs from the original
    // one.
    QCOMPARE(plan.payments.back().amount == plan.monthlyPayment, expected == plan.monthlyPayment);
    if (expected != plan.monthlyPayment)
        QCOMPARE(plan.payments.back().fromMonth, month + 1);
    QCOMPARE(plan.rows.back().balance, Currency());
}

void TestPlan::rateChangeToTheRateInForce_data()
{
    QTest::addColumn<QString>("events");

    QTest::newRow("repay in month 1") << QStringLiteral("rate 6.5 1");
    QTest::newRow("repay in month 100") << QStringLiteral("rate 6.5 100");
    QTest::newRow("keep in month 100") << QStringLiteral("rate 6.5 100 keep");
    // Two changes in month 24 net back to 6.5 in list order. The later repay at the same rate must
    // then be a no-op too.
    QTest::newRow("back to the rate after a change")
        << QStringLiteral("rate 7 24 keep; rate 6.5 24 keep; rate 6.5 60");
}

// A change to the rate already in force changes nothing, in either mode.
void TestPlan::rateChangeToTheRateInForce()
{
    QFETCH(QString, events);

    // Compared row by row with the event-free plan. The payment list must stay at a single entry.
    const PlanResult plain = ComputePlan(sampleMortgage());
    const PlanResult plan = ComputePlan(sampleWith(events));
    QCOMPARE(plan.rows.size(), plain.rows.size());
    for (std::size_t i = 0; i < plain.rows.size(); ++i) {
        QCOMPARE(plan.rows[i].interest, plain.rows[i].interest);
        QCOMPARE(plan.rows[i].principal, plain.rows[i].principal);
        QCOMPARE(plan.rows[i].balance, plain.rows[i].balance);
        QCOMPARE(plan.rows[i].payment, plain.rows[i].payment);
    }
    QCOMPARE(plan.payments.size(), std::size_t(1));
    QVERIFY(plan.notApplied.empty());
}

void TestPlan::rateChangeRepays_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("month");       // the change's month
    QTest::addColumn<QString>("rate");    // the rate in force from it
    QTest::addColumn<bool>("newPayment"); // whether the payment is calculated afresh

    QTest::newRow("repay") << QStringLiteral("rate 7.5 25") << 25 << QStringLiteral("7.5") << true;
    QTest::newRow("keep") << QStringLiteral("rate 7.5 25 keep") << 25 << QStringLiteral("7.5") << false;
    QTest::newRow("two in one month, in list order")
        << QStringLiteral("rate 8 25; rate 5.5 25") << 25 << QStringLiteral("5.5") << true;
    // A repay change in the final month 360 gets no new payment and keeps the original one.
    QTest::newRow("repay at the term acts as keep")
        << QStringLiteral("rate 9 360") << 360 << QStringLiteral("9") << false;
}

void TestPlan::rateChangeRepays()
{
    QFETCH(QString, events);
    QFETCH(int, month);
    QFETCH(QString, rate);
    QFETCH(bool, newPayment);

    const PlanInputs inputs = sampleWith(events);
    const PlanResult plan = ComputePlan(inputs);
    const PlanRow &row = plan.rows.at(std::size_t(month - 1));
    // The balance before the change month comes from the event-free plan. This holds because no
    // event acts earlier.
    const Currency balance = balanceAfter(inputs, month - 1);
    QCOMPARE(row.rate, rate.toDouble());
    // The month before must still be at 6.5, so the change takes effect in its own month and not
    // earlier.
    QCOMPARE(plan.rows.at(std::size_t(month - 2)).rate, 6.5);
    // Interest in the change month already uses the new rate on the opening balance.
    QCOMPARE(row.interest, balance.multipliedBy(ScheduleMonthlyRate(rate.toDouble())));
    // A repay spreads the balance over the months from the change month to the term, both
    // included. Example: month 25 gives 336 months. A recast after month k uses term - k instead.
    const Currency expected =
        newPayment ? CalculatePayments({balance, rate.toDouble(), 360 - month + 1}).monthlyPayment
                   : plan.monthlyPayment;
    QCOMPARE(row.payment, expected);
    // Keep adds no entry. Repay adds one starting in the change month.
    QCOMPARE(plan.payments.size(), std::size_t(newPayment ? 2 : 1));
    if (newPayment)
        QCOMPARE(plan.payments.back().fromMonth, month);
    QCOMPARE(plan.rows.back().balance, Currency());
}

void TestPlan::lumpSumOfTheBalance_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("recast");

    QTest::newRow("month 1") << 1 << false;
    QTest::newRow("month 60") << 60 << false;
    QTest::newRow("month 60, recast") << 60 << true;
    QTest::newRow("month 359") << 359 << false;
    QTest::newRow("at the term, recast") << 360 << true;
}

// A lump sum of the whole balance pays the plan off in its month: the
// payment goes to principal first, the lump sum takes the rest.
void TestPlan::lumpSumOfTheBalance()
{
    QFETCH(int, month);
    QFETCH(bool, recast);

    PlanInputs inputs = sampleMortgage();
    // The lump sum equals the opening balance of its month in the event-free plan.
    const Currency balance = balanceAfter(inputs, month - 1);
    inputs.events = {PlanEvent::once(balance, month, recast ? PlanEffect::Recast : PlanEffect::Shorten)};
    const PlanResult plan = ComputePlan(inputs);
    QCOMPARE(plan.payoffMonth, std::optional<std::int32_t>(month));
    const PlanRow &last = plan.rows.back();
    QCOMPARE(last.interest, balance.multipliedBy(ScheduleMonthlyRate(6.5)));
    // The regular payment goes to principal first, up to the balance. The lump sum supplies only
    // the rest, and that rest is reported as extra.
    QCOMPARE(last.principal, std::min(balance, plan.monthlyPayment - last.interest));
    QCOMPARE(last.extra, balance - last.principal);
    QCOMPARE(last.balance, Currency());
    QVERIFY(plan.notApplied.empty());
    // A lump sum that pays the loan off must not add a payment entry, even with recast.
    QCOMPARE(plan.payments.size(), std::size_t(1));
}

void TestPlan::eventsInOneMonth_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("extra"); // the month's extra

    // Month 12 of a plan starting in January 2027 is December 2027.
    QTest::newRow("lump sum and monthly extra")
        << QStringLiteral("once 1000 12; monthly 200 10 14") << 12 << QStringLiteral("1200.0000");
    // The yearly 500 falls only in December 2027. With the 250 recast lump sum, month 12 carries
    // 750 of extra.
    QTest::newRow("yearly and lump sum, recast")
        << QStringLiteral("yearly 500 12 2027 2027; once 250 12 recast") << 12 << QStringLiteral("750.0000");
    // Two lump sums in one month add up, including the fraction of a cent's worth.
    QTest::newRow("two lump sums") << QStringLiteral("once 100 5; once 0.5 5") << 5
                                   << QStringLiteral("100.5000");
    // Month 5 is the last month of the first extra and the first of the second. Both count, so
    // both bounds are inclusive.
    QTest::newRow("monthly extras overlapping")
        << QStringLiteral("monthly 10 1 5; monthly 20 5") << 5 << QStringLiteral("30.0000");
}

void TestPlan::eventsInOneMonth()
{
    QFETCH(QString, events);
    QFETCH(int, month);
    QFETCH(QString, extra);

    const PlanInputs inputs = sampleWith(events);
    const PlanResult plan = ComputePlan(inputs);
    const PlanRow &row = plan.rows.at(std::size_t(month - 1));
    QCOMPARE(fixed(row.extra), extra);
    // Month 1 opens on the loan itself; later months open on the previous row's balance.
    const Currency before = month == 1 ? inputs.loanAmount : plan.rows.at(std::size_t(month - 2)).balance;
    QCOMPARE(row.balance, before - row.principal - row.extra);
    QVERIFY(plan.notApplied.empty());
}

void TestPlan::notApplied_data()
{
    QTest::addColumn<QString>("events");
    // Positions in the event list, in the order written, of the events the plan reports as not
    // applied.
    QTest::addColumn<QList<int>>("notApplied");

    // The sample plan with a lump sum of 200,000 in month 12 pays off in
    // month 72 or so; the events at month 300 come after it.
    QTest::newRow("lump sum after the payoff")
        << QStringLiteral("once 200000 12; once 1000 300") << QList<int>{1};
    QTest::newRow("monthly extra after the payoff")
        << QStringLiteral("once 200000 12; monthly 100 300 320; monthly 100 60") << QList<int>{1};
    QTest::newRow("rate change after the payoff")
        << QStringLiteral("rate 8 300; once 200000 12") << QList<int>{0};
    QTest::newRow("yearly after the payoff")
        << QStringLiteral("once 200000 12; yearly 500 6 2050; yearly 500 6 2027") << QList<int>{1};
    // Events wholly before month 1 are rejected. The monthly extra from -10 to 1 still reaches
    // month 1, so it applies.
    QTest::newRow("before the first month")
        << QStringLiteral("once 100 0; rate 7 -3; monthly 5 -10 0; monthly 5 -10 1") << QList<int>{0, 1, 2};
    // An end before the start is rejected for monthly and yearly events alike.
    QTest::newRow("last before first")
        << QStringLiteral("monthly 5 20 19; yearly 5 3 2031 2030") << QList<int>{0, 1};
    // Under the kept 9 % rise, a recast in or after the final month that leaves a balance is
    // rejected. One that pays off after the term is accepted.
    QTest::newRow("recast in the last month with a balance left")
        << QStringLiteral("rate 9 300 keep; once 10 360 recast") << QList<int>{1};
    QTest::newRow("recast after the term with a balance left")
        << QStringLiteral("rate 9 300 keep; once 10 362 recast") << QList<int>{1};
    QTest::newRow("recast after the term paying off")
        << QStringLiteral("rate 9 300 keep; once 300000 362 recast") << QList<int>{};
}

void TestPlan::notApplied()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, notApplied);

    const PlanResult plan = ComputePlan(sampleWith(events));
    QCOMPARE(QList<int>(plan.notApplied.begin(), plan.notApplied.end()), notApplied);
    // Even with rejected events, every case here still pays off fully.
    QCOMPARE(plan.rows.back().balance, Currency());
}

// A rise kept at the old payment: the months go on past the term until the
// balance is paid, with no true-up at the term.
void TestPlan::keepRiseOutlivesTheTerm()
{
    // The sample mortgage with a kept rise to 7.5 % from month 25.
    const PlanResult plan = ComputePlan(sampleWith(QStringLiteral("rate 7.5 25 keep")));
    QVERIFY(plan.payoffMonth.has_value());
    QVERIFY(*plan.payoffMonth > 360);
    QCOMPARE(plan.months, *plan.payoffMonth);
    // Row 359 is month 360. It still has a balance and pays the plain payment minus interest, so
    // no true-up happens at the term.
    QVERIFY(plan.rows.at(359).balance > Currency());
    QCOMPARE(plan.rows.at(359).principal, plan.monthlyPayment - plan.rows.at(359).interest);
    QCOMPARE(plan.rows.back().balance, Currency());
    QCOMPARE(plan.baselineMonths, 360);
    QCOMPARE(plan.monthsSaved, 360 - plan.months);
    // The rise costs interest, so the saving is negative.
    QVERIFY(plan.interestSaved < Currency());
    for (const PlanRow &row : plan.rows)
        QVERIFY(!row.negativeAmortization);

    // A rise above what the payment covers: negative amortization, flagged
    // on the ordinary months only, until a lump sum clears the balance.
    const PlanResult steep = ComputePlan(sampleWith(QStringLiteral("rate 8 25 keep; once 400000 40")));
    QCOMPARE(steep.payoffMonth, std::optional<std::int32_t>(40));
    for (const PlanRow &row : steep.rows)
        QCOMPARE(row.negativeAmortization, row.month >= 25 && row.month < 40);
    // Month 39's balance is above month 24's, so the balance grew under the rise.
    QVERIFY(steep.rows.at(38).balance > steep.rows.at(23).balance);
}

// A rise that makes the interest exactly the payment: the balance stays
// where it is, and the plan never pays off.
void TestPlan::keepRiseNeverPaysOff()
{
    PlanInputs inputs = sampleMortgage();
    const PlanResult plain = ComputePlan(inputs);
    const Currency balance = plain.rows.at(11).balance;
    // Solves the rate so that one month's interest on the balance after month 12 equals the
    // payment. The next line confirms it exactly after rounding before the test relies on it.
    const double rate = double(plain.monthlyPayment.raw()) / double(balance.raw()) * 1200;
    QCOMPARE(balance.multipliedBy(ScheduleMonthlyRate(rate)), plain.monthlyPayment);
    // Taking effect from month 13 keeps the payment, so every later month pays interest only.
    inputs.events = {PlanEvent::rateChange(rate, 13, PlanRateMode::Keep)};
    const PlanResult plan = ComputePlan(inputs);
    QVERIFY(!plan.payoffMonth.has_value());
    // With no payoff, the plan stops at PlanMaxMonths and fills every row up to it.
    QCOMPARE(plan.months, PlanMaxMonths);
    QCOMPARE(plan.rows.size(), std::size_t(PlanMaxMonths));
    QCOMPARE(plan.rows.back().balance, balance);
    // Only the months before the rise repaid anything.
    QCOMPARE(plan.totalPrincipal + plan.totalExtra, inputs.loanAmount - balance);
    QVERIFY(plan.notApplied.empty());
}

void TestPlan::payOffBy_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("prepayment");
    QTest::addColumn<int>("target");

    // Each row gives events, a prepayment already in place, and the target month.
    QTest::newRow("ten years early") << QString() << QStringLiteral("0") << 240;
    QTest::newRow("at the term") << QString() << QStringLiteral("0") << 360;
    QTest::newRow("after the term") << QString() << QStringLiteral("0") << 400;
    QTest::newRow("in the first month") << QString() << QStringLiteral("0") << 1;
    QTest::newRow("in the second month") << QString() << QStringLiteral("0") << 2;
    QTest::newRow("with a prepayment") << QString() << QStringLiteral("150") << 200;
    QTest::newRow("already paid off by then")
        << QStringLiteral("once 250000 6") << QStringLiteral("0") << 120;
    QTest::newRow("the issue's events")
        << QStringLiteral(
               "monthly 200 13 48; yearly 1000 12 2027 2040; once 30000 42 recast; rate 7.5 25 keep")
        << QStringLiteral("0") << 228;
    QTest::newRow("after a repaying rise") << QStringLiteral("rate 9 1") << QStringLiteral("0") << 120;
    QTest::newRow("keep rise that never pays off alone")
        << QStringLiteral("rate 30 13 keep") << QStringLiteral("0") << 300;
    // A target beyond any plan's length must still return a valid extra.
    QTest::newRow("past the longest plan") << QString() << QStringLiteral("0") << 40000;
}

// The extra is whole cents, meets the target, and a cent less does not.
void TestPlan::payOffBy()
{
    QFETCH(QString, events);
    QFETCH(QString, prepayment);
    QFETCH(int, target);

    PlanInputs inputs = sampleWith(events);
    inputs.prepayment = money(prepayment);
    // PayOffBy returns the monthly extra on top of the prepayment.
    const Currency extra = PayOffBy(inputs, target);
    // Whole cents: the two places below the cent must be zero.
    QCOMPARE(extra.raw() % 100, 0);
    QVERIFY(extra >= Currency());
    // The extra must be enough, and one cent less must not be, so the answer is the smallest. A
    // zero answer instead requires the plan to pay off by the target without help, with a
    // never-ending plan read as PlanMaxMonths.
    QVERIFY(paysOffBy(inputs, extra, target));
    if (extra.isZero())
        QVERIFY(ComputePlan(inputs).payoffMonth.value_or(PlanMaxMonths) <= target);
    else
        QVERIFY(!paysOffBy(inputs, extra - money("0.01"), target));
}

void TestPlan::payOffByBeforeTheFirstMonth()
{
    // Month 0 and any negative month come before the first payment. Each must throw Error with
    // this exact message.
    for (const std::int32_t target : {0, -1, -100}) {
        try {
            PayOffBy(sampleMortgage(), target);
            QFAIL("a target before the first month was taken");
        } catch (const Error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("The month to be free by lies before the first payment"));
        }
    }
}

// Months are calendar months: one past December 9999 is refused as a date
// is, and a zero rate faults as the calculation does.
void TestPlan::monthOutsideTheCalendar()
{
    PlanInputs inputs = sampleMortgage();
    // A 360-month plan from January 9990 would run into the year 10019. The plan must refuse the
    // month past December 9999 with ConvertError.
    inputs.startYear = 9990;
    try {
        ComputePlan(inputs);
        QFAIL("a plan past December 9999 was computed");
    } catch (const ConvertError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid argument to date encode"));
    }
    inputs = sampleMortgage();
    // A zero rate must raise FloatError. A negative term must raise Error.
    inputs.interestRate = 0;
    QVERIFY_THROWS_EXCEPTION(FloatError, ComputePlan(inputs));
    inputs = sampleMortgage();
    inputs.termInMonth = -12;
    QVERIFY_THROWS_EXCEPTION(Error, ComputePlan(inputs));
}

// Builds main without an application object. The .moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(TestPlan)
#include "test_plan.moc"
