#pragma once

#include "documents/posting/WaybillPosting.h"

#include <QPointer>

class QWidget;

// Posting's questions and messages in the program's message boxes, and the
// dependents in the dependent-documents list shown modally over `parent`.
class JournalPostingPrompts : public PostingPrompts
{
public:
    explicit JournalPostingPrompts(QWidget *parent);

    bool confirm(const QString &question) override;
    bool offer(const QString &message, bool orCancel) override;
    void tell(const QString &message) override;
    void showDependents(const QString &caption, const QList<DocsListRow> &rows) override;

private:
    QPointer<QWidget> m_parent;
};
