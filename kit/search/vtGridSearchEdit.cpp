#include "kit/search/vtGridSearchEdit.h"

#include "common/LangText.h"
#include "kit/search/vtTextEdit.h"
#include "kit/model/DataSetRows.h"
#include "platform/data/TDataSet.h"

#include <QAbstractItemView>
#include <QKeyEvent>

TvtGridSearchEdit::TvtGridSearchEdit(QWidget *parent) : TvtSearchEdit(parent)
{
    setShowButtons(sbtNoRef);
    setShowCaptions(false);
    setEditorOffset(0);
    setSearchNames({QStringLiteral("Name;matname"), QStringLiteral("Article;artikul")});
    SetCaptions();
}

void TvtGridSearchEdit::SetCaptions()
{
    TvtSearchEdit::SetCaptions();
    if (!LangManager())
        return;
    const QString waybill = QStringLiteral("fmWaybill");
    setSearchNames({GetLangText(waybill, QStringLiteral("Name")) + QStringLiteral(";matname"),
                    GetLangText(waybill, QStringLiteral("Artikul")) + QStringLiteral(";artikul")});
    setCapRef(QString());
}

bool TvtGridSearchEdit::EditorKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_grid) {
        m_grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return TvtSearchEdit::EditorKeyPress(event);
}

void TvtGridSearchEdit::DoSearch(bool forward)
{
    const QString text = m_editor->text();
    if (text != m_typedText || m_shortened) {
        m_lastFound = QPersistentModelIndex();
        m_shortened = false;
    }
    m_typedText = text;
    m_retyped = false;
    if (text.isEmpty()) {
        clearLastGood();
        return;
    }
    const QModelIndex found = findRow(text, forward);
    if (!found.isValid()) {
        FlashError();
        m_typedText = m_lastGoodSearch;
        showText(m_lastGoodEditor);
        m_editor->setCursorPosition(int(m_typedText.size()));
        emit OnFailSearch();
        return;
    }
    m_lastGoodSearch = text;
    m_lastGoodEditor = text;
    m_lastFound = found;
    m_grid->setCurrentIndex(found);
    m_grid->scrollTo(found);
}

QModelIndex TvtGridSearchEdit::findRow(const QString &text, bool forward) const
{
    const auto *rows = m_grid ? dynamic_cast<const DataSetRows *>(m_grid->model()) : nullptr;
    const TDataSet *dataSet = rows ? rows->dataSet() : nullptr;
    const TField *field = dataSet && dataSet->isActive() ? dataSet->findField(searchColumn()) : nullptr;
    if (!field)
        return {};
    const QAbstractItemModel *model = m_grid->model();
    const int count = model->rowCount();
    const int from = m_lastFound.isValid() ? m_lastFound.row() : (forward ? -1 : count);
    for (int row = forward ? from + 1 : from - 1; row >= 0 && row < count; row += forward ? 1 : -1) {
        const QModelIndex index = model->index(row, 0);
        if (rowMatches(rows->dataSetRow(index), field->index(), text))
            return index;
    }
    return {};
}

bool TvtGridSearchEdit::rowMatches(int dataSetRow, int field, const QString &text) const
{
    const TDataSet &dataSet = *dynamic_cast<const DataSetRows *>(m_grid->model())->dataSet();
    const TDataSet::RowReader reader(dataSet, dataSetRow);
    const QString value = dataSet.field(field)->displayText();
    switch (SearchType()) {
    case stConcurr:
        return value.compare(text, Qt::CaseInsensitive) == 0;
    case stSubstr:
        return value.trimmed().contains(text, Qt::CaseInsensitive);
    case stBegin:
        break;
    }
    return value.trimmed().startsWith(text, Qt::CaseInsensitive);
}
