/*
 * Gives a document list an integer sort key beside the number as typed. Enable adds the field and
 * remembers the numbering, Fill computes the key for a row, and Apply points the number column at
 * it. Until Enable has run, Fill and Apply change nothing.
 */
#include "documents/journal/ListNumberSort.h"

#include "core/session/ProfileValues.h"
#include "documents/journal/RowValues.h"
#include "documents/rules/DocNumberKey.h"
#include "platform/data/TDataSet.h"

void ListNumberSort::Enable(int settings, TDataSet &list)
{
    m_settings = settings;
    list.addCalculatedField(QStringLiteral("numex"), TFieldType::Integer);
}

void ListNumberSort::Fill(TDataSet &row) const
{
    if (!m_settings)
        return;
    const ProfileDocSettings &numbering = Profile().docSettings(*m_settings);
    row.fieldByName(u"numex")->setAsInteger(
        DocNumberKey(row.fieldByName(u"num")->asString(), numbering.Prefix, numbering.Suffix));
}

QList<GridColumn> ListNumberSort::Apply(QList<GridColumn> columns, const TDataSet &list) const
{
    if (!m_settings)
        return columns;
    for (GridColumn &column : columns) {
        if (column.name == u"colNum") {
            column.fieldName = QStringLiteral("numex");
            // The closure holds a reference to the list, so the list must outlive the returned
            // columns.
            column.getText = [&list](const QVariant &, int row) { return rowValue(list, row, u"num").toString(); };
        }
    }
    return columns;
}
