/*
 * Answers posting's questions through message boxes that wait for the user. Dependent documents
 * open in a modal list instead, which alone uses the parent widget.
 */
#include "documents/posting/JournalPostingPrompts.h"

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"

#include <QWidget>

JournalPostingPrompts::JournalPostingPrompts(QWidget *parent) : m_parent(parent) {}

bool JournalPostingPrompts::confirm(const QString &question)
{
    return ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

bool JournalPostingPrompts::offer(const QString &message, bool orCancel)
{
    // Only Yes accepts; No and Cancel both come back as false, so the caller cannot tell them
    // apart.
    return ShowMessageDlg(message, mdkError, mdbYes | (orCancel ? mdbCancel : mdbNo)) == mrYes;
}

void JournalPostingPrompts::tell(const QString &message)
{
    ShowMessageDlg(message, mdkError, mdbOk);
}

void JournalPostingPrompts::showDependents(const QString &caption, const QList<DocsListRow> &rows)
{
    TfrmDocsList list(m_parent);
    list.SetRows(rows);
    list.setWindowTitle(caption);
    RunModal(list);
}
