/*
 * Sets up the schedule query and its two views without any widget. It adds the calculated columns
 * and fills them per row, defines each view's columns, footer and group summaries, and appends and
 * posts each generated month. It also checks a view's principal and balance against the loan
 * amount. The column indices from addColumn and the footer indices from footerValueCount are
 * stored in PaymentView and PrepaymentView, so the order of the column and summary calls fixes
 * those indices. Reconciliation reads amounts in the view's sorted order and treats an Error from
 * Currency arithmetic as an incomplete or unreconciled result.
 */
#include "ScheduleViews.h"

#include "DateTime.h"
#include "Errors.h"
#include "Field.h"
#include "Format.h"
#include "GroupedTableModel.h"
#include "Query.h"
#include "Schema.h"

#include <cmath>

namespace calvora::report {

using store::Field;
using store::Query;
using views::GroupedTableModel;

namespace {

using Place = GroupedTableModel::SummaryPlace;

// One table column as a row of literals, turned into a view column by column(). runningTotalOf
// holds an index returned earlier, so the column it totals has to be added first.
struct ColumnRow
{
    const char *name;
    const char *caption; // nullptr: the bound column's own name
    const char *field;   // nullptr: bound to nothing (a running total)
    bool visible;
    int width;
    int minWidth;
    int runningTotalOf = -1; // the column a running-total column adds up
};

// Literals are read as Latin-1; a null pointer gives an empty QString instead of being
// dereferenced.
QString text(const char *s)
{
    return s ? QString::fromLatin1(s) : QString();
}

int column(GroupedTableModel &view, const ColumnRow &row)
{
    GroupedTableModel::Column column;
    column.name = text(row.name);
    column.caption = text(row.caption);
    column.field = text(row.field);
    column.visible = row.visible;
    column.width = row.width;
    column.minWidth = row.minWidth;
    // Only the unbound columns, the running totals, are marked as currency cells.
    column.currencyCell = row.field == nullptr;
    column.runningTotalOf = row.runningTotalOf;
    // Returns the new column's index in the view, which the Define functions store in their index
    // fields.
    return view.addColumn(std::move(column));
}

// A sum of a query column standing under a table column; a footer item
// gives the index of its footer value.
int summary(GroupedTableModel &view, const char *field, int under, Place place, const char *format = nullptr)
{
    view.addSummary({text(field), under, text(format), place});
    // Footer items are numbered in the order they are added, so the new one is the last. Group
    // footers and group rows return -1 and are never looked up.
    return place == Place::Footer ? view.footerValueCount() - 1 : -1;
}

// Both views list the months by year and start grouped by it.
void groupByYear(GroupedTableModel &view, int year)
{
    // The year column is both the sort key and the group key.
    view.setSortColumn(year);
    view.groupBy(year);
}

} // namespace

void AddScheduleCalculatedFields(Query &schedule)
{
    // Function-local statics, built on the first call and shared by every query passed in
    // afterwards.
    static const store::ColumnDef payYear{"PayYear", store::FieldType::Integer};
    static const store::ColumnDef totalPayment{"TotalPayment", store::FieldType::Money, true};
    static const store::ColumnDef actualTotal{"ActualTotal", store::FieldType::Money, true};
    schedule.addCalculatedField(payYear, "PayDate");
    schedule.addCalculatedField(totalPayment, "ActualPrincipal");
    schedule.addCalculatedField(actualTotal);
}

void CalculateScheduleRow(Query &row, std::optional<Currency> monthlyPayment)
{
    // A value that does not fit its column leaves what is computed from it empty.
    const Field &payDate = row.field(u"PayDate");
    // A foreign PayDate leaves PayYear unset, so that row has no year to group by.
    if (!payDate.isForeign())
        row.field(u"PayYear").setInteger(decodeDate(payDate.asDate()).year);
    // The same monthly payment is written into every row, whatever that row paid; std::nullopt
    // leaves TotalPayment unset.
    if (monthlyPayment)
        row.field(u"TotalPayment").setCurrency(*monthlyPayment);
    const Field &principal = row.field(u"ActualPrincipal");
    const Field &interest = row.field(u"ActualInterest");
    // ActualTotal is the prepayment schedule's principal plus interest, e.g. 250.00 + 812.50 =
    // 1,062.50. Either one being foreign leaves it unset.
    if (!principal.isForeign() && !interest.isForeign())
        row.field(u"ActualTotal").setCurrency(principal.asCurrency() + interest.asCurrency());
}

QString ScheduleMonthText(const Field &payDate, const RegionalSettings &settings)
{
    // A value another program wrote that is no date shows as it is stored.
    if (payDate.isForeign())
        return payDate.defaultText(payDate.value(), true);
    return QString::fromStdString(formatDate("mmm yyyy", payDate.asDate(), settings));
}

QString ScheduleColumns::title() const
{
    return prepayment ? QStringLiteral("Prepayment Schedule") : QStringLiteral("Payment Schedule");
}

ScheduleColumns PaymentView::schedule() const
{
    ScheduleColumns columns;
    // The payment view has no prepayment columns. The actual columns stay -1, so paidPrincipal and
    // balance pick principal and principalLeft.
    columns.month = payDate;
    columns.principal = principal;
    columns.interest = interest;
    columns.principalLeft = principalLeft;
    return columns;
}

ScheduleColumns PrepaymentView::schedule() const
{
    ScheduleColumns columns;
    // This view's month column is month, not payDate. The hidden payment-schedule columns are
    // copied too, and prepayment true makes paidPrincipal and balance pick the actual columns.
    columns.prepayment = true;
    columns.month = month;
    columns.principal = principal;
    columns.interest = interest;
    columns.principalLeft = principalLeft;
    columns.actualPrincipal = actualPrincipal;
    columns.actualInterest = actualInterest;
    columns.actualLeft = actualLeft;
    return columns;
}

PaymentView DefinePaymentView(GroupedTableModel &view)
{
    PaymentView v;
    // The order of these calls is the display order and gives each index. The running-total rows
    // name v.principal and v.interest, which are added above them.
    v.year = column(view, {"tvAmortYear", "Year", "PayYear", false, 0, 64});
    v.monthly = column(view, {"tvAmortMonthly", nullptr, "TotalPayment", false, 50, 50});
    v.payDate = column(view, {"tvAmortPayDate", "Month", "PayDate", true, 70, 70});
    v.principal = column(view, {"tvAmortPrincipal", "Principal", "Principal", true, 94, 94});
    v.interest = column(view, {"tvAmortInterest", "Interest", "Interest", true, 94, 94});
    v.totalPrincipal =
        column(view, {"tvAmortTotalPrincipal", "Principal Paid", nullptr, true, 110, 110, v.principal});
    v.totalInterest =
        column(view, {"tvAmortTotalInterest", "Interest Paid", nullptr, true, 110, 110, v.interest});
    v.principalLeft =
        column(view, {"tvAmortPrincipalLeft", "Principal Left", "PrincipalLeft", true, 129, 129});
    v.prepayment = column(view, {"tvAmortPrepayment", nullptr, "Prepayment", false, 0, 124});

    // The footer, in the order of its values.
    v.principalSum = summary(view, "Principal", v.principal, Place::Footer, "P = $,0.00");
    v.interestSum = summary(view, "Interest", v.interest, Place::Footer, "I = $,0.00");
    // The payment total is summed from TotalPayment and placed under the Month column.
    v.paymentSum = summary(view, "TotalPayment", v.payDate, Place::Footer, "P&I = $,0.00");
    // Each year's footer and group row.
    summary(view, "Principal", v.principal, Place::GroupFooter);
    summary(view, "Interest", v.interest, Place::GroupFooter);
    // The year's payment sits under the hidden monthly column, the two other group rows under
    // Principal and Interest.
    summary(view, "TotalPayment", v.monthly, Place::GroupRow, "Payment this year (P&I) = $,0.00");
    summary(view, "Principal", v.principal, Place::GroupRow, "Principal = $,0.00");
    summary(view, "Interest", v.interest, Place::GroupRow, "Interest = $,0.00");
    groupByYear(view, v.year);
    return v;
}

PrepaymentView DefinePrepaymentView(GroupedTableModel &view)
{
    PrepaymentView v;
    v.year = column(view, {"tvPrepayYear", "Year", "PayYear", false, 0, 64});
    v.totalPayment = column(view, {"tvPrepayTotalPayment", nullptr, "TotalPayment", false, 0, 64});
    v.month = column(view, {"tvPrepayMonth", "Month", "PayDate", true, 71, 71});
    v.principal = column(view, {"tvPrepayPrincipal", nullptr, "Principal", false, 67, 67});
    v.actualPrincipal =
        column(view, {"tvPrepayActualPrincipal", "Principal", "ActualPrincipal", true, 71, 71});
    v.interest = column(view, {"tvPrepayInterest", nullptr, "Interest", false, 64, 64});
    v.actualInterest = column(view, {"tvPrepayActualInterest", "Interest", "ActualInterest", true, 72, 72});
    v.principalPaid =
        column(view, {"tvPrepayPrincipalPaid", "Principal Paid", nullptr, true, 73, 73, v.actualPrincipal});
    v.interestPaid =
        column(view, {"tvPrepayInterestPaid", "Interest Paid", nullptr, true, 79, 79, v.actualInterest});
    v.principalLeft =
        column(view, {"tvPrepayPrincipalLeft", "Principal Left", "PrincipalLeft", false, 83, 83});
    v.prepayment = column(view, {"tvPrepayPrepayment", nullptr, "Prepayment", false, 0, 124});
    v.actualLeft = column(view, {"tvPrepayActualLeft", "Principal Left", "ActualLeft", true, 85, 85});

    // The footer, in the order of its values: the first two under hidden
    // columns, computed all the same.
    v.principalSum = summary(view, "Principal", v.principal, Place::Footer, "P = $,0.00");
    v.interestSum = summary(view, "Interest", v.interest, Place::Footer, "I = $,0.00");
    // ActualTotal, the prepayment schedule's principal plus interest, is summed under the Month
    // column.
    v.actualTotalSum = summary(view, "ActualTotal", v.month, Place::Footer, "P&I = $,0.00");
    v.actualInterestSum = summary(view, "ActualInterest", v.actualInterest, Place::Footer, "I = $,0.00");
    // Each year's footer and group row.
    summary(view, "Principal", v.principal, Place::GroupFooter);
    summary(view, "Interest", v.interest, Place::GroupFooter);
    summary(view, "ActualTotal", v.totalPayment, Place::GroupRow, "Payment this year (P&I) = $,0.00");
    summary(view, "ActualPrincipal", v.actualPrincipal, Place::GroupRow, "Principal = $,0.00");
    summary(view, "ActualInterest", v.actualInterest, Place::GroupRow, "Interest = $,0.00");
    // The group footers for the actual columns come after the group rows; their return values are
    // not kept.
    summary(view, "ActualInterest", v.actualInterest, Place::GroupFooter);
    summary(view, "ActualPrincipal", v.actualPrincipal, Place::GroupFooter);
    groupByYear(view, v.year);
    return v;
}

// Binds the eight stored fields by name once; writeRow then sets them for each appended row.
ScheduleRowInserter::ScheduleRowInserter(Query &query, std::int32_t mortgageId)
    : m_query(query), m_mortgageId(mortgageId), m_interest(query.field(u"Interest")),
      m_principal(query.field(u"Principal")), m_principalLeft(query.field(u"PrincipalLeft")),
      m_payDate(query.field(u"PayDate")), m_mortgage(query.field(u"MortgageID")),
      m_actualInterest(query.field(u"ActualInterest")), m_actualPrincipal(query.field(u"ActualPrincipal")),
      m_actualLeft(query.field(u"ActualLeft"))
{
}

void ScheduleRowInserter::writeRow(const ScheduleRow &row)
{
    // Each month becomes its own appended and posted row, and every row gets the same MortgageID.
    m_query.append();
    m_interest.setCurrency(row.interest);
    m_principal.setCurrency(row.principal);
    m_principalLeft.setCurrency(row.principalLeft);
    m_payDate.setDate(row.payDate);
    m_mortgage.setInteger(m_mortgageId);
    m_actualInterest.setCurrency(row.actualInterest);
    m_actualPrincipal.setCurrency(row.actualPrincipal);
    m_actualLeft.setCurrency(row.actualLeft);
    m_query.post();
}

bool Reconciliation::reconciles() const
{
    // An incomplete reading never reconciles, whatever its sums are.
    if (!complete)
        return false;
    try {
        // Adding principal paid to the last balance can throw Error past the money type's range,
        // and that counts as not reconciling. For example, 99,999.9950 paid + 0.0050 left =
        // 100,000.00 reconciles.
        return principalPaid + lastBalance == loanAmount;
    } catch (const Error &) {
        return false;
    }
}

Reconciliation ReconcileSchedule(const GroupedTableModel &view, const ScheduleColumns &columns,
                                 Currency loanAmount)
{
    Reconciliation result;
    result.loanAmount = loanAmount;
    const int principal = columns.paidPrincipal();
    const int balance = columns.balance();
    const std::vector<int> &records = view.sortedRecords();
    // A column index of -1 or a view without rows gives complete false with zero sums.
    if (principal < 0 || balance < 0 || records.empty())
        return result;
    try {
        for (int record : records) {
            const std::optional<Currency> paid = view.recordAmount(record, principal);
            // One month without an amount ends the reading with complete false, and principalPaid
            // keeps the partial sum.
            if (!paid)
                return result;
            result.principalPaid += *paid;
        }
        // The balance comes from the last record in the view's sorted order, not the last stored
        // row.
        const std::optional<Currency> left = view.recordAmount(records.back(), balance);
        if (!left)
            return result;
        result.lastBalance = *left;
    } catch (const Error &) {
        return result; // a sum beyond the money type
    }
    result.complete = true;
    return result;
}

QString ReconciliationText(const Reconciliation &reconciliation, const RegionalSettings &settings)
{
    if (!reconciliation.complete)
        return QStringLiteral("This schedule cannot be reconciled: a month has no principal or balance.");
    // Four decimals show the fractions of a cent the schedule rounds away, and the sign goes
    // before the currency symbol, e.g. -0.0050 shows as -$0.0050.
    auto amount = [&settings](Currency value) {
        // The negative section shows the digits without their sign.
        const std::string digits = formatFloat(",0.0000;,0.0000", value, settings);
        return (value < Currency() ? "-" : "") + settings.currencySymbol + digits;
    };
    const std::string sum = "Principal paid " + amount(reconciliation.principalPaid) + " + balance left by rounding " +
                            amount(reconciliation.lastBalance);
    if (reconciliation.reconciles())
        return QString::fromStdString("Reconciles: " + sum + " = loan amount " + amount(reconciliation.loanAmount));
    // If the difference itself overflows, the text is written without its "off by" part.
    Currency difference;
    std::string off;
    try {
        difference = reconciliation.loanAmount - (reconciliation.principalPaid + reconciliation.lastBalance);
        off = ", off by " + amount(difference);
    } catch (const Error &) {
    }
    return QString::fromStdString("Does not reconcile: " + sum + " ≠ loan amount " +
                                  amount(reconciliation.loanAmount) + off);
}

} // namespace calvora::report
