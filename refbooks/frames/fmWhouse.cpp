/*
 * Lists warehouses by name, address and notes, with the key and the default flag in hidden
 * columns. The constructor describes the list to the base class and hooks the opening of cdsMain,
 * where the session's warehouse filter is put into the query. After a delete the shell is asked to
 * refresh TfmWMat.
 */
#include "refbooks/frames/fmWhouse.h"

#include "core/session/ClientShell.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

TfmWhouse::TfmWhouse(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("wid"),
                   .dialogClass = QStringLiteral("TfrmEditWHouse"),
                   .listProvider = QStringLiteral("pWHouse_List"),
                   .titleKey = QStringLiteral("TitleWHouse"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colAddr"), QStringLiteral("Adr")},
                                  {QStringLiteral("colNotes"), QStringLiteral("Notes")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")},
                                {QStringLiteral("AdrD"), QStringLiteral("addr")}},
                   .deleteNamesKey = true,
                   .minProvider = QStringLiteral("pWHouse_Min"),
                   .setDef1Provider = QStringLiteral("pWHouse_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmWhouse"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("wid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         shownColumn(QStringLiteral("colAddr"), QStringLiteral("addr"), 200),
                         shownColumn(QStringLiteral("colNotes"), QStringLiteral("notes"), 160),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
    // The server lists only the user's warehouses; the session's own list
    // says the same, including warehouses the user made since the login.
    cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    // The filter is built at the moment of opening, not once in the constructor, so a reopen takes
    // up the session's current list. The macro m has to be created before this runs, because the
    // result of findParam is used without a check.
    cdsMain->beforeOpen = [this](TDataSet &) {
        cdsMain->Macros().findParam(u"m")->setValue(GetWHFilter(QStringLiteral("wid")));
    };
}

void TfmWhouse::afterDelete()
{
    clientShell().ExecRefresh(QStringLiteral("TfmWMat"), -1, 0);
}
