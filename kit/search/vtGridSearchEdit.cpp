/*
 * Searches the rows of a grid on the form, starting from the last row found. Repeating the same
 * text moves on to the next or previous match, while a changed text starts again from the edge of
 * the grid. A miss puts back the last text that matched.
 */
#include "kit/search/vtGridSearchEdit.h"

#include "common/LangText.h"
#include "kit/search/vtTextEdit.h"
#include "kit/grid/GridUtilities.h"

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
    // There is no reference button here, so the caption the base class may have set is emptied.
    setCapRef(QString());
}

bool TvtGridSearchEdit::EditorKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    // Enter hands the focus to the grid; without a grid the base class handles the key.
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
        // The cursor goes to the end, so that typing continues after the restored text.
        m_editor->setCursorPosition(int(m_typedText.size()));
        emit OnFailSearch();
        return;
    }
    m_lastGoodSearch = text;
    m_lastGoodEditor = text;
    m_lastFound = found;
    // m_grid needs no check: findRow gives a valid index only when there is a grid with a model.
    m_grid->setCurrentIndex(found);
    m_grid->scrollTo(found);
}

QModelIndex TvtGridSearchEdit::findRow(const QString &text, bool forward) const
{
    if (!m_grid || !m_grid->model())
        return {};
    const int rule = SearchType() == stConcurr ? SearchWholeText
                     : SearchType() == stSubstr ? SearchContains
                                                : SearchBeginning;
    // Without a last row the start lies just outside the grid: -1 going forward, or 10 going back
    // in a grid of 10 rows. The persistent index turns invalid when its row is removed, which
    // leads here too.
    const int from = m_lastFound.isValid() ? m_lastFound.row() : (forward ? -1 : m_grid->model()->rowCount());
    return FindNode(m_grid, searchColumn(), text, rule, from, forward);
}
