/*
 * Supplies the program's colours and grid font from one place. The grid and chart sets are
 * function-local statics, built on the first call and returned by reference, so every caller
 * shares the same objects for the program's life. The stale tints and the warning colour are built
 * afresh on each call. gridFont copies a face and fixes its size, and applicationPalette fills a
 * palette from a table of role colours.
 */
#include "ColourScheme.h"

#include <QFont>
#include <QPalette>

namespace calvora::platform {

const GridColours &gridColours()
{
    // The braced values fill GridColours' members in declaration order, so reordering that
    // struct's fields would swap these colours without any error; the chart set below depends on
    // ChartColours' order in the same way.
    static const GridColours colours{
        QColor(0xE3, 0xE8, 0xDA), QColor(0xEE, 0xF1, 0xE7), QColor(0xD7, 0xDF, 0xC8), QColor(Qt::black),
        QColor(Qt::black),        QColor(0x00, 0x66, 0xCC), QColor(Qt::white),        QColor(0xC6, 0xCE, 0xB6)};
    return colours;
}

const ChartColours &chartColours()
{
    static const ChartColours colours{QColor(0x9A, 0xA5, 0x88), QColor(0x00, 0x66, 0xCC), QColor(0x4E, 0x7A, 0x27),
                                      QColor(0x8F, 0xB0, 0x6A), QColor(0xE0, 0xB8, 0x6B)};
    return colours;
}

QColor staleTint() { return QColor(0xFF, 0xEE, 0xD2); }

QColor staleTintEven() { return QColor(0xF8, 0xE0, 0xB8); }

QColor warningText() { return QColor(0x9C, 0x1C, 0x1C); }

QFont gridFont(const QFont &face)
{
    QFont font = face;
    // setPixelSize replaces any point size the given face carried, so the grid text is
    // GridFontPixels high whatever size the caller's font had.
    font.setPixelSize(GridFontPixels);
    return font;
}

QPalette applicationPalette()
{
    // The light colours the forms were drawn in: one for the active and
    // inactive windows, one for disabled controls. The highlight is dark
    // enough for a link on the window's colour and white text on it.
    const struct
    {
        // Each entry gives one role a colour for the Active and Inactive groups and another for
        // Disabled; the values are QRgb, with alpha in the top byte.
        QPalette::ColorRole role;
        QRgb normal;
        QRgb disabled;
    } colours[] = {
        {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF},      {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},
        {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},        {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7},
        {QPalette::Text, 0xFF000000, 0xFFBEBEBE},        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
        {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},      {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE},
        {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},  {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},    {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
        {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},        {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
        {QPalette::Highlight, 0xFF316AC5, 0xFF919191},   {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Link, 0xFF0000FF, 0xFF0000FF},        {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
        {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC}, {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
    };
    QPalette palette;
    for (const auto &colour : colours) {
        // Active and Inactive get the same colour, so a window looks the same whether or not it
        // has focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, colour.role, QColor::fromRgba(colour.normal));
        palette.setColor(QPalette::Disabled, colour.role, QColor::fromRgba(colour.disabled));
    }
    return palette;
}

} // namespace calvora::platform
