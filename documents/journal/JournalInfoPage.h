#pragma once

#include "documents/journal/JournalPage.h"

#include <QStringList>

class QAction;
class QTableWidget;
class TDataSet;

// The information page below a journal's list: the current document's
// number and date, its partner with the partner's contacts, its sum (also in
// its own currency), reason, person, status and notes; with one measure for
// every position, their total amount. Its command shows the partner's
// turnover. A journal may add rows of its own, rename and hide rows.
class JournalInfoPage : public JournalPage
{
    Q_OBJECT
public:
    explicit JournalInfoPage(JournalHost &host);

    QTableWidget *const inspMain;
    QAction *const aKATurnover;

    void AddRows(const QStringList &rows);
    void HideRows(const QStringList &rows);
    // The caption and the value of the row named `row`.
    void SetCaption(const QString &row, const QString &caption);
    void SetValue(const QString &row, const QString &value);

    // The rows of the current document, read from the list.
    void ShowDocument();
    // Empties every value: the list has no current document.
    void Clear();
    // The document's sum in the base currency; in a currency of its own also
    // `summInCurrency`, in that currency at `rate`.
    void ShowSum(double summInCurrency, double rate);
    // The total amount of `positions` when they share one measure; the row
    // hides otherwise.
    void ShowTotalAmount(const TDataSet &positions);
    // The turnover needs a document of a partner.
    void UpdateCommands(bool hasRows);
    void SetCaptions();

protected:
    // The positions, which the sum and the total amount come from.
    void Read() override;

private:
    void showTurnover();
};
