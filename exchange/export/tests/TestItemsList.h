#pragma once

#include "core/data/dnClientDataSet.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/grid/dnDBGrid.h"

// The test table's rows as a list of the client. Its class has a function
// (9001) in the test database, so the list's exports keep a profile.
class TfmTestItems : public TfmBaseRef
{
    Q_OBJECT

public:
    TfmTestItems()
    {
        setObjectName(QStringLiteral("fmTestItems"));
        setWindowTitle(QStringLiteral("Test items"));
        KeyField = QStringLiteral("id");
        cdsMain->setProviderName(QStringLiteral("pTestItems_List"));
        cdsMain->setIndexFieldNames(QStringLiteral("id"));
        grdMain->setColumns(
            {{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name")},
             {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .caption = QStringLiteral("Price")},
             {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .caption = QStringLiteral("Date")},
             {.name = QStringLiteral("colId"), .fieldName = QStringLiteral("id"), .tag = 2, .caption = QStringLiteral("Id")}});
    }
};
