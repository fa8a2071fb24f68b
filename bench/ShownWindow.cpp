/*
 * Shows the main window on a folder through the window driver and checks it: no reported error,
 * enough mortgage rows read, and the designed 632x446 client area. Each failed check throws Error
 * from the constructor, so a constructed ShownWindow is ready for timing. Its page helpers then
 * bring the Payment Schedule page forward, one after checking the schedule's month count.
 */
#include "ShownWindow.h"

#include <QCoreApplication>

#include <string>

namespace calvora::bench {

void requireRows(const store::Query &query, int expected)
{
    // Only a shortfall fails: a file holding more rows than expected passes.
    if (query.recordCount() < expected)
        throw Error("the mortgage list read " + std::to_string(query.recordCount()) + " rows, expected " +
                    std::to_string(expected));
}

ShownWindow::ShownWindow(const QString &folder, int mortgages)
    : form(driver.show(RegionalSettings::usEnglish(), folder)) // FormShow opens the store
{
    // Posted work from showing runs first, so errors it reports are caught by the next check.
    QCoreApplication::processEvents();
    if (!driver.errors.isEmpty())
        throw Error("showing the main window failed: " +
                    driver.errors.join(QStringLiteral("; ")).toStdString());
    requireRows(form.qMortgage, mortgages);
    if (form.width() != 632 || form.clientHeight() != 446)
        throw Error("the main window's client area is " + std::to_string(form.width()) + "x" +
                    std::to_string(form.clientHeight()) + ", not its designed 632x446");
}

void ShownWindow::showPaymentSchedulePage()
{
    driver.showPage(1);
    QCoreApplication::processEvents();
}

void ShownWindow::showScheduleOf(std::int32_t term)
{
    // The count must match exactly; a schedule of any other length throws before the page is
    // shown.
    if (form.qAmortization.recordCount() != term)
        throw Error("the current mortgage has " + std::to_string(form.qAmortization.recordCount()) +
                    " months, expected " + std::to_string(term));
    showPaymentSchedulePage();
}

} // namespace calvora::bench
