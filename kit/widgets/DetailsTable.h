#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// The details below a list: a two-column table of captions and values for
// the current record, one row per name, which fills its page.

// Makes the details table `name` on `page` with a row for each of `rows`.
QTableWidget *NewDetailsTable(QWidget *page, const char *name, const QStringList &rows);
// Adds a row for each of `rows` below those the table has.
void AddDetailsRows(QTableWidget &table, const QStringList &rows);
// The row named `row`; -1 for a name the table has no row of.
int DetailsTableRow(const QTableWidget &table, const QString &row);
// Sets the caption (column 0) or the value (column 1) of the row named `row`;
// nothing for an unknown name.
void SetDetailsText(QTableWidget &table, const QString &row, const QString &text, int column);
// Puts `content` on `page`, edge to edge.
void FillPage(QWidget *page, QWidget *content);
