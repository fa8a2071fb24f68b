/*
 * Prints a payoff plan, given as HTML, through a QTextDocument. A printer aimed at a PDF file gets
 * the document painted into a QPdfWriter over an in-memory buffer, with the printer's page layout,
 * resolution and name; the bytes are then handed to writeWholeFile. Any other printer, the
 * preview's included, is painted directly. PreviewPlan builds the HTML once and repaints from it
 * each time the preview asks.
 */
#include "PlanPrint.h"

#include "ErrorHandler.h"
#include "SchedulePrint.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

void PrintPlanDocument(QPrinter &printer, const QString &html, const calvora::platform::KeptFiles &kept)
{
    QTextDocument document;
    document.setHtml(html);
    if (PrintsToPdfFile(printer)) {
        // The PDF is made whole in memory and then takes the file's place.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(printer.pageLayout());
            writer.setResolution(printer.resolution());
            writer.setTitle(printer.docName());
            document.print(&writer);
        }
        calvora::platform::writeWholeFile(printer.outputFileName(), buffer.data(), QStringLiteral("plan"), kept);
        return;
    }
    document.print(&printer);
}

QPrintPreviewDialog *PreviewPlan(QWidget *parent, const calvora::report::PlanReport &plan, const QString &mortgageName,
                                 const std::vector<QString> &events, const calvora::RegionalSettings &settings,
                                 calvora::platform::KeptFiles kept)
{
    auto *dialog = new QPrintPreviewDialog(parent);
    dialog->setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog->setWindowTitle(QStringLiteral("Print Plan"));
    dialog->printer()->setDocName(QStringLiteral("Plan for ") +
                                  (mortgageName.isEmpty() ? QStringLiteral("the mortgage") : mortgageName));
    const QString html = calvora::report::PlanPrintHtml(plan, mortgageName, events, settings);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [dialog, html, kept = std::move(kept)](QPrinter *printer) {
                         calvora::platform::guarded([&] {
                             // A refused PDF name makes the person choose another; cancelling that
                             // skips printing.
                             if (ConfirmPdfTarget(*printer, dialog, kept))
                                 PrintPlanDocument(*printer, html, kept);
                         });
                     });
    return dialog;
}
