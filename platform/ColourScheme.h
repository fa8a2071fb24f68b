#pragma once

#include <QColor>

class QFont;
class QPalette;

// The program's colours and the schedule grids' font, in one place: the
// windows' palette, the schedule grids and everything drawn after them (the
// printed schedule, the chart, the comparison).
namespace calvora::platform {

// The schedule grids' colours.
struct GridColours
{
    QColor contentEven;   // every other data row
    QColor header;        // column headers and group rows
    QColor footer;        // footer and group footers
    QColor footerText;
    QColor text;          // rows, group rows and column headers
    QColor selection;
    QColor selectionText;
    QColor gridLine;
};
const GridColours &gridColours();

// The chart's colours beyond the grids' lines: calm tones of the selection
// blue and the grid greens for the figures.
struct ChartColours
{
    QColor axisLine;
    QColor plainBalance;
    QColor prepaidBalance;
    QColor principalBar;
    QColor interestBar;
};
const ChartColours &chartColours();

// A saved mortgage whose figures are out of date, on its plain and its
// every-other row; a warning's text.
QColor staleTint();
QColor staleTintEven();
QColor warningText();

// The size of the schedule grids' texts, in pixels of a screen of 96 dots
// per inch, and a font of that size in the given font's face.
constexpr int GridFontPixels = 11;
QFont gridFont(const QFont &face);

// The colours of every window, whatever the desktop's: black text on light
// grey windows and buttons and on white fields, white text on the blue
// selection. Forms paint their own backgrounds over it, each style sheet
// rule that sets a background naming its text colour too.
QPalette applicationPalette();

} // namespace calvora::platform
