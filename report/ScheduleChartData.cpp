/*
 * Builds a schedule chart's figures by walking the payment view's sorted records and pairing each
 * with the prepayment view's record at the same position. Amounts are read through each view, and
 * dates straight from the shared schedule query. A month whose date or any amount cannot be read
 * is counted and skipped. A readable month is appended to the month list and added into the
 * current year, and a new year starts only when the year differs from the last one added. The
 * payoff index is settled after the loop, from the last month that paid anything.
 */
#include "ScheduleChartData.h"

#include "Errors.h"
#include "Field.h"
#include "GroupedTableModel.h"
#include "Query.h"

#include <optional>

namespace calvora::report {

using views::GroupedTableModel;

ScheduleChartData ChartDataOf(const GroupedTableModel &payment, const PaymentView &paymentColumns,
                              const GroupedTableModel &prepayment, const PrepaymentView &prepaymentColumns)
{
    ScheduleChartData data;
    const store::Query *query = payment.query();
    // With no query or no records the data comes back empty, with payoffIndex -1 and no unreadable
    // months, before any column is checked.
    if (!query || payment.recordCount() == 0)
        return data;

    const int payDateColumn = paymentColumns.payDate;
    const int leftColumn = paymentColumns.principalLeft;
    const int principalColumn = paymentColumns.principal;
    const int interestColumn = paymentColumns.interest;
    const int actualLeftColumn = prepaymentColumns.actualLeft;
    const int actualPrincipalColumn = prepaymentColumns.actualPrincipal;
    const int actualInterestColumn = prepaymentColumns.actualInterest;
    const store::Field *payDate = payment.boundField(payDateColumn);
    if (!payDate)
        throw Error("The schedule has no PayDate column.");

    // A month's amount in a view's column; an empty value reads as 0, a
    // value that does not fit its column as none.
    const auto amountOf = [](const GroupedTableModel &view, int record,
                             int column) -> std::optional<Currency> {
        // A payment row beyond the end of the prepayment view's records reads as 0 in every
        // prepayment column rather than being counted as unreadable.
        if (record < 0)
            return Currency();
        if (const std::optional<Currency> amount = view.recordAmount(record, column))
            return amount;
        const store::Field *field = view.boundField(column);
        // recordAmount gave nothing. Only a foreign stored value makes the month unreadable; an
        // unbound column or an empty value falls through to 0.
        if (field && store::Field::isForeign(view.query()->viewValue(record, field->index())))
            return std::nullopt;
        return Currency();
    };

    // Both views show the rows of the one schedule query; each month is read
    // from a view in the view's own month order.
    const std::vector<int> &records = payment.sortedRecords();
    const std::vector<int> &prepaidRecords = prepayment.sortedRecords();
    data.months.reserve(records.size());
    int lastPaying = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int record = records[i];
        // Pairing is by position, so a row's two schedules match only when both views' sorted
        // records list the same months in the same order.
        const int prepaid = i < prepaidRecords.size() ? prepaidRecords[i] : -1;
        // The month as stored, read by row: the query's current record stays where it is.
        const QVariant date = query->viewValue(record, payDate->index());
        const std::optional<Currency> left = amountOf(payment, record, leftColumn);
        const std::optional<Currency> principal = amountOf(payment, record, principalColumn);
        const std::optional<Currency> interest = amountOf(payment, record, interestColumn);
        const std::optional<Currency> actualLeft = amountOf(prepayment, prepaid, actualLeftColumn);
        const std::optional<Currency> actualPrincipal = amountOf(prepayment, prepaid, actualPrincipalColumn);
        const std::optional<Currency> actualInterest = amountOf(prepayment, prepaid, actualInterestColumn);
        if (!date.isValid() || store::Field::isForeign(date) || !left || !principal || !interest ||
            !actualLeft || !actualPrincipal || !actualInterest) {
            ++data.unreadableMonths;
            continue;
        }
        ChartMonth month;
        month.payDate = date.toDouble();
        const DateParts parts = decodeDate(month.payDate);
        month.year = parts.year;
        month.month = parts.month;
        month.principalLeft = *left;
        month.actualLeft = *actualLeft;

        // Years follow consecutive months, so a year that comes back after another year (months
        // out of date order) starts a second entry.
        if (data.years.empty() || data.years.back().year != month.year)
            data.years.push_back({month.year, {}, {}, {}, {}});
        ChartYear &year = data.years.back();
        year.principal += *principal;
        year.interest += *interest;
        year.actualPrincipal += *actualPrincipal;
        year.actualInterest += *actualInterest;

        // This index is into data.months, not records, so skipped months shift it. A month that
        // pays zero actual principal and interest, such as those after payoff, never moves it.
        if (!actualPrincipal->isZero() || !actualInterest->isZero())
            lastPaying = int(data.months.size());
        data.months.push_back(month);
    }
    // Paid off in its last paying month, when that left nothing owing.
    if (lastPaying >= 0 && data.months[std::size_t(lastPaying)].actualLeft.isZero())
        data.payoffIndex = lastPaying;
    return data;
}

} // namespace calvora::report
