#pragma once

#include <QStyleOptionViewItem>

// How a cell of the pick list is drawn. The chosen rows are grey with their
// text in the window-text colour, so that the one cell being worked on, the
// focused cell of the focused row, alone keeps the highlight; in the focused
// row the cells that cannot be typed into take the highlight as well, with
// the highlight's text colour so that they stay legible. The option's widget
// is the grid.
void PickListCellLook(QStyleOptionViewItem &option);

// The grey of the chosen rows of the pick list.
inline constexpr QRgb PickChosenRowColor = 0xFFBEBEBE;
