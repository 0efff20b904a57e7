#pragma once

#include <QString>
#include <QStringList>

class GridView;
class QWidget;

// What a user reads off the program's windows, as lines of the walk's figures.

// The text a control shows: a label's or an edit's, a bevel's caption, the
// chosen item of a list, the state of a box.
QString shownText(const QWidget &control);

// Each row of a grid as it is shown, the shown columns in their order as
// "caption: text" parted by " | " (a column without a caption by its name);
// a picture column gives the value it pictures. Rows under a group row follow it, indented.
QStringList shownRows(const GridView &grid);
