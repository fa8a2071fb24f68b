#pragma once

#include "RegionalSettings.h"
#include "ScheduleViews.h"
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

// Printing a schedule page as the person sees it: a title block with the
// mortgage's figures, then the view's shown columns and rows on as many pages
// as they take, each year kept on one page where it fits, the column headers
// at the top and the page number at the foot of every page, and the view's
// totals at the end.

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
// says so and shows the inputs it was made for.
ScheduleTitle ScheduleTitleOf(const calvora::store::Query &mortgage,
                              const calvora::views::GroupedTableModel &view,
                              const calvora::report::ScheduleColumns &columns,
                              const calvora::RegionalSettings &settings);

// Lays out and paints the schedule on the printer, at the printer's own
// resolution, and returns the number of pages. A printer that prints to a
// PDF file gets the file written whole or not at all, never over a kept
// file. Throws calvora::Error with a clear message when the printer cannot be
// opened or the file cannot be written; nothing is printed then.
int PrintSchedule(QPrinter &printer, const calvora::views::GroupedTableModel &view,
                  const ScheduleTitle &title, const calvora::platform::KeptFiles &kept);

// Whether the printer writes a PDF file (a print dialog's "print to file"),
// not a preview or a printer.
bool PrintsToPdfFile(const QPrinter &printer);

// Writes the schedule to a PDF file on the default page size and returns the number of
// pages. Throws calvora::Error when the file may not or cannot be written.
int SaveSchedulePdf(const QString &fileName, const calvora::views::GroupedTableModel &view,
                    const ScheduleTitle &title, const calvora::platform::KeptFiles &kept);

// A print preview of the schedule, not yet shown: the caller runs it with
// exec() (its Print button prints or saves as PDF through the print dialog)
// and deletes it afterwards. The view must outlive the dialog; failures while
// painting go to the application's error handler.
QPrintPreviewDialog *PreviewSchedule(QWidget *parent, const calvora::views::GroupedTableModel &view,
                                     ScheduleTitle title, calvora::platform::KeptFiles kept);

// What the preview does when it paints or prints: a PDF file named in the
// print dialog that may not be written (the database, a device) is refused
// with a message and the person is asked for another file.
void PrintRequested(QPrinter &printer, QWidget *parent, const calvora::views::GroupedTableModel &view,
                    const ScheduleTitle &title, const calvora::platform::KeptFiles &kept);
