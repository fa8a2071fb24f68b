/*
 * Prints a schedule view as a paged table: a title block on the first page, the column headers on
 * every page, the rows as PaginateSchedule splits them, the totals where a page carries them, and
 * a foot with the page number. SchedulePainter measures everything in the device's own dots from
 * fonts set in points. paintSchedule builds one, refuses a page with room for fewer than two rows,
 * paginates the view's blocks and then paints the pages. A PDF file target is painted into a
 * QPdfWriter over memory, and its bytes are given to writeWholeFile.
 */
#include "SchedulePrint.h"

#include "ColourScheme.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "Field.h"
#include "GroupedTableModel.h"
#include "Query.h"
#include "TableLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QBuffer>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPdfWriter>

#include <functional>

#include <algorithm>
#include <cmath>

using calvora::Error;
using calvora::RegionalSettings;
using calvora::report::PrintedPage;
using calvora::report::PrintedRow;
using calvora::report::ScheduleTitle;
using calvora::store::Field;
using calvora::store::Query;
using calvora::views::GroupedTableModel;

namespace {

using RowKind = GroupedTableModel::RowKind;

// The schedule grid's colours.
const QColor &ContentEven = calvora::platform::gridColours().contentEven;
const QColor &HeaderColour = calvora::platform::gridColours().header;
const QColor &FooterColour = calvora::platform::gridColours().footer;
const QColor &FooterText = calvora::platform::gridColours().footerText;
const QColor &GridLine = calvora::platform::gridColours().gridLine;
const QColor WarningText = calvora::platform::warningText();

// The grids' font in points on a screen of 96 dots per inch (8.25 points);
// the printed table reads the same at that size.
constexpr double TablePoints = calvora::platform::GridFontPixels * 72.0 / 96.0;
// Title sizes in points: the heading, then the schedule's name under it.
constexpr double HeadingPoints = 13;
constexpr double SchedulePoints = 9.75;

// Every page has margins of half an inch unless the printer says otherwise.
const QMarginsF DefaultMargins(12.7, 12.7, 12.7, 12.7);

// Draws one schedule on a printer: the fonts, the columns and the heights
// in the printer's own dots.
class SchedulePainter
{
public:
    // m_dots turns points into device dots: at 600 dots per inch one point is 600 / 72, about 8.33
    // dots.
    SchedulePainter(QPaintDevice &device, const GroupedTableModel &view, const ScheduleTitle &title)
        : m_device(device), m_view(view), m_title(title), m_dots(device.logicalDpiY() / 72.0),
          m_table(font(TablePoints)), m_heading(font(HeadingPoints, true)), m_schedule(font(SchedulePoints)),
          m_label(font(TablePoints))
    {
        const QFontMetricsF metrics(m_table, &m_device);
        // A row is the table font's height plus 5 points, rounded up to whole dots.
        m_rowHeight = std::ceil(metrics.height() + points(5));
        m_padding = points(2.5);
        m_pageWidth = m_device.width();
        m_pageHeight = m_device.height();
        // Must follow the row height, which titleHeight uses for the figures' rows.
        m_titleHeight = titleHeight();
        // The foot takes one row, and half a row of space is kept above it.
        m_footHeight = m_rowHeight * 1.5;
        // Needs the page width set above.
        layOutColumns();
    }

    // The rows of the table a page holds under its column headers.
    int rowsOnFirstPage() const { return rowsIn(m_pageHeight - m_titleHeight); }
    int rowsOnPage() const { return rowsIn(m_pageHeight); }

    // True when any shown column has footer text; pagination then finds room for a totals row.
    bool hasTotals() const
    {
        return std::any_of(m_columns.begin(), m_columns.end(),
                           [this](const Column &c) { return !m_view.footerText(c.index).isEmpty(); });
    }

