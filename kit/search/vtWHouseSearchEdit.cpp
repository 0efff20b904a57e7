/*
 * Chooses a warehouse from a drop-down list, the starting mode, or by a name search. In list mode
 * SetID only sets the combo's key, and ComboChange copies that key to m_id and raises OnChange. In
 * search mode SetID loads the record, shows its name and reports the change itself.
 */
#include "kit/search/vtWHouseSearchEdit.h"

#include "common/LangText.h"
#include "kit/search/dnDBLookupCombo.h"

TvtWHouseSearchEdit::TvtWHouseSearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtWarehouse, QStringLiteral("wid"), parent), m_warehouse(findChild<TvtWarehouse *>())
{
    SetViewMode(vmList);
    setShowButtons(sbtOnlyRef);
    setShowLng(false);
    m_list.setProviderName(QStringLiteral("pWHouse_List"));
    m_listCombo->setKeyField(QStringLiteral("wid"));
    m_listCombo->setListField(QStringLiteral("name"));
    setSearchNames({QStringLiteral("Warehouse;name")});
    SetCaptions();
}

void TvtWHouseSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    setSearchNames({GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Title")) + QStringLiteral(";name")});
    setCapRef(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WHouseRef")));
}

void TvtWHouseSearchEdit::LoadList()
{
    m_list.close();
    m_list.open();
    // The flag is set only after a reading that returned rows, so an empty first list leaves the
    // choice of a default to a later call.
    if (m_listLoaded || m_list.isEmpty())
        return;
    m_listLoaded = true;
    // The row with def equal to 1 wins; without one the combo's first item is taken.
    const QVariant defaultWarehouse = m_list.lookup(QStringLiteral("def"), {1}, QStringLiteral("wid"));
    m_listCombo->SetKeyValue(defaultWarehouse.isNull() ? m_listCombo->itemData(0).toInt() : defaultWarehouse.toInt());
}

void TvtWHouseSearchEdit::ComboChange()
{
    m_id = m_listCombo->KeyValue();
    emit OnChange();
}

void TvtWHouseSearchEdit::SetID(int id)
{
    if (ViewMode() == vmList) {
        m_listCombo->SetKeyValue(id);
        return;
    }
    loadRecord(id);
    showText(m_warehouse->values().name);
    changeBySettingId();
}

void TvtWHouseSearchEdit::DoRefresh(int id)
{
    // Rereading comes first so that SetID selects from the current rows.
    LoadList();
    SetID(id);
}

void TvtWHouseSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler())
        TvtSearchEdit::RefButtonClick();
    else
        pickFromList(WarehousesFrameKind, WarehousesViewType, QStringLiteral("TfmWhouse"));
    emit OnChange();
}
