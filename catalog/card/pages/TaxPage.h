#pragma once

#include "catalog/card/pages/VatRule.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QScrollArea;
class QToolButton;
class TdnCalcEdit;
class TdnSocketConnection;

// The tax page of the goods card: the VAT rule of a goods item or group (its
// own, inherited from a group above, or the profile's default rate) and, for
// groups, the further taxes with their rates.
class TaxPage : public QWidget
{
    Q_OBJECT
public:
    explicit TaxPage(QWidget *parent = nullptr);

    QGroupBox *gbTax;
    QCheckBox *chbNDS;
    QLabel *lNDS;
    TdnCalcEdit *edNDS;
    QToolButton *btnDelIndNDS;
    QLabel *lTaxText;
    QScrollArea *sbTax;

    void SetCaptions(const QString &section);
    // A check box, a rate and "%" for every tax of the reference book.
    void GetTaxes(TdnSocketConnection &connection);
    // The further taxes are shown for groups only.
    void setGroupMode(bool isGroup);
    bool isGroupMode() const { return m_isGroup; }
    void setCanModify(bool canModify);

    // A new item: the profile's default rate.
    void prepare(double defaultRate);
    void loadGoods(TdnSocketConnection &connection, int matid);
    void loadGroup(TdnSocketConnection &connection, int grpid);

    const VatState &state() const { return m_state; }
    // The `nds` value the save writes into the goods or group row.
    QVariant ndsValue() const;
    // Writes the further taxes inside the card's transaction: a stored item's
    // are dropped first; a group then gets each checked tax with its rate.
    void saveTaxes(TdnSocketConnection &connection, int id, bool isStored);

    // The check box of tax `taxid`, null for an unknown tax.
    QCheckBox *taxCheckBox(int taxid) const;
    TdnCalcEdit *taxRateEdit(int taxid) const;

signals:
    void modified();

private:
    struct TaxRow
    {
        int taxid;
        QCheckBox *check;
        TdnCalcEdit *rate;
        QLabel *percent;
    };

    void showState();
    // The enabling and the note, leaving the inputs as typed.
    void showRule();
    void chbNDSClick(bool checked);
    void edNDSPropertiesChange();
    void btnDelIndNDSClick();
    const TaxRow *rowOf(int taxid) const;
    void clearTaxes();

    QString m_section;
    VatState m_state;
    double m_defaultRate = 0;
    bool m_isGroup = false;
    bool m_canModify = true;
    bool m_showing = false;
    QWidget *m_taxRowsArea = nullptr;
    QList<TaxRow> m_taxRows;
};
