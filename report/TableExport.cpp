/*
 * Turns the shown rows of a grouped table view into CSV text. layoutOf decides once which columns
 * are written and where each summed figure lands: under a shown column with the same field, or in
 * an extra "Sum of" column shared by every sum of one field. ExportCsv writes the header and the
 * optional note, then walks the shown rows. writeSums fills the year-total lines and the final
 * total line through that same layout.
 */
#include "TableExport.h"

#include "CsvWriter.h"

#include "Format.h"
#include "GroupedTableModel.h"
#include "RegionalSettings.h"

#include <QString>

#include <optional>
#include <vector>

namespace calvora::report {

using views::GroupedTableModel;
using RowKind = GroupedTableModel::RowKind;
using Place = GroupedTableModel::SummaryPlace;

namespace {

// Where each summed figure goes: under a shown column, or in an extra column.
struct Layout
{
    std::vector<int> shown;       // table columns, in display order
    std::vector<QString> extras;  // the fields of the extra "Sum of" columns
    std::vector<int> placeOf;     // per summary: index among shown, or shown.size() + extra; -1: not exported
};

Layout layoutOf(const GroupedTableModel &view)
{
    Layout layout;
    for (int c = 0; c < view.columnCountTotal(); ++c) {
        if (view.column(c).visible)
            layout.shown.push_back(c);
    }
    // Every summary starts at -1, and group-row summaries keep that value, so writeSums never
    // writes them.
    layout.placeOf.assign(std::size_t(view.summaryCount()), -1);
    for (int s = 0; s < view.summaryCount(); ++s) {
        const GroupedTableModel::Summary &summary = view.summary(s);
        if (summary.place == Place::GroupRow)
            continue; // read in the group row's text
        const int column = summary.column;
        int place = -1;
        // A sum stands under a shown column only when that column is summary.column and shows the
        // same field. For example, with shown = {0, 2, 5}, a sum of column 5's own field gets
        // place 2.
        for (std::size_t i = 0; i < layout.shown.size() && place < 0; ++i) {
            if (layout.shown[i] == column && view.column(column).field == summary.field)
                place = int(i);
        }
        // Otherwise the sum reuses the extra column of its field or appends one. With 3 shown
        // columns and extras {"Interest"}, another Interest sum gets place 3 and a sum of a new
        // field gets place 4.
        if (place < 0) {
            std::size_t extra = 0;
            while (extra < layout.extras.size() && layout.extras[extra] != summary.field)
                ++extra;
            if (extra == layout.extras.size())
                layout.extras.push_back(summary.field);
            place = int(layout.shown.size() + extra);
        }
        layout.placeOf[std::size_t(s)] = place;
    }
    return layout;
}

// One line of sums: a group footer (group >= 0) or the footer (group -1).
void writeSums(CsvWriter &csv, const GroupedTableModel &view, const Layout &layout, const char *kind, int group)
{
    const Place place = group >= 0 ? Place::GroupFooter : Place::Footer;
    std::vector<std::optional<Currency>> cells(layout.shown.size() + layout.extras.size());
    std::vector<bool> filled(cells.size(), false);
    for (int s = 0; s < view.summaryCount(); ++s) {
        const int at = layout.placeOf[std::size_t(s)];
        // Only sums meant for this kind of line are written. The first summary to reach a cell
        // keeps it, and later ones aimed at the same cell are skipped.
        if (at < 0 || view.summary(s).place != place || filled[std::size_t(at)])
            continue;
        cells[std::size_t(at)] = group >= 0 ? view.groupSum(group, s) : view.totalSum(s);
        filled[std::size_t(at)] = true;
    }
    csv.text(QString::fromLatin1(kind));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (filled[i])
            csv.figure(cells[i], 4);
        else
            csv.empty();
    }
    csv.endLine();
}

} // namespace

QByteArray ExportCsv(const GroupedTableModel &view, const QString &note)
{
    const Layout layout = layoutOf(view);
    CsvWriter csv;
    csv.text(QStringLiteral("Row"));
    for (int column : layout.shown)
        csv.text(view.columnCaption(column));
    for (const QString &field : layout.extras)
        csv.text(QStringLiteral("Sum of ") + field);
    csv.endLine();
    if (!note.isEmpty()) {
        csv.text(QStringLiteral("note"));
        csv.text(note);
        // The count starts at 1 because the note text already fills the first column after "Row",
        // so the note line is as wide as the header.
        for (std::size_t i = 1; i < layout.shown.size() + layout.extras.size(); ++i)
            csv.empty();
        csv.endLine();
    }

    std::vector<GroupedTableModel::AmountKind> kinds;
    for (int column : layout.shown)
        kinds.push_back(view.amountKind(column));

    for (int position = 0; position < view.shownRowCount(); ++position) {
        // The index is tied to the row kind: a group for group and footer rows, a row for data.
        // cellText takes that index, while cellAmount takes the shown position.
        const int index = view.shownRowIndex(position);
        switch (view.shownRowKind(position)) {
        case RowKind::Group:
            csv.text(QStringLiteral("group"));
            csv.text(view.groupRowText(index));
            for (std::size_t i = 1; i < layout.shown.size() + layout.extras.size(); ++i)
                csv.empty();
            csv.endLine();
            break;
        case RowKind::Data:
            csv.text(QStringLiteral("month"));
            for (std::size_t i = 0; i < layout.shown.size(); ++i) {
                // Columns with no amount kind are written as their shown text. Whole amounts get 0
                // decimals and all other amounts get 4.
                if (kinds[i] == GroupedTableModel::AmountKind::None)
                    csv.text(view.cellText(index, layout.shown[i]));
                else
                    csv.figure(view.cellAmount(position, layout.shown[i]),
                               kinds[i] == GroupedTableModel::AmountKind::Whole ? 0 : 4);
            }
            for (std::size_t i = 0; i < layout.extras.size(); ++i)
                csv.empty();
            csv.endLine();
            break;
        case RowKind::GroupFooter:
            writeSums(csv, view, layout, "year total", index);
            break;
        }
    }
    // The grand total comes last, after every shown row.
    writeSums(csv, view, layout, "total", -1);
    return csv.take();
}

} // namespace calvora::report
