/*
 * Configures the charge type list around one fixed record, whose id serves as the starting row,
 * the lowest id accepted and the limit for the fixed-record test.
 */
#include "refbooks/frames/fmChargeType.h"

#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"

namespace {

constexpr int FixedChargeType = 1;

} // namespace

TfmChargeType::TfmChargeType(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("CTypeID"),
                   .dialogClass = QStringLiteral("TfrmEditChargeType"),
                   .listProvider = QStringLiteral("pChargeType_List"),
                   .titleKey = QStringLiteral("Title"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")}},
                   .progressPerRow = true},
                  parent)
{
    setObjectName(QStringLiteral("fmChargeType"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("ctypeid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name"))});
    // Delete follows the current row.
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { UpdateActionList(); });
}

void TfmChargeType::SetCurrentID(int id)
{
    // Raises low ids to the fixed one: 0 and -3 both become 1, while 5 stays 5.
    RefBookList::SetCurrentID(id < FixedChargeType ? FixedChargeType : id);
}

void TfmChargeType::standOnShownRow()
{
    locateKey(FixedChargeType);
}

bool TfmChargeType::isFixedRecord(int key) const
{
    // The comparison takes in 0 and negative keys as well, so a key that names no real record also
    // counts as fixed.
    return key <= FixedChargeType;
}