    // number counts from 1. The title and its height come only on page 1, and the headers open
    // every page.
    void paintPage(QPainter &painter, const PrintedPage &page, int number, int count) const
    {
        double y = 0;
        if (number == 1) {
            paintTitle(painter);
            y = m_titleHeight;
        }
        paintHeaders(painter, y);
        y += m_rowHeight;
        for (const PrintedRow &line : page.rows) {
            paintLine(painter, line, y);
            y += m_rowHeight;
        }
        if (page.totals)
            paintTotals(painter, y);
        paintFoot(painter, number, count);
    }

private:
    struct Column
    {
        int index = 0;
        double left = 0;
        double width = 0;
        bool money = false;
    };

    double points(double size) const { return size * m_dots; }

    static QFont font(double pointSize, bool bold = false)
    {
        // The program's one face, at a size in points so that it prints the
        // same on every printer.
        QFont result = QGuiApplication::font();
        result.setPointSizeF(pointSize);
        result.setBold(bold);
        return result;
    }

    // Example: 10,000 dots of height, a foot of 150 and rows of 100 give floor(98.5) = 98 rows,
    // less 1 for the headers, so 97.
    int rowsIn(double height) const
    {
        // The column headers take one row; the page number its foot.
        return int(std::floor((height - m_footHeight) / m_rowHeight)) - 1;
    }

    // The view's shown columns, their designed widths scaled to the page's
    // width in dots as the grid scales them to its own in pixels.
    void layOutColumns()
    {
        // shown maps each printed column to its index in the view; hidden columns take no width.
        std::vector<int> shown;
        std::vector<calvora::views::ColumnSize> sizes;
        for (int c = 0; c < m_view.columnCountTotal(); ++c) {
            const GroupedTableModel::Column &column = m_view.column(c);
            if (column.visible) {
                shown.push_back(c);
                sizes.push_back({column.width, column.minWidth});
            }
        }
        // Each returned width is placed after the previous one, starting at the page's left edge;
        // shown[i] ties it to its view column.
        const std::vector<int> widths = calvora::views::ScaledColumnWidths(sizes, int(m_pageWidth));
        double left = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const GroupedTableModel::Column &column = m_view.column(shown[i]);
            const Field *field = m_view.boundField(shown[i]);
            // A column counts as money, and is right-aligned, when the view marks it as currency
            // or its bound field holds Money.
            const bool money =
                column.currencyCell || (field && field->type() == calvora::store::FieldType::Money);
            m_columns.push_back({shown[i], left, double(widths[i]), money});
            left += widths[i];
        }
    }

    double titleHeight() const
    {
        const QFontMetricsF heading(m_heading, &m_device);
        const QFontMetricsF schedule(m_schedule, &m_device);
        // Two figures to a row, rounded up: 5 figures take 3 rows.
        const int itemRows = int(m_title.items.size() + 1) / 2;
        // The heading, the schedule line, 6 points, the warning, the figures, and 10 points of
        // space before the table.
        return heading.height() + schedule.height() + points(6) + warningHeight() + itemRows * m_rowHeight +
               points(10);
    }

