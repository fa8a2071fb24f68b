/*
 * Draws a control's frame with filled one-pixel rectangles. DrawFrame optionally repaints the
 * outer two-pixel band in the control's colour, picks shades for the 3-D styles, then draws one or
 * two rings at inset 0 and 1. Each ring paints its top and left lines in one colour and its bottom
 * and right lines in another, only on the sides asked for. shadesOf uses the system palette's 3-D
 * colours when the control's colour equals the active Base colour, else shades derived from that
 * colour.
 */
#include "FrameDrawing.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace Frame {

namespace {

// One ring of a frame, inset from the edge: its top and left lines in one
// colour, its bottom and right lines in another, on the sides given.
void ring(QPainter &p, int w, int h, int inset, const QColor &topLeft, const QColor &bottomRight,
          TSides sides)
{
    // Clamped so a control too small for the inset draws zero-length lines: w = 1 at inset 1 gives
    // 1 - 2 = -1, which becomes 0.
    const int length = qMax(0, w - 2 * inset), height = qMax(0, h - 2 * inset);
    if (sides & sdTop)
        p.fillRect(inset, inset, length, 1, topLeft);
    if (sides & sdLeft)
        p.fillRect(inset, inset, 1, height, topLeft);
    // The bottom line sits inset rows above the last row: h = 20 at inset 1 puts it on row 18.
    if (sides & sdBottom)
        p.fillRect(inset, h - 1 - inset, length, 1, bottomRight);
    if (sides & sdRight)
        p.fillRect(w - 1 - inset, inset, 1, height, bottomRight);
}

struct Shades
{
    QColor highlight, light, shadow, darkShadow;
};

Shades shadesOf(const QColor &color)
{
    const QPalette system = QGuiApplication::palette();
    if (color == system.color(QPalette::Active, QPalette::Base))
        return {system.color(QPalette::Light), system.color(QPalette::Midlight), system.color(QPalette::Dark),
                system.color(QPalette::Shadow)};
    // lighter(160) gives 160% of the colour's brightness and darker(300) a third of it, so
    // darkShadow is darker than shadow.
    return {color.lighter(160), color.lighter(120), color.darker(160), color.darker(300)};
}

} // namespace

void DrawFrame(QPainter &painter, int width, int height, TFrameStyle style, const QColor &color,
               const QColor &frameColor, TSides sides, bool erase)
{
    if (erase) {
        painter.fillRect(0, 0, width, 2, color);
        painter.fillRect(0, height - 2, width, 2, color);
        painter.fillRect(0, 0, 2, height, color);
        painter.fillRect(width - 2, 0, 2, height, color);
    }
    // The flat styles and fsNone use only frameColor, so no shades are worked out for them.
    const Shades s = style == fsFlat || style == fsFlatBold || style == fsNone ? Shades{} : shadesOf(color);
    switch (style) {
    case fsNone:
        break;
    case fsFlat:
        ring(painter, width, height, 0, frameColor, frameColor, sides);
        break;
    case fsFlatBold:
        ring(painter, width, height, 0, frameColor, frameColor, sides);
        ring(painter, width, height, 1, frameColor, frameColor, sides);
        break;
    // Groove and bump swap the same two colours between the outer and inner ring, so one looks
    // etched in and the other raised.
    case fsGroove:
        ring(painter, width, height, 0, s.shadow, s.highlight, sides);
        ring(painter, width, height, 1, s.highlight, s.shadow, sides);
        break;
    case fsBump:
        ring(painter, width, height, 0, s.highlight, s.shadow, sides);
        ring(painter, width, height, 1, s.shadow, s.highlight, sides);
        break;
    case fsLowered:
        ring(painter, width, height, 0, s.shadow, s.highlight, sides);
        break;
    case fsButtonDown:
        ring(painter, width, height, 0, s.shadow, s.highlight, sides);
        ring(painter, width, height, 1, s.darkShadow, s.light, sides);
        break;
    case fsRaised:
        ring(painter, width, height, 0, s.highlight, s.shadow, sides);
        break;
    case fsButtonUp:
        ring(painter, width, height, 0, s.light, s.darkShadow, sides);
        ring(painter, width, height, 1, s.highlight, s.shadow, sides);
        break;
    // Only the inner ring is drawn; the outermost pixel keeps whatever is there, the control's
    // colour when erase is set.
    case fsStatus:
        ring(painter, width, height, 1, s.shadow, s.highlight, sides);
        break;
    case fsPopup:
        ring(painter, width, height, 0, s.highlight, s.darkShadow, sides);
        break;
    }
}

} // namespace Frame
