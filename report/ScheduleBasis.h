#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "RegionalSettings.h"
#include "Schedule.h"

#include <QString>

#include <optional>
#include <vector>

namespace calvora::views {
class GroupedTableModel;
} // namespace calvora::views
namespace calvora::store {
class Query;
} // namespace calvora::store
namespace calvora::report {
struct ScheduleColumns;
} // namespace calvora::report

// What a stored schedule was made from, read back from its months, so that a
// schedule whose mortgage has changed since (a new loan, rate, term, first
// month, payment or prepayment typed, and Schedule not clicked again) says so
// wherever it is shown, printed or exported.
namespace calvora::report {

struct ScheduleBasis
{
    // The first month that cannot be read, said for the person (empty when
    // every month reads); nothing else below is known then.
    QString unreadable;
    int months = 0;
    DateTime firstMonth = 0;
    Currency loanAmount;     // the first month's principal and the balance after it
    Currency monthlyPayment; // the first month's principal and interest
    // The first month's payment with the prepayment less the monthly
    // payment; none when that month paid the loan off.
    std::optional<Currency> prepayment;
    int payoffMonth = 0;              // the first month the prepayment schedule ends at 0 (1-based), 0 when none
    Currency prepaidInterest;         // the prepayment schedule's interest over every month
    // The first months' balance before them and their interest, from which
    // the rate is told.
    std::vector<std::pair<Currency, Currency>> interestOn;

    bool isReadable() const { return unreadable.isEmpty() && months > 0; }
    // Whether the months' interest is what this annual rate gives.
    bool madeAtRate(double interestRate) const;
    // The shortest rate in percent (at most six decimals) that gives the
    // months' interest.
    double interestRate() const;
    // The interest the prepayment saved against paying the monthly payment
    // for every month.
    Currency interestSaved() const;
};

// Reads the basis of the schedule a view shows (its rows in the view's
// order); a view without rows has months 0.
ScheduleBasis ReadScheduleBasis(const views::GroupedTableModel &view, const ScheduleColumns &columns);

// What a person reads when the schedule was not made from the mortgage's
// inputs now ("This schedule was made for a loan of $100,000.00 at 6 %; the
// mortgage now reads $250,000.00 at 9 %. Click Schedule to make it again."),
// naming also the term, first month, payment and, for the prepayment
// schedule, the prepayment where they differ; empty when it was.
QString StaleScheduleText(const ScheduleBasis &basis, const ScheduleInputs &now, bool prepaymentSchedule,
                          const RegionalSettings &settings);

// The inputs schedule generation reads from the current mortgage record.
// Throws the column's message for a value that does not fit its column.
ScheduleInputs ScheduleInputsOf(const store::Query &mortgage);

// The note a schedule carries wherever it is shown, printed or exported when
// it was not made from the current mortgage's inputs (StaleScheduleText);
// empty when it was, when it cannot be read, or when the inputs cannot.
QString StaleScheduleNote(const ScheduleBasis &basis, const ScheduleColumns &columns,
                          const store::Query &mortgage);
QString StaleScheduleNote(const views::GroupedTableModel &view, const ScheduleColumns &columns,
                          const store::Query &mortgage);

// A number of months as the schedule texts write it: "1 month", "1,200 months".
QString MonthsText(std::int64_t count, const RegionalSettings &settings);

// A rate as the schedule texts write it: "6 %", "6.5 %".
QString RateText(double interestRate, const RegionalSettings &settings);

} // namespace calvora::report