    // The warning of a schedule made for other inputs, wrapped across the page.
    QRectF warningRect(double top) const
    {
        if (m_title.warning.isEmpty())
            return QRectF(0, top, m_pageWidth, 0);
        const QFontMetricsF metrics(m_label, &m_device);
        // A very tall area so that only the width decides where the text wraps; 6 points are added
        // below it.
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, m_pageWidth, 1e9), Qt::TextWordWrap | Qt::AlignLeft, m_title.warning);
        return QRectF(0, top, m_pageWidth, std::ceil(bounds.height()) + points(6));
    }
    double warningHeight() const { return warningRect(0).height(); }

    void paintTitle(QPainter &painter) const
    {
        painter.setPen(Qt::black);
        painter.setFont(m_heading);
        const QFontMetricsF heading(m_heading, &m_device);
        double y = 0;
        // Only the heading is cut to the page's width; the schedule line is drawn as it is.
        painter.drawText(QRectF(0, y, m_pageWidth, heading.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         heading.elidedText(m_title.heading, Qt::ElideRight, m_pageWidth));
        y += heading.height();
        painter.setFont(m_schedule);
        const QFontMetricsF schedule(m_schedule, &m_device);
        painter.drawText(QRectF(0, y, m_pageWidth, schedule.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_title.schedule);
        y += schedule.height() + points(6);
        if (!m_title.warning.isEmpty()) {
            const QRectF warning = warningRect(y);
            painter.setFont(m_label);
            // The warning alone is in the warning colour; the pen goes back to black for the
            // figures.
            painter.setPen(WarningText);
            painter.drawText(warning, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title.warning);
            painter.setPen(Qt::black);
            y += warning.height();
        }

        // The figures in two columns of caption and value, read across.
        const QFontMetricsF metrics(m_table, &m_device);
        double captionWidth = 0;
        for (const auto &[caption, value] : m_title.items)
            captionWidth = std::max(captionWidth, metrics.horizontalAdvance(caption + QLatin1Char(':')));
        const double half = m_pageWidth / 2;
        QFont bold = m_table;
        bold.setBold(true);
        for (std::size_t i = 0; i < m_title.items.size(); ++i) {
            const auto &[caption, value] = m_title.items[i];
            // Even figures go in the left half and odd ones in the right, two to a row: the fourth
            // figure (i = 3) is on the right of the second row.
            const double left = (i % 2) * half;
            const double top = y + double(i / 2) * m_rowHeight;
            painter.setFont(m_label);
            painter.drawText(QRectF(left, top, captionWidth, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             caption + QLatin1Char(':'));
            painter.setFont(bold);
            // The value starts 6 points after the caption and stops 6 points short of the half's
            // end.
            const QRectF valueRect(left + captionWidth + points(6), top, half - captionWidth - points(12),
                                   m_rowHeight);
            painter.drawText(
                valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(bold, &m_device).elidedText(value, Qt::ElideRight, valueRect.width()));
        }
    }

    QRectF tableRow(double y) const
    {
        // The table is as wide as its columns reach; with no columns it has no width.
        return QRectF(0, y, m_columns.empty() ? 0 : right(m_columns.back()), m_rowHeight);
    }
    static double right(const Column &c) { return c.left + c.width; }

    QRectF textRect(const Column &c, double y) const
    {
        // The text keeps the padding clear on both sides of the cell.
        return QRectF(c.left + m_padding, y, c.width - 2 * m_padding, m_rowHeight);
    }

    void drawCell(QPainter &painter, const Column &c, double y, const QString &text, bool right) const
    {
        const QRectF area = textRect(c, y);
        const QFontMetricsF metrics(painter.font(), &m_device);
        // One line, cut with an ellipsis to the cell, right-aligned for money.
        painter.drawText(area,
                         int(right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, area.width()));
    }

    void gridLines(QPainter &painter, double y, bool betweenCells) const
    {
        // Every row gets its bottom line. Vertical lines at each column's right edge and at the
        // table's left edge are drawn only between cells.
        painter.setPen(QPen(GridLine, points(0.5)));
        const QRectF row = tableRow(y);
        painter.drawLine(QPointF(row.left(), row.bottom()), QPointF(row.right(), row.bottom()));
        if (!betweenCells)
            return;
        for (const Column &c : m_columns)
            painter.drawLine(QPointF(right(c), row.top()), QPointF(right(c), row.bottom()));
        painter.drawLine(QPointF(row.left(), row.top()), QPointF(row.left(), row.bottom()));
    }

    void paintHeaders(QPainter &painter, double y) const
    {
        const QRectF row = tableRow(y);
        painter.fillRect(row, HeaderColour);
        painter.setPen(QPen(GridLine, points(0.5)));
        // The headers draw the table's top line; each later row draws only its bottom.
        painter.drawLine(row.topLeft(), row.topRight());
        painter.setFont(m_table);
        painter.setPen(Qt::black);
        for (const Column &c : m_columns)
            drawCell(painter, c, y, m_view.columnCaption(c.index), false);
        gridLines(painter, y, true);
    }

    void paintLine(QPainter &painter, const PrintedRow &line, double y) const
    {
        const QRectF row = tableRow(y);
        painter.setFont(m_table);
        switch (line.kind) {
        case RowKind::Group: {
            // A group row spans the table.
            painter.fillRect(row, HeaderColour);
            painter.setPen(Qt::black);
            // The group text starts two paddings in and keeps one clear at the right.
            const QRectF area = row.adjusted(m_padding * 2, 0, -m_padding, 0);
            const QFontMetricsF metrics(m_table, &m_device);
            const QString suffix = line.continued ? QStringLiteral(" (continued)") : QString();
            // The text is cut to leave room for the " (continued)" suffix of a group that went on
            // from the previous page, so the suffix itself is never cut.
            const QString text = metrics.elidedText(m_view.groupRowText(line.index), Qt::ElideRight,
                                                    area.width() - metrics.horizontalAdvance(suffix)) +
                                 suffix;
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            // No lines inside a group row, only its bottom and the table's two outer edges.
            gridLines(painter, y, false);
            painter.drawLine(QPointF(row.left(), row.top()), QPointF(row.left(), row.bottom()));
            painter.drawLine(QPointF(row.right(), row.top()), QPointF(row.right(), row.bottom()));
            // Returns before the shared grid lines below, which would draw the column edges across
            // it.
            return;
        }
        case RowKind::GroupFooter:
            painter.fillRect(row, FooterColour);
            painter.setPen(FooterText);
            for (const Column &c : m_columns)
                drawCell(painter, c, y, m_view.groupFooterText(line.index, c.index), c.money);
            break;
        case RowKind::Data:
            // Whether a data row is shaded comes with the printed row, not from its place on this
            // page.
            if (line.shaded)
                painter.fillRect(row, ContentEven);
            painter.setPen(Qt::black);
            for (const Column &c : m_columns)
                drawCell(painter, c, y, m_view.cellText(line.index, c.index), c.money);
            break;
        }
        gridLines(painter, y, true);
    }

    // The view's totals under their columns. A text wider than its column
    // runs into the free space its neighbours leave, as in the grid's footer;
    // a text keeps the padding of both cells clear of a neighbour's.
    void paintTotals(QPainter &painter, double y) const
    {
        const QRectF row = tableRow(y);
        painter.fillRect(row, FooterColour);
        painter.setFont(m_table);
        const QFontMetricsF metrics(m_table, &m_device);
        QStringList texts;
        std::vector<calvora::views::FooterCell> cells;
        for (const Column &c : m_columns) {
            texts << m_view.footerText(c.index);
            const QRectF area = textRect(c, y);
            cells.push_back({area.left(), area.width(), std::nullopt});
            // An empty total has no text width, so its room is free for a neighbour's wide total.
            if (!texts.back().isEmpty())
                cells.back().textWidth = metrics.horizontalAdvance(texts.back());
        }
        const std::vector<calvora::views::FooterCell> areas =
            calvora::views::FooterTextAreas(cells, m_padding, 2 * m_padding);
        painter.setPen(FooterText);
        for (std::size_t i = 0; i < areas.size(); ++i) {
            // Empty totals are skipped; areas is read with the same index as the columns.
            if (texts[qsizetype(i)].isEmpty())
                continue;
            const QRectF area(areas[i].left, y, areas[i].width, m_rowHeight);
            painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(texts[qsizetype(i)], Qt::ElideRight, area.width()));
        }
        painter.setPen(QPen(GridLine, points(0.5)));
        // A frame round the totals row closes the table on its page.
        painter.drawRect(row);
    }

    // The foot of every page: the mortgage and schedule on the left, the
    // page number on the right.
    void paintFoot(QPainter &painter, int number, int count) const
    {
        // The foot is the page's last row, inside the row and a half that rowsIn keeps free.
        const QRectF foot(0, m_pageHeight - m_rowHeight, m_pageWidth, m_rowHeight);
        painter.setPen(QPen(GridLine, points(0.5)));
        painter.drawLine(foot.topLeft(), foot.topRight());
        painter.setFont(m_label);
        painter.setPen(Qt::black);
        const QString page = QStringLiteral("Page %1 of %2").arg(number).arg(count);
        const QFontMetricsF metrics(m_label, &m_device);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, page);
        // Without a heading the foot names the schedule alone.
        const QString subject = m_title.heading.isEmpty()
                                    ? m_title.schedule
                                    : m_title.heading + QStringLiteral(" \u2013 ") + m_title.schedule;
        // The subject is cut to leave the page number and 12 points clear.
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(subject, Qt::ElideRight,
                                            foot.width() - metrics.horizontalAdvance(page) - points(12)));
    }

    QPaintDevice &m_device;
    const GroupedTableModel &m_view;
    const ScheduleTitle &m_title;
    double m_dots; // printer dots per point
    QFont m_table;
    QFont m_heading;
    QFont m_schedule;
    QFont m_label;
    double m_rowHeight = 0;
    double m_padding = 0;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_titleHeight = 0;
    double m_footHeight = 0;
    std::vector<Column> m_columns;
};

} // namespace

