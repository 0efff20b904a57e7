#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>

// Drawing steps the kit's painted controls share. Lines are one pixel wide and
// leave out their end point, as the controls' geometry counts them.

enum TGradientDirection { gdHorizontal = 0, gdVertical = 1 };

// Fills `rect` with a gradient from `startColor` at its left edge (horizontal)
// or top edge (vertical) to `endColor` at the opposite edge.
void GradientFillRect(QPainter &painter, const QRect &rect, const QColor &startColor, TGradientDirection direction,
                      const QColor &endColor);

// Whether `point` lies strictly inside `rect`, off its edges.
bool PtInRectEx(const QRect &rect, const QPoint &point);

// A horizontal line from x1 up to x2 (left out) on row y, and its vertical kin.
void drawHLine(QPainter &painter, int x1, int x2, int y, const QColor &color);
void drawVLine(QPainter &painter, int x, int y1, int y2, const QColor &color);

// The rectangle (left, top, right, bottom) as two polylines: from the bottom-left
// corner up and along the top in `topLeft`, then down the right side and back
// along the bottom in `bottomRight`.
void drawBevelRect(QPainter &painter, int left, int top, int right, int bottom, const QColor &topLeft,
                   const QColor &bottomRight);

// A one-pixel three-dimensional frame just inside `rect`: raised shows the lit
// side top-left, sunken the shadow.
enum class FrameLook { Raised, Sunken };
void drawFrame3D(QPainter &painter, const QRect &rect, FrameLook look, const QPalette &palette);

// Alternating pixels of the button face and highlight colours: the look of a
// pressed-in (checked) button.
QBrush checkerBrush(const QPalette &palette);
