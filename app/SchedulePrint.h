#pragma once

#include "PrintLayout.h"
#include "WholeFile.h"

#include <QString>

#include <utility>
#include <vector>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace calvora::views {
class GroupedTableModel;
}
namespace calvora::store {
class Query;
}

// Printing a schedule page as the person sees it, on the pages the report
// layer lays out (report::ScheduleTitleOf, report::PaginateSchedule): the
// title block, then the view's shown columns and rows, the column headers at
// the top and the page number at the foot of every page, and the view's
// totals at the end.

// Lays out and paints the schedule on the printer, at the printer's own
// resolution, and returns the number of pages. A printer that prints to a
// PDF file gets the file written whole or not at all, never over a kept
// file. Throws calvora::Error with a clear message when the printer cannot be
// opened or the file cannot be written; nothing is printed then.
int PrintSchedule(QPrinter &printer, const calvora::views::GroupedTableModel &view,
                  const calvora::report::ScheduleTitle &title, const calvora::platform::KeptFiles &kept);

// Whether the printer writes a PDF file (a print dialog's "print to file"),
// not a preview or a printer.
bool PrintsToPdfFile(const QPrinter &printer);

// Writes the schedule to a PDF file on the default page size and returns the number of
// pages. Throws calvora::Error when the file may not or cannot be written.
int SaveSchedulePdf(const QString &fileName, const calvora::views::GroupedTableModel &view,
                    const calvora::report::ScheduleTitle &title, const calvora::platform::KeptFiles &kept);

// A print preview of the schedule, not yet shown: the caller runs it with
// exec() (its Print button prints or saves as PDF through the print dialog)
// and deletes it afterwards. The view must outlive the dialog; failures while
// painting go to the application's error handler.
QPrintPreviewDialog *PreviewSchedule(QWidget *parent, const calvora::views::GroupedTableModel &view,
                                     calvora::report::ScheduleTitle title, calvora::platform::KeptFiles kept);

// Before printing to a PDF file named in the print dialog: a file that may
// not be written (the database, a device) is refused with a message and the
// person is asked for another one. Returns false when they cancel; true for
// any other printer.
bool ConfirmPdfTarget(QPrinter &printer, QWidget *parent, const calvora::platform::KeptFiles &kept);

// What the preview does when it paints or prints: a PDF file named in the
// print dialog that may not be written (the database, a device) is refused
// with a message and the person is asked for another file.
void PrintRequested(QPrinter &printer, QWidget *parent, const calvora::views::GroupedTableModel &view,
                    const calvora::report::ScheduleTitle &title, const calvora::platform::KeptFiles &kept);
