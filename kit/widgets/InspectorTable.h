#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// The inspectors below a list: a two-column table of captions and values for
// the current record, one row per name, which fills its page.

// Makes the inspector `name` on `page` with a row for each of `rows`.
QTableWidget *NewInspector(QWidget *page, const char *name, const QStringList &rows);
// The row named `row`; -1 for a name the inspector has no row of.
int InspectorRow(const QTableWidget &inspector, const QString &row);
// Sets the caption (column 0) or the value (column 1) of the row named `row`;
// nothing for an unknown name.
void SetInspectorText(QTableWidget &inspector, const QString &row, const QString &text, int column);
// Puts `content` on `page`, edge to edge.
void FillPage(QWidget *page, QWidget *content);
