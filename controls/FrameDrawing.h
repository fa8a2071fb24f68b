#pragma once

#include <QColor>
#include <QObject>

class QPainter;

// The frame styles and sides shared by framed controls and the frame
// controllers that set them, and the drawing of a frame.
namespace Frame {
Q_NAMESPACE

// In this order: none, a flat line, etched in, etched out, sunken, a pressed
// button, raised, a button, a status panel, a pop-up panel, a bold flat line.
enum TFrameStyle
{
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold
};
Q_ENUM_NS(TFrameStyle)

enum TSide
{
    sdLeft = 0x1,
    sdTop = 0x2,
    sdRight = 0x4,
    sdBottom = 0x8
};
Q_DECLARE_FLAGS(TSides, TSide)
Q_FLAG_NS(TSides)

inline constexpr TSides AllSides = TSides(sdLeft | sdTop | sdRight | sdBottom);

// Draws a frame over the outer edge of a control W by H pixels: first the
// outer band of two pixels on every side in the control's colour (when
// erase is set), then, along the sides given, a one-pixel line in frameColor
// (fsFlat), a two-pixel band in frameColor (fsFlatBold), nothing (fsNone), or
// the three-dimensional border of the style: in the system's 3-D colours when
// the control has the system window colour, else in lighter and darker shades
// of its colour.
void DrawFrame(QPainter &painter, int width, int height, TFrameStyle style, const QColor &color,
               const QColor &frameColor, TSides sides, bool erase);

} // namespace Frame

Q_DECLARE_OPERATORS_FOR_FLAGS(Frame::TSides)
