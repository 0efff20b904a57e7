/*
 * Shows the inherited lookup combo a private copy of the list dataset. Synchronize fills or closes
 * the copy when the source is set or switches between active and inactive, and then the row
 * flagged as default is chosen.
 */
#include "kit/search/dnDBComboBox.h"

#include "core/data/DataSetHelpers.h"

#include <QScopeGuard>

TdnDBComboBox::TdnDBComboBox(QWidget *parent) : TdnDBLookupCombo(parent)
{
    m_copySource.setDataSet(&m_copy);
    TdnDBLookupCombo::setListSource(&m_copySource);
}

TDataSet *TdnDBComboBox::sourceDataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void TdnDBComboBox::setListSource(TDataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::stateChanged, this, &TdnDBComboBox::sourceStateChanged);
        connect(source, &TDataSource::dataChanged, this, &TdnDBComboBox::sourceStateChanged);
    }
    Synchronize();
}

void TdnDBComboBox::setDefFieldName(const QString &name)
{
    m_defFieldName = name;
    chooseDefaultRow();
}

void TdnDBComboBox::sourceStateChanged()
{
    const bool active = sourceDataSet() && sourceDataSet()->isActive();
    // Both signals arrive here, but the rows are copied again only when the active state has
    // changed.
    if (active != m_sourceActive)
        Synchronize();
}

void TdnDBComboBox::Synchronize()
{
    if (m_synchronizing)
        return;
    // Stops a nested call during the copying; the scope guard clears the flag even if the copying
    // throws.
    m_synchronizing = true;
    const auto done = qScopeGuard([this] { m_synchronizing = false; });
    const TDataSet *list = sourceDataSet();
    m_sourceActive = list && list->isActive();
    if (m_sourceActive)
        CopyDataSet(m_copy, *list);
    else
        m_copy.close();
    chooseDefaultRow();
}

void TdnDBComboBox::chooseDefaultRow()
{
    const TField *flag = m_copy.isActive() ? m_copy.findField(m_defFieldName) : nullptr;
    const TField *key = m_copy.isActive() ? m_copy.findField(KeyField()) : nullptr;
    if (!flag || !key)
        return;
    // A row with 1 in the flag field gives its key; without such a row the present choice stays.
    const QVariant id = m_copy.lookup(m_defFieldName, {1}, KeyField());
    if (!id.isNull())
        SetKeyValue(id.toInt());
}
