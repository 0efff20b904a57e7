#pragma once

#include "kit/style/TColor.h"

class QAbstractItemView;
class QWidget;

// The program-wide colours of forms, frames and their grids; never changed at
// run time.
inline constexpr TColor SkinColor = TColors::clBtnFace;
inline constexpr TColor GridHighlightColor = 0x800000;
inline constexpr TColor GridInactiveSelColor = 0xA3A3A3;
inline constexpr TColor GridHeaderColor = TColors::clBtnFace;

// The background of a form or frame: SkinColor.
void ApplySkinColor(QWidget &widget);

// The selection and header colours every grid of a form or frame takes when
// the form is shown: the selected row GridHighlightColor (GridInactiveSelColor
// without focus) with window-coloured text, no focus frame around the current
// cell, the header GridHeaderColor.
void ApplyGridColors(QAbstractItemView &grid);
// The same for every grid on `form`.
void ApplyGridColorsToAll(QWidget &form);
