/*
 * Sets up the account type list for RefBookList and makes the default record its fallback
 * position. Both SetCurrentID without a positive id and standOnShownRow end in locateDefault.
 */
#include "refbooks/frames/fmAccountType.h"

#include "kit/grid/dnDBGrid.h"

TfmAccountType::TfmAccountType(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("TypeID"),
                   .dialogClass = QStringLiteral("TfrmEditAccountType"),
                   .listProvider = QStringLiteral("pAccountType_List"),
                   .titleKey = QStringLiteral("TitleAccountType"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")}},
                   .progressPerRow = true,
                   .minProvider = QStringLiteral("pAccountType_Min"),
                   .setDef1Provider = QStringLiteral("pAccountType_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmAccountType"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("typeid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
}

void TfmAccountType::SetCurrentID(int id)
{
    if (id > 0) {
        RefBookList::SetCurrentID(id);
        return;
    }
    // Calls TdnBaseFrame directly, past RefBookList, whose version is kept for real ids. The id is
    // handed on first and the default located afterwards, so the cursor ends on the default row.
    TdnBaseFrame::SetCurrentID(id);
    locateDefault();
}

void TfmAccountType::standOnShownRow()
{
    locateDefault();
}
