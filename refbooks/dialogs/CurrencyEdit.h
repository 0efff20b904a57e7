#pragma once

#include "kit/forms/CurrencyRateCard.h"
#include "refbooks/dialogs/RefBookDialog.h"

class QDateEdit;

// The currency card: a currency saved together with one of its rates. The
// sub-id is the rate edited (0: a rate is added on the date chosen). The rate
// is typed as units of the base currency for one unit, or as its inverse;
// each follows the other. The base currency's rate is 1, and shows so.
//
// The first currency of an empty book becomes the base; a base currency stays
// the base here, another currency takes the flag over. A copy is a new currency
// with the source's names. Openers that want the rate of a currency on a date
// open the card in rate mode (SetRateOnly), where only the rate can be
// changed.
//
// The opener is told the saved currency with code 2 when it was new, 1 when it
// existed; saving the base currency also sets the session's base currency.
class TfrmCurrencyEdit : public RefBookDialog, public ICurrencyRateCard
{
    Q_OBJECT
public:
    explicit TfrmCurrencyEdit(QWidget *parent = nullptr);

    QLineEdit *edShortName;
    QLineEdit *edRepShortName;
    QLineEdit *edRepFracName;
    QDateEdit *edDate;
    QLineEdit *edRate;
    QLineEdit *edRateInv;
    QLabel *lShortName;
    QLabel *lRepShortName;
    QLabel *lRepFracName;
    QLabel *lDate;
    QLabel *lCurValue;
    QLabel *lRate;
    QLabel *lRateUnit;
    QLabel *lRateInv;
    QLabel *lRateInvUnit;

    // Rate mode: the rate edit takes the focus when the card is shown.
    bool RateOnly = false;

    void setid(int id) override;
    // Puts the date into the date edit unless a rate's own date is shown.
    void SetOnDate(const QDateTime &date) override;
    // Loads rate `subId` and keeps its date.
    void SetSubID(int subId) override;
    // Only the rate and its inverse stay editable.
    void SetInactive();
    // ICurrencyRateCard
    void SetRateOnly() override;
    bool IsRateOnly() const override { return RateOnly; }
    void SetCaptions() override;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    void clearFields() override;
    bool isComplete() const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *newEdit(const char *name, int maxLength);
    QWidget *rateRow(QLineEdit *edit, QLabel *unit);
    void updateRateCaptions();
    void rateEdited(QLineEdit *edited, QLineEdit *other);
    void followBaseBox();
    void setRateEditable(bool editable);
    bool isBase() const;
    void recordSaved();

    bool m_dateFromRate = false;
    // The rate id the save in progress gives a new rate, the sub-id once committed.
    int m_savedRateId = 0;
};
