/*
 * Configures RefBookList for countries through constructor data alone: the key, the providers, the
 * captions and the searchable fields. Behaviour beyond that comes from the base class.
 */
#include "refbooks/frames/fmCountries.h"

#include "kit/grid/dnDBGrid.h"

// No minProvider or setDef1Provider is given and the grid has no def column, in contrast to lists
// that keep a default record.
TfmCountries::TfmCountries(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("cid"),
                   .dialogClass = QStringLiteral("TfrmEditCountry"),
                   .listProvider = QStringLiteral("pCountries_List"),
                   .titleKey = QStringLiteral("Title"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colShortName"), QStringLiteral("ShortName")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")},
                                {QStringLiteral("ShortNameD"), QStringLiteral("shortname")}}},
                  parent)
{
    setObjectName(QStringLiteral("fmCountries"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("cid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         shownColumn(QStringLiteral("colShortName"), QStringLiteral("shortname"), 140)});
}
