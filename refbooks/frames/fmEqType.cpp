/*
 * Configures RefBookList for equipment types, with a default record and a grid limited to one
 * selected row.
 */
#include "refbooks/frames/fmEqType.h"

#include "kit/grid/dnDBGrid.h"

// The column name NAME stands in fitColumn, in columnKeys and in the grid's columns below; the
// three have to stay the same, capitals included, while the data field is the lower-case name.
TfmEqType::TfmEqType(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("ETYPEID"),
                   .dialogClass = QStringLiteral("TfrmEditEqType"),
                   .listProvider = QStringLiteral("pEqType_List"),
                   .titleKey = QStringLiteral("TitleEqType"),
                   .fitColumn = QStringLiteral("NAME"),
                   .columnKeys = {{QStringLiteral("NAME"), QStringLiteral("Name")}},
                   .findKeys = {{QStringLiteral("Name"), QStringLiteral("name")}},
                   .minProvider = QStringLiteral("pEqType_Min"),
                   .setDef1Provider = QStringLiteral("pEqType_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmEqType"));
    grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMain->setColumns({imageColumn(), shownColumn(QStringLiteral("NAME"), QStringLiteral("name")),
                         hiddenColumn(QStringLiteral("DEF"), QStringLiteral("def")),
                         hiddenColumn(QStringLiteral("ETYPEID"), QStringLiteral("etypeid"))});
}
