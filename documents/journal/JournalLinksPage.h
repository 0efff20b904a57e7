#pragma once

#include "documents/journal/JournalPage.h"

#include <QList>

struct GridColumn;
class QAction;
class QMenu;
class TdnClientDataSet;
class TdnDBGrid;

// The linked-documents page below a journal's list: the documents the current
// one was made from or made, paid with, shipped by. Its commands go to a
// linked document in its own journal and print it.
class JournalLinksPage : public JournalPage
{
    Q_OBJECT
public:
    explicit JournalLinksPage(JournalHost &host);

    TdnClientDataSet *const cdsRel;
    TdnDBGrid *const grdDocRel;
    QAction *const aGotoDoc;
    QAction *const aDRPrint;
    QMenu *const pmRel;

    // When the frame opens: only documents of `kinds` show (DocKind); empty: every kind.
    void Prepare(const QList<int> &kinds);
    // Reads the documents linked to document `docId` (global id).
    void Load(int docId);
    // Forgets them: there is no document, or the frame closes.
    void Clear();
    void UpdateCommands();
    void SetCaptions();

protected:
    void Read() override;

private:
    QList<GridColumn> linkColumns() const;
    void connectCommands();
    void gotoLinkedDoc();
    void printLinkedDoc();
};
