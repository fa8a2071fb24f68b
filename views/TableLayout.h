#pragma once

#include <optional>
#include <vector>

// How a table of a view is laid out, wherever it is drawn: the shown
// columns scaled to the width there is, and the footer line's texts placed
// under their columns. The schedule grids measure in pixels, the printed
// schedule in the printer's dots; the rules are the same.
namespace calvora::views {

// A shown column as its view designs it.
struct ColumnSize
{
    int width = 0;
    int minWidth = 0;
};

// The shown columns' widths filling the available width, in proportion to
// their designed widths (a width below the minimum counts as the minimum),
// none below its minimum width; whole units, the last column taking what
// the rounding leaves. Empty when there is nothing to scale (no width
// available, or none designed).
std::vector<int> ScaledColumnWidths(const std::vector<ColumnSize> &columns, int available);

// One cell of a footer line: the area its text may stand in (the cell less
// the inset on either side), and the width of its text; no text width for a
// cell without text.
struct FooterCell
{
    double left = 0;
    double width = 0;
    std::optional<double> textWidth;
};

// The area each cell's text is drawn in, right-aligned: its own, or, for a
// text wider than that, one widened into the space its neighbours leave
// free: first into the right-hand neighbour's, then into the left-hand
// one's as far as the text needs. A neighbour without text leaves its whole
// cell (its area and the inset on both sides); one with text what its area
// holds beside its text and the space kept clear of that text. A text wider
// still is cut short where it is drawn.
std::vector<FooterCell> FooterTextAreas(const std::vector<FooterCell> &cells, double inset, double keepClear);

} // namespace calvora::views
