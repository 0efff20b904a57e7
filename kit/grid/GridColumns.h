#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TField;

// A column of a grid: the field it shows and how the user may handle it.
struct GridColumn
{
    // Names the column in stored layouts, export lists and the column options
    // ("colMatName").
    QString name{};
    QString fieldName{};
    // 0 internal, never offered to the user; 1 the user may hide or show it and
    // it is exported by default; 2 and above listed in the column options but fixed.
    int tag = 1;
    // Empty: the field's display label.
    QString caption{};
    bool visible = true;
    // 0: the grid's default width.
    int width = 0;
    // The text shown for a value in place of the field's own; `row` is the
    // dataset row, -1 on a group row, where `value` is the group's.
    std::function<QString(const QVariant &value, int row)> getText{};
    // Makes it an image column: the icon for the value, no text.
    std::function<QIcon(const QVariant &value)> icon{};
    // The colours of its data cells; invalid: the grid's. A selected row shows
    // the selection's colours whatever they are.
    QColor textColor{};
    QColor background{};
    // The colour of its text in dataset row `row`, over textColor; invalid:
    // textColor's.
    std::function<QColor(int row)> rowTextColor{};
    // The same of its background, over background.
    std::function<QColor(int row)> rowBackground{};
    // Where its text stands; none: numbers on the right, the rest on the left.
    Qt::Alignment alignment{};
};

// The columns a grid declares, matched to a dataset's fields by field name.
// A field that no column names is a column of its own, named by the field: an
// internal one (Tag 0, hidden) once the grid declares columns, an ordinary one
// while it declares none.
class GridColumns
{
public:
    void set(QList<GridColumn> columns) { m_columns = std::move(columns); }
    const QList<GridColumn> &declared() const { return m_columns; }
    // False when no declared column has the name.
    bool setCaption(const QString &name, const QString &caption);

    // The column showing `field`; null gives an internal column without a name.
    GridColumn columnOf(const TField *field) const;

    // Header data of the section showing `field`, over the answer of the model
    // beneath (the field's display label): caption, name, Tag, field name.
    QVariant header(const TField *field, int role, const QVariant &beneath) const;
    // Cell data of `field` in dataset row `row`, over the answer of the model
    // beneath: the column's own text or icon.
    QVariant cell(const TField *field, int row, int role, const QVariant &beneath) const;

private:
    QList<GridColumn> m_columns;
};
