#include "kit/search/dnDBLookupCombo.h"

#include "platform/data/TDataSource.h"

#include <QKeyEvent>
#include <QScopeGuard>

TdnDBLookupCombo::TdnDBLookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TdnDBLookupCombo::itemChosen);
}

TDataSet *TdnDBLookupCombo::listDataSet() const
{
    return m_listSource ? m_listSource->dataSet() : nullptr;
}

void TdnDBLookupCombo::setListSource(TDataSource *source)
{
    if (source == m_listSource)
        return;
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    m_listActive = false;
    if (source) {
        connect(source, &TDataSource::stateChanged, this, &TdnDBLookupCombo::sourceStateChanged);
        connect(source, &TDataSource::dataChanged, this, &TdnDBLookupCombo::sourceStateChanged);
        m_listActive = listDataSet() && listDataSet()->isActive();
    }
    FillList();
}

void TdnDBLookupCombo::setKeyField(const QString &name)
{
    if (name == m_keyField)
        return;
    m_keyField = name;
    FillList();
}

void TdnDBLookupCombo::setListField(const QString &name)
{
    if (name == m_listField)
        return;
    m_listField = name;
    FillList();
}

void TdnDBLookupCombo::setDisplayEmpty(const QString &text)
{
    if (text == m_displayEmpty)
        return;
    const bool hadEmptyItem = !m_displayEmpty.isEmpty() && count() > 0;
    m_displayEmpty = text;
    if (hadEmptyItem && !text.isEmpty()) {
        setItemText(0, text);
    } else if (hadEmptyItem) {
        removeItem(0);
    } else if (!text.isEmpty()) {
        const bool nothingChosen = currentIndex() < 0;
        insertItem(0, text, m_emptyValue);
        if (nothingChosen)
            setCurrentIndex(0);
    }
}

void TdnDBLookupCombo::setEmptyValue(int id)
{
    if (id == m_emptyValue)
        return;
    m_emptyValue = id;
    if (!m_displayEmpty.isEmpty() && count() > 0) {
        setItemData(0, id);
        if (currentIndex() == 0)
            m_keyValue = id;
    }
}

int TdnDBLookupCombo::indexOfId(int id) const
{
    return findData(id);
}

void TdnDBLookupCombo::SetKeyValue(int id)
{
    if (id == m_keyValue && currentIndex() >= 0)
        return;
    const int index = indexOfId(id);
    if (index >= 0) {
        // Before the change is told: a handler may choose another item again.
        locateListRow(id);
        m_keyValue = id;
        setCurrentIndex(index);
        return;
    }
    setCurrentIndex(m_displayEmpty.isEmpty() ? -1 : 0);
    m_keyValue = m_emptyValue;
}

void TdnDBLookupCombo::itemChosen(int index)
{
    if (m_filling)
        return;
    m_keyValue = index >= 0 ? itemData(index).toInt() : m_emptyValue;
    if (index >= 0 && m_listSource) {
        openListDataSet();
        locateListRow(m_keyValue);
    }
    emit OnChange();
}

void TdnDBLookupCombo::locateListRow(int id)
{
    TDataSet *dataSet = listDataSet();
    if (dataSet && dataSet->isActive() && dataSet->findField(m_keyField))
        dataSet->locate(m_keyField, {id});
}

void TdnDBLookupCombo::openListDataSet()
{
    TDataSet *dataSet = listDataSet();
    if (dataSet && !dataSet->isActive())
        dataSet->open();
}

void TdnDBLookupCombo::sourceStateChanged()
{
    const bool active = listDataSet() && listDataSet()->isActive();
    if (active == m_listActive)
        return;
    m_listActive = active;
    FillList();
}

void TdnDBLookupCombo::FillList()
{
    TDataSet *dataSet = listDataSet();
    if (m_filling || !dataSet || !dataSet->isActive())
        return;
    const bool hadItems = count() > 0;
    const QString shownText = currentText();
    {
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        clear();
        addRowsOf(*dataSet);
        setCurrentIndex(hadItems ? findText(shownText) : (count() > 0 ? 0 : -1));
    }
    m_keyValue = currentIndex() >= 0 ? currentData().toInt() : m_emptyValue;
    if (currentText() != shownText)
        emit OnChange();
}

void TdnDBLookupCombo::addRowsOf(TDataSet &dataSet)
{
    const TField *key = dataSet.findField(m_keyField);
    const TField *name = dataSet.findField(m_listField);
    if (!key || !name)
        return;
    dataSet.disableControls();
    const auto enable = qScopeGuard([&] { dataSet.enableControls(); });
    const TBookmark position = dataSet.bookmark();
    const auto backToPosition = qScopeGuard([&] {
        if (dataSet.bookmarkValid(position))
            dataSet.gotoBookmark(position);
    });
    if (!m_displayEmpty.isEmpty())
        addItem(m_displayEmpty, m_emptyValue);
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        const QString text = name->asString();
        if (!text.trimmed().isEmpty())
            addItem(text, key->asInteger());
    }
}

void TdnDBLookupCombo::showPopup()
{
    openListDataSet();
    QComboBox::showPopup();
}

void TdnDBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down)
        openListDataSet();
    QComboBox::keyPressEvent(event);
}
