#pragma once

// The main window on a benchmark's folder, shown through the window driver
// and checked, for the figures that time what the window does.

#include "BenchFiles.h"
#include "WindowDriver.h"

#include "Query.h"

namespace calvora::bench {

void requireRows(const store::Query &query, int expected = MortgageCount);

// The main window on the benchmark's folder, shown, with the file opened and
// checked: no error reported, at least the mortgages expected read, the
// designed client area of 632x446 under the menu bar.
class ShownWindow
{
public:
    explicit ShownWindow(const QString &folder, int mortgages = MortgageCount);

    const QStringList &errors() const { return driver.errors; }
    // Brings the "Payment Schedule" page to the front: the page with the
    // Schedule button and the payment grid.
    void showPaymentSchedulePage();
    // Shows the "Payment Schedule" page of the current mortgage, which must
    // have a schedule of term months.
    void showScheduleOf(std::int32_t term);

    support::WindowDriver driver; // its error recorder, made first, hears the form's start
    TfrmMain &form;
};

} // namespace calvora::bench