namespace {

QString documentName(const ScheduleTitle &title)
{
    // Names the printed document when the printer has none, and the PDF that SaveSchedulePdf
    // writes.
    return title.heading.isEmpty() ? title.schedule : title.heading + QStringLiteral(" - ") + title.schedule;
}

// Lays out the whole schedule first, so that every page knows how many there
// are and a page too small for the table paints nothing, then paints it.
int paintSchedule(QPagedPaintDevice &device, const GroupedTableModel &view, const ScheduleTitle &title,
                  const std::function<Error()> &cannotBegin)
{
    const SchedulePainter schedule(device, view, title);
    // Checked before the painter begins, so nothing is painted on a page too small.
    if (schedule.rowsOnPage() < 2)
        throw Error(
            "The page is too small to print the schedule on; choose a larger paper size or smaller margins.");
    // A title taller than the first page leaves it no rows rather than a negative count.
    const std::vector<PrintedPage> pages = calvora::report::PaginateSchedule(
        calvora::report::PrintedBlocksOf(view), std::max(0, schedule.rowsOnFirstPage()),
        schedule.rowsOnPage(), schedule.hasTotals());
    QPainter painter;
    // The caller supplies the error, worded for a printer or for a PDF.
    if (!painter.begin(&device))
        throw cannotBegin();
    const int count = int(pages.size());
    for (int page = 0; page < count; ++page) {
        // Every page but the first needs a new page; the device already has one when painting
        // begins.
        if (page > 0)
            device.newPage();
        schedule.paintPage(painter, pages[std::size_t(page)], page + 1, count);
    }
    if (!painter.end())
        throw Error("The schedule could not be printed to the end.");
    // The number of pages painted, as PrintSchedule and SaveSchedulePdf report it.
    return count;
}

// The schedule as the bytes of a PDF file, laid out on the page and at the
// resolution given.
QByteArray schedulePdf(const QPageLayout &layout, int resolution, const QString &documentTitle,
                       const GroupedTableModel &view, const ScheduleTitle &title, int &pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        writer.setTitle(documentTitle);
        writer.setCreator(QCoreApplication::applicationName());
        // pages is filled here for the caller through the reference.
        pages = paintSchedule(writer, view, title,
                              [] { return Error("The schedule could not be made into a PDF file."); });
    }
    return bytes;
}

} // namespace

