#pragma once

#include <QFrame>

class QLabel;
class TDataSet;

// The footer below a journal's list: how many documents it lists and the
// total of their sums in the base currency.
class JournalFooter : public QFrame
{
    Q_OBJECT
public:
    explicit JournalFooter(QWidget *parent);

    QLabel *const lDocsCount;
    QLabel *const stCount;
    QLabel *const lDocsSumm;
    QLabel *const stTotal;

    // The count and total of the documents in `list` (their summall).
    void ShowListed(const TDataSet &list);
    void ShowCount(int count);
    // A journal whose documents have no sum to add up shows only the count.
    void HideTotal();
    void SetCaptions();
};
