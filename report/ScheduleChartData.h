#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "ScheduleViews.h"

#include <vector>

namespace calvora::views {
class GroupedTableModel;
}

// The figures a chart of a schedule draws, read from the two schedule views
// without a widget: each month's balance without and with the prepayment,
// each year's principal and interest, the payoff month.
namespace calvora::report {

// One month of a mortgage's schedule as the chart draws it: the balance left
// after the month's payment, without and with the prepayment.
struct ChartMonth
{
    DateTime payDate = 0;
    int year = 0;
    int month = 0; // 1 to 12
    Currency principalLeft;
    Currency actualLeft;
};

// One calendar year of the schedule: what its months paid, summed exactly.
struct ChartYear
{
    int year = 0;
    Currency principal;
    Currency interest;
    Currency actualPrincipal;
    Currency actualInterest;
};

// The figures of a schedule chart, read from the two schedule views and kept
// apart from the widgets that draw them.
struct ScheduleChartData
{
    std::vector<ChartMonth> months; // in month order
    std::vector<ChartYear> years;   // ascending
    // The month in which the prepayment schedule pays the balance off: its
    // last paying month, when that leaves nothing owing. -1: none.
    int payoffIndex = -1;
    // Months left out because their date, or one of their amounts, is not a
    // value of its column (the file holds something else there).
    int unreadableMonths = 0;
};

// The months and years of a schedule from the payment view (PayDate,
// PrincipalLeft, Principal, Interest) and the prepayment view (ActualLeft,
// ActualPrincipal, ActualInterest), in the views' month order whatever their
// grouping or opening. An empty value reads as 0; a month whose date or
// amounts do not fit their columns is left out and counted. Reads the rows
// without moving the schedule query's current record.
ScheduleChartData ChartDataOf(const views::GroupedTableModel &payment, const PaymentView &paymentColumns,
                              const views::GroupedTableModel &prepayment,
                              const PrepaymentView &prepaymentColumns);

} // namespace calvora::report
