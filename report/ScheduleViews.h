#pragma once

#include "Currency.h"
#include "RegionalSettings.h"
#include "Schedule.h"

#include <QString>

#include <optional>

namespace calvora::store {
class Field;
class Query;
} // namespace calvora::store

namespace calvora::views {
class GroupedTableModel;
} // namespace calvora::views

// The two schedules as a person sees them, without any widget: the schedule
// query's calculated columns and month text, the columns and summaries of the
// "Payment Schedule" and "Prepayment Schedule" views, and the check that a
// schedule adds up to its loan. The main window and the command line both
// build their views here, so an export reads the same table either way.
namespace calvora::report {

// Adds the schedule rows' calculated columns (PayYear, TotalPayment,
// ActualTotal) to a query over tblAmortization, in their places among the
// stored ones.
void AddScheduleCalculatedFields(store::Query &schedule);

// Computes one row's calculated columns. TotalPayment is the mortgage's
// monthly payment; none (a value that does not fit its column) leaves it
// empty, as a foreign PayDate leaves PayYear empty.
void CalculateScheduleRow(store::Query &row, std::optional<Currency> monthlyPayment);

// A month as the schedules show it: "mmm yyyy" in the regional settings.
QString ScheduleMonthText(const store::Field &payDate, const RegionalSettings &settings);

// What every reader of either schedule view needs of it: which schedule it
// shows, its month column, and the principal, interest and balance columns
// of the payment schedule and, in the prepayment view, of the prepayment
// schedule (-1 in the payment view).
struct ScheduleColumns
{
    bool prepayment = false;
    int month = -1;
    int principal = -1;
    int interest = -1;
    int principalLeft = -1;
    int actualPrincipal = -1;
    int actualInterest = -1;
    int actualLeft = -1;

    // The principal paid and the balance left of the schedule the view shows.
    int paidPrincipal() const { return prepayment ? actualPrincipal : principal; }
    int balance() const { return prepayment ? actualLeft : principalLeft; }
    // "Payment Schedule" or "Prepayment Schedule", as its page is named.
    QString title() const;
};

// The "Payment Schedule" view: the months as the monthly payment alone pays
// them. Its columns by their index in the view, in display order, and its
// footer values by their index (footerValue).
struct PaymentView
{
    int year = -1;           // tvAmortYear, the grouping column (hidden)
    int monthly = -1;        // tvAmortMonthly, the monthly payment (hidden)
    int payDate = -1;        // tvAmortPayDate, "Month"
    int principal = -1;      // tvAmortPrincipal
    int interest = -1;       // tvAmortInterest
    int totalPrincipal = -1; // tvAmortTotalPrincipal, "Principal Paid": the running total of principal
    int totalInterest = -1;  // tvAmortTotalInterest, "Interest Paid": the running total of interest
    int principalLeft = -1;  // tvAmortPrincipalLeft
    int prepayment = -1;     // tvAmortPrepayment (hidden)

    int principalSum = -1; // the sum of Principal
    int interestSum = -1;  // the sum of Interest
    int paymentSum = -1;   // the sum of TotalPayment: every month's payment

    ScheduleColumns schedule() const;
};

// The "Prepayment Schedule" view: the months with the prepayment paid on
// top of the monthly payment.
struct PrepaymentView
{
    int year = -1;            // tvPrepayYear, the grouping column (hidden)
    int totalPayment = -1;    // tvPrepayTotalPayment (hidden)
    int month = -1;           // tvPrepayMonth, "Month"
    int principal = -1;       // tvPrepayPrincipal, the payment schedule's (hidden)
    int actualPrincipal = -1; // tvPrepayActualPrincipal, "Principal"
    int interest = -1;        // tvPrepayInterest, the payment schedule's (hidden)
    int actualInterest = -1;  // tvPrepayActualInterest, "Interest"
    int principalPaid = -1;   // tvPrepayPrincipalPaid: the running total of the actual principal
    int interestPaid = -1;    // tvPrepayInterestPaid: the running total of the actual interest
    int principalLeft = -1;   // tvPrepayPrincipalLeft, the payment schedule's (hidden)
    int prepayment = -1;      // tvPrepayPrepayment (hidden)
    int actualLeft = -1;      // tvPrepayActualLeft, "Principal Left"

    int principalSum = -1;      // the sum of Principal (under a hidden column)
    int interestSum = -1;       // the sum of Interest (under a hidden column)
    int actualTotalSum = -1;    // the sum of ActualTotal: everything paid with the prepayment
    int actualInterestSum = -1; // the sum of ActualInterest: the interest paid with the prepayment

    ScheduleColumns schedule() const;
};

// Adds the columns in display order, the summaries and the grouping by year
// to an empty view, and returns the view's named parts.
PaymentView DefinePaymentView(views::GroupedTableModel &view);
PrepaymentView DefinePrepaymentView(views::GroupedTableModel &view);

// Adds each month of a schedule to a query over tblAmortization as a new
// row of the mortgage, stored as soon as its values are set.
class ScheduleRowInserter : public ScheduleRowWriter
{
public:
    ScheduleRowInserter(store::Query &query, std::int32_t mortgageId);
    void writeRow(const ScheduleRow &row) override;

private:
    store::Query &m_query;
    std::int32_t m_mortgageId;
    store::Field &m_interest, &m_principal, &m_principalLeft, &m_payDate, &m_mortgage, &m_actualInterest,
        &m_actualPrincipal, &m_actualLeft;
};

// Whether a schedule adds up: the principal of every month plus the balance
// the last month leaves equals the loan amount. The balance left is the
// rounding of the monthly payment to the cent; a person sees it here rather
// than as cents missing from the totals.
struct Reconciliation
{
    bool complete = false; // every month's principal and the last balance are amounts
    Currency principalPaid;
    Currency lastBalance;
    Currency loanAmount;
    bool reconciles() const;
};

// Reconciles the schedule a view shows: sums its principal paid over every
// month and reads its balance after the last month.
Reconciliation ReconcileSchedule(const views::GroupedTableModel &view, const ScheduleColumns &columns,
                                 Currency loanAmount);
// The line a person reads under a schedule, with the four decimals the
// program holds.
QString ReconciliationText(const Reconciliation &reconciliation, const RegionalSettings &settings);

} // namespace calvora::report
