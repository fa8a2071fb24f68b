#pragma once

#include "GroupedTableModel.h"
#include "RegionalSettings.h"
#include "ScheduleViews.h"

#include <QString>

#include <utility>
#include <vector>

namespace calvora::store {
class Query;
}

// A schedule page as it is printed, without a widget or a printer: the title
// block with the mortgage's figures, and the view's shown rows laid out on
// pages, each year kept on one page where it fits. The printer draws these
// pages with the column headers at the top and the page number at the foot
// of every page, and the view's totals at the end.
namespace calvora::report {

// The title block: a heading and its figures as caption and text, in order.
struct ScheduleTitle
{
    QString heading;  // the mortgage's name
    QString schedule; // "Payment Schedule" or "Prepayment Schedule"
    std::vector<std::pair<QString, QString>> items;
    // Said under the heading when the schedule no longer matches its
    // mortgage's inputs; the items then show what it was made for.
    QString warning;
};

// The title of the view's schedule of the current mortgage record: loan
// amount, rate, term, first payment month and monthly payment, and for the
// prepayment view also the prepayment, the payoff month and the interest
// saved. A value that does not fit its column shows as stored. When the
// schedule was made for other inputs than the record holds now, the title
// says so and shows the inputs it was made for. Throws when there is no
// current mortgage.
ScheduleTitle ScheduleTitleOf(const store::Query &mortgage, const views::GroupedTableModel &view,
                              const ScheduleColumns &columns, const RegionalSettings &settings);

// One printed row of the table: a shown row of the view.
struct PrintedRow
{
    views::GroupedTableModel::RowKind kind = views::GroupedTableModel::RowKind::Data;
    int index = 0;          // the record of a data row, the group of the others
    bool shaded = false;    // every other month of a year, as the grid shades them
    bool continued = false; // a group row repeated at the top of a page
};

struct PrintedPage
{
    std::vector<PrintedRow> rows;
    bool totals = false; // the footer line of the view's totals ends this page
};

// The rows as shown, in runs kept together on one page: with grouping a group
// row with the rows it shows (its months and its group footer when it is
// open), without it every month alone.
std::vector<std::vector<PrintedRow>> PrintedBlocksOf(const views::GroupedTableModel &view);

// Places the blocks on pages of firstRows rows on the first page and rows on
// every other one (the column headers not counted), the totals after the
// last row when asked for. A block that does not fit what is left of a page
// begins the next; one taller than a whole page fills pages, its group row
// repeated at the top of each further one with at least one row under it,
// and the year's last month kept with its group footer.
std::vector<PrintedPage> PaginateSchedule(const std::vector<std::vector<PrintedRow>> &blocks, int firstRows,
                                          int rows, bool totals);

} // namespace calvora::report
