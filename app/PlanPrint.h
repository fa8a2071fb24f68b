#pragma once

#include "PlanReport.h"
#include "RegionalSettings.h"
#include "WholeFile.h"

#include <QString>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// Printing a payoff plan: its inputs, events, results, calendar years and
// schedule as one text document, on as many pages as it takes.

// Prints the document on the printer. A printer that prints to a PDF file
// gets the file written whole or not at all, never over a kept file. Throws
// calvora::Error with a clear message when it cannot.
void PrintPlanDocument(QPrinter &printer, const QString &html, const calvora::platform::KeptFiles &kept);

// A print preview of the plan, not yet shown: the caller runs it with exec()
// and deletes it afterwards.
QPrintPreviewDialog *PreviewPlan(QWidget *parent, const calvora::report::PlanReport &plan, const QString &mortgageName,
                                 const std::vector<QString> &events, const calvora::RegionalSettings &settings,
                                 calvora::platform::KeptFiles kept);
