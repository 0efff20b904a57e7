#pragma once

#include "partners/card/KAgentCardPage.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;

// The numbering panel of an own enterprise on the card's additional
// information: for each of the four kinds of outgoing documents an enterprise
// may number itself, whether it does, the texts put around its numbers and
// the current number of its counter. The server names and keeps the counters
// by document kind and enterprise; the card never names one. A counter is
// set only when the user changed its number, and the server refuses to set it
// below a number handed out already.
class KAgentNumbering : public KAgentCardPage
{
    Q_OBJECT
public:
    explicit KAgentNumbering(KAgentCardHost &card);
    ~KAgentNumbering() override;

    // The controls of one document kind.
    struct KindRow
    {
        int kind = 0;   // DocNumKind
        int wtype = 0;  // of the enterprise's numbering row
        QCheckBox *check = nullptr;
        QLabel *lPrefix = nullptr;
        QLineEdit *prefix = nullptr;
        QLabel *lCurrNum = nullptr;
        QSpinBox *currNum = nullptr;
        QLabel *lSuffix = nullptr;
        QLineEdit *suffix = nullptr;
        // The number the counter had when the card read or last saved it.
        int readNumber = 0;
    };

    QPointer<QFrame> panAutoNum;
    // Outgoing waybills, invoices to customers, taxed invoices, customer
    // orders: the order in which they are shown and written.
    const QList<KindRow> &rows() const { return m_rows; }

    void SetCaptions() override;
    void KindChanged(int kind) override;
    void Load(const KAgentCardLoad &load) override;
    void Save(const KAgentCardSave &save) override;
    void Saved(int id) override;

private:
    void addRow(int kind, int wtype, const char *name);
    void showEnabling(const KindRow &row) const;
    void clearRows();
    // The counter's name, set to the typed number when the user changed it,
    // made by the server when missing.
    QString counterOf(const KindRow &row, const KAgentCardSave &save) const;

    QList<KindRow> m_rows;
};
