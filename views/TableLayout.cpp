/*
 * Computes table geometry for any drawing target: column widths scaled in proportion to designed
 * widths with minimums kept, and footer text areas widened into neighbouring cells' free space.
 * Both functions work only on their arguments and return new values.
 */
#include "TableLayout.h"

#include <algorithm>

namespace calvora::views {

std::vector<int> ScaledColumnWidths(const std::vector<ColumnSize> &columns, int available)
{
    // Summed as long long so that the total and the product below cannot overflow int.
    long long designed = 0;
    for (const ColumnSize &column : columns)
        designed += std::max(column.width, column.minWidth);
    if (designed <= 0 || available <= 0)
        return {};
    std::vector<int> widths;
    widths.reserve(columns.size());
    int used = 0;
    for (const ColumnSize &column : columns) {
        const int scaled = int(std::max(column.width, column.minWidth) * static_cast<long long>(available) / designed);
        // Raising a width to its minimum can push the total past available; then the last column
        // gains nothing.
        widths.push_back(std::max(scaled, column.minWidth));
        used += widths.back();
    }
    // The last column takes what rounding left over.
    if (!widths.empty() && used < available)
        widths.back() += available - used;
    return widths;
}

std::vector<FooterCell> FooterTextAreas(const std::vector<FooterCell> &cells, double inset, double keepClear)
{
    // The space a cell leaves free on its left, where a neighbour's longer
    // text may run.
    auto freeSpace = [&](const FooterCell &cell) {
        // Can be negative when a neighbour's text nearly fills its cell; callers clamp it at zero.
        return cell.width - (cell.textWidth ? *cell.textWidth + keepClear : -2 * inset);
    };
    std::vector<FooterCell> areas = cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].textWidth)
            continue;
        FooterCell &area = areas[i];
        const double wanted = *cells[i].textWidth;
        // Free space is read from the unchanged input cells, so a neighbour's own widening does
        // not shrink what it offers.
        if (wanted > area.width && i + 1 < cells.size())
            area.width += std::max(0.0, freeSpace(cells[i + 1]));
        if (wanted > area.width && i > 0) {
            // Takes only what the text still needs: text 80, area 60, left free space 30 moves the
            // left edge by 20.
            const double more = std::max(0.0, std::min(freeSpace(cells[i - 1]), wanted - area.width));
            area.left -= more;
            area.width += more;
        }
    }
    return areas;
}

} // namespace calvora::views