bool PrintsToPdfFile(const QPrinter &printer)
{
    // A preview paints on its own engine; only the real run writes a file.
    const QPaintEngine *engine = printer.paintEngine();
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && engine &&
           engine->type() == QPaintEngine::Pdf;
}

int PrintSchedule(QPrinter &printer, const GroupedTableModel &view, const ScheduleTitle &title,
                  const calvora::platform::KeptFiles &kept)
{
    // A name the caller set stays; otherwise the document takes its heading and schedule.
    if (printer.docName().isEmpty())
        printer.setDocName(documentName(title));
    if (PrintsToPdfFile(printer)) {
        // The PDF is made whole in memory and then takes the file's place,
        // so a full disk or a failure part-way never leaves half a file.
        int pages = 0;
        // The PDF takes the printer's page layout and resolution, so it matches what the print
        // dialog chose.
        const QByteArray bytes =
            schedulePdf(printer.pageLayout(), printer.resolution(), printer.docName(), view, title, pages);
        calvora::platform::writeWholeFile(printer.outputFileName(), bytes, QStringLiteral("schedule"), kept);
        return pages;
    }
    // Any other target, a preview included, is painted directly.
    return paintSchedule(printer, view, title, [] {
        return Error("The schedule could not be printed: the printer could not be opened.");
    });
}

