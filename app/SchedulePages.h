#pragma once

namespace calvora::views {
class GroupedTableModel;
}
namespace calvora::platform {
class GroupedTableView;
} // namespace calvora::platform

// The two schedule pages' grids over their views, which the report layer
// defines (report::DefinePaymentView, report::DefinePrepaymentView): the
// grids' settings and styles. A running-total column's text is its view's
// (GroupedTableModel::runningTotalText); the main window attaches the
// columns' display-text handlers, which hand that text on, after this setup.
namespace SchedulePages {

// "Payment Schedule": the months as the monthly payment alone pays them.
void setUpPaymentView(calvora::views::GroupedTableModel &view, calvora::platform::GroupedTableView &grid);

// "Prepayment Schedule": the months with the prepayment paid on top.
void setUpPrepaymentView(calvora::views::GroupedTableModel &view, calvora::platform::GroupedTableView &grid);

} // namespace SchedulePages
