/*
 * Shows a tax list loaded through a provider and adds one extra row, with key -1, that carries the
 * session's VAT rate. The constructor gives the base class its provider, columns and text keys,
 * then hooks the opening of cdsMain so that the row is appended after the data has arrived. The
 * other overrides recognise the row by that key: it counts as fixed, is not editable, takes the
 * disabled text colour and answers the properties command with a message. taxTypeText turns the
 * stored type number into the text of the type column.
 */
#include "refbooks/frames/fmTaxes.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"

#include <QPalette>

namespace {

const QString TaxesSection = QStringLiteral("fmTaxes");

} // namespace

QString taxTypeText(const QVariant &taxType)
{
    // A typed null would convert to 0 and read as AllKA, so it is answered first with an empty
    // text.
    if (taxType.isNull())
        return {};
    // The place in this list is the stored number: 1 gives Persons. Reordering the keys changes
    // what stored rows say.
    static const QStringList keys{QStringLiteral("AllKA"), QStringLiteral("Persons"), QStringLiteral("Firms")};
    bool isNumber = false;
    const int type = taxType.toInt(&isNumber);
    if (!isNumber || type < 0 || type >= keys.size())
        return taxType.toString();
    return GetLangText(TaxesSection, keys.at(type));
}

TfmTaxes::TfmTaxes(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("TaxID"),
                   .dialogClass = QStringLiteral("TfrmEditTaxes"),
                   .listProvider = QStringLiteral("pTaxes_List"),
                   .captionSection = TaxesSection,
                   .titleKey = QStringLiteral("Title"),
                   .leftAligned = {QStringLiteral("colType")},
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colType"), QStringLiteral("Type")},
                                  {QStringLiteral("colRate"), QStringLiteral("Rate")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")}},
                   .deleteNamesKey = true,
                   .progressPerRow = true},
                  parent)
{
    setObjectName(QStringLiteral("fmTaxes"));
    GridColumn type = shownColumn(QStringLiteral("colType"), QStringLiteral("taxtype"), 150);
    // The cell shows the text while the field keeps its number.
    type.getText = [](const QVariant &value, int) { return taxTypeText(value); };
    grdMain->setColumns({imageColumn(), shownColumn(QStringLiteral("colName"), QStringLiteral("name")), type,
                         shownColumn(QStringLiteral("colRate"), QStringLiteral("onvalue"), 80),
                         hiddenColumn(QStringLiteral("TAXID"), QStringLiteral("taxid"))});
    connect(cdsMain, &TDataSet::afterOpen, this, &TfmTaxes::appendVatRow);
    // The actions follow the current row: the VAT row offers none of them.
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { UpdateActionList(); });
}

void TfmTaxes::SetCurrentID(int id)
{
    if (id > 0)
        RefBookList::SetCurrentID(id);
}

void TfmTaxes::DoProperties()
{
    // The open and empty checks come first, so the key is asked for only when there is a row.
    if (cdsMain->isActive() && !cdsMain->isEmpty() && GetIDForUpdate() == VatRowKey) {
        ShowMessageDlg(GetLangText(TaxesSection, QStringLiteral("VatRowInfo")), mdkInformation, mdbOk);
        return;
    }
    RefBookList::DoProperties();
}

bool TfmTaxes::isFixedRecord(int key) const
{
    return key == VatRowKey;
}

bool TfmTaxes::isEditable(int key) const
{
    // Key 0 is neither fixed nor editable.
    return key > 0;
}

QColor TfmTaxes::textColor(int row, const QString &) const
{
    if (valueAt(row, KeyField).toInt() == VatRowKey)
        return palette().color(QPalette::Disabled, QPalette::Text);
    return {};
}

// The row lives in the list's copy only: nothing sends it to the server.
void TfmTaxes::appendVatRow()
{
    // Appending moves the cursor, so the position is kept and restored below; 0 means the list was
    // empty and the cursor stays on the new row.
    const int current = cdsMain->isEmpty() ? 0 : cdsMain->recNo();
    cdsMain->append();
    cdsMain->fieldByName(u"taxid")->setValue(VatRowKey);
    cdsMain->fieldByName(u"name")->setValue(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NDS")));
    cdsMain->fieldByName(u"taxtype")->setValue(0);
    // The rate is read at this moment: a later change of Profile().NDS shows after the next open.
    cdsMain->fieldByName(u"onvalue")->setValue(Profile().NDS);
    cdsMain->fieldByName(u"deleted")->setValue(0);
    cdsMain->post();
    if (current > 0)
        cdsMain->setRecNo(current);
}
