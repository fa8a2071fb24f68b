#include "SchedulePages.h"

#include "ColourScheme.h"
#include "GroupedTableModel.h"
#include "GroupedTableView.h"

using calvora::platform::GroupedTableView;
using calvora::views::GroupedTableModel;

namespace {

void setUpGrid(GroupedTableView &grid, GroupedTableModel &view)
{
    grid.setGroupedModel(&view);
    grid.setFocusPolicy(Qt::ClickFocus);
    grid.setFont(calvora::platform::gridFont(grid.font()));
}

} // namespace

namespace SchedulePages {

void setUpPaymentView(GroupedTableModel &view, GroupedTableView &grid)
{
    setUpGrid(grid, view);
    grid.setColumnSizing(true);
}

void setUpPrepaymentView(GroupedTableModel &view, GroupedTableView &grid)
{
    setUpGrid(grid, view);
    // The prepayment view neither lets the person size its columns nor
    // paints its current row in the selection colours.
    grid.setColumnSizing(false);
    grid.setInvertSelect(false);
}

} // namespace SchedulePages
