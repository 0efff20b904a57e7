/*
 * Configures RefBookList for units of measure, which show a code, a short name and a name and keep
 * a default record. The class adds no behaviour of its own after construction.
 */
#include "refbooks/frames/fmMeasures.h"

#include "kit/grid/dnDBGrid.h"

// The first strings in columnKeys are grid column names and must match those given to setColumns
// below. The second strings in findKeys are data fields; code is shown in the grid but is not
// among them.
TfmMeasures::TfmMeasures(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("mid"),
                   .dialogClass = QStringLiteral("TfrmEditMeasure"),
                   .listProvider = QStringLiteral("pMeasures_List"),
                   .titleKey = QStringLiteral("TitleMeasure"),
                   .columnKeys = {{QStringLiteral("colCode"), QStringLiteral("Code")},
                                  {QStringLiteral("colShortName"), QStringLiteral("ShortName")},
                                  {QStringLiteral("colName"), QStringLiteral("Name")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")},
                                {QStringLiteral("ShortNameD"), QStringLiteral("shortname")}},
                   .minProvider = QStringLiteral("pMeasures_Min"),
                   .setDef1Provider = QStringLiteral("pMeasures_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmMeasures"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("mid")),
                         shownColumn(QStringLiteral("colCode"), QStringLiteral("code"), 80),
                         shownColumn(QStringLiteral("colShortName"), QStringLiteral("shortname"), 100),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
}
