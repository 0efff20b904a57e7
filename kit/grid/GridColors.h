#pragma once

class QAbstractItemView;

// The colours forms give every grid they show: the selected row in navy, in
// grey while the grid has not the focus, with white text; the header in the
// colour of buttons; group rows in window text; the group panel's text white.
void ApplyGridColors(QAbstractItemView *grid);