int SaveSchedulePdf(const QString &fileName, const GroupedTableModel &view, const ScheduleTitle &title,
                    const calvora::platform::KeptFiles &kept)
{
    // The checks come before the work: a refused file is said at once.
    calvora::platform::checkSaveTarget(fileName, kept);
    // The page a new PDF printer offers.
    QPrinter defaults(QPrinter::HighResolution);
    // This printer only supplies a page layout and resolution; nothing is printed on it.
    defaults.setOutputFormat(QPrinter::PdfFormat);
    // Half-inch margins in place of the printer's own.
    defaults.setPageMargins(DefaultMargins, QPageLayout::Millimeter);
    int pages = 0;
    const QByteArray bytes =
        schedulePdf(defaults.pageLayout(), defaults.resolution(), documentName(title), view, title, pages);
    // The target was checked before the PDF was made; the bytes go to it whole.
    calvora::platform::writeWholeFile(fileName, bytes, QStringLiteral("schedule"), kept);
    return pages;
}

QPrintPreviewDialog *PreviewSchedule(QWidget *parent, const GroupedTableModel &view, ScheduleTitle title,
                                     calvora::platform::KeptFiles kept)
{
    auto *dialog = new QPrintPreviewDialog(parent);
    dialog->setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog->setWindowTitle(QStringLiteral("Print Preview - ") + title.schedule);
    // The preview's printer starts with the same half-inch margins as a saved PDF.
    dialog->printer()->setPageMargins(DefaultMargins, QPageLayout::Millimeter);
    // view is captured by reference and must outlive the dialog; title and kept are moved into the
    // handler.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [dialog, &view, title = std::move(title), kept = std::move(kept)](QPrinter *printer) {
                         calvora::platform::guarded([&] { PrintRequested(*printer, dialog, view, title, kept); });
                     });
    return dialog;
}

bool ConfirmPdfTarget(QPrinter &printer, QWidget *parent, const calvora::platform::KeptFiles &kept)
{
    // Only a real run to a PDF file is checked.
    if (!PrintsToPdfFile(printer))
        return true;
    // A file the print dialog named that may not be written is said at once,
    // and the person picks another one (or cancels).
    try {
        calvora::platform::checkSaveTarget(printer.outputFileName(), kept);
    } catch (const Error &refused) {
        // The refusal is shown, then the save dialog opens on the refused name.
        calvora::platform::showError(QString::fromUtf8(refused.what()));
        const QString path = calvora::platform::askSaveTarget(parent, QStringLiteral("Save as PDF"),
                                                              printer.outputFileName(),
                                                              QStringLiteral("PDF files (*.pdf)"), kept);
        // Cancelling returns false, and nothing is printed.
        if (path.isEmpty())
            return false;
        // The printer now writes to the chosen file.
        printer.setOutputFileName(path);
    }
    return true;
}

void PrintRequested(QPrinter &printer, QWidget *parent, const GroupedTableModel &view, const ScheduleTitle &title,
                    const calvora::platform::KeptFiles &kept)
{
    // Printing follows only when the target stands or a new one was chosen.
    if (ConfirmPdfTarget(printer, parent, kept))
        PrintSchedule(printer, view, title, kept);
}
