#pragma once

#include <QDateTime>
#include <QObject>

class DocDialogHost;
class QAction;
class QDateEdit;
class QLabel;
class QTimeEdit;
class QVBoxLayout;
class QWidget;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnGroupBox;
class TdnSpeedButton;

// The header of a document dialog: the date and time, the currency and its
// rate. A new date or currency takes the rate of the server (a stored
// document keeps its own date's rate), a rate typed by hand reaches every
// position, and a currency the user chooses converts the prices when he
// agrees. What the position editors read of the header goes into the
// document model's header at each change.
class DocHeaderSection : public QObject
{
    Q_OBJECT
public:
    DocHeaderSection(DocDialogHost &dialog, QWidget *parent);

    TdnGroupBox *const gbHeader;
    QLabel *const lOndate;
    QDateEdit *const edDate;
    QTimeEdit *const edTime;
    QLabel *const lCurr;
    TdnDBLookupCombo *const cbCurr;
    QLabel *const lRate;
    TdnCalcEdit *const edRate;
    TdnClientDataSet *const cdsCurr;
    QAction *const aSetCurrentDateTime;
    QAction *const aSetRate;
    TdnSpeedButton *const btnSetTime;

    // Reads the currencies once and makes the default one the document's.
    void OpenCurrencies();
    void SetCaptions();

    // The document's date and time as the header shows them.
    QDateTime DocDateTime() const;
    // The document currency the header shows.
    int documentCurrency() const;
    // Converts every price from one currency to the other, when the user
    // agrees; with a rate missing it says so and converts nothing.
    void RecalcDoc(int fromCurr, int toCurr, const QDate &date);
    // The rate of the document currency on the document date (1 when there
    // is none), then the document's RateChanged.
    void SetRate();
    // The stored currency and rate, which reaches every position.
    void TakeStoredRate(int currid, double rate);
    // A column on the left of the header that starts with the date line; the
    // document adds its own fields below it.
    QVBoxLayout *NewHeaderColumn();

signals:
    // The user or the document chose another currency.
    void currencyChanged();
    // The currency shown, by its short name.
    void currencyShown(const QString &shortName);

private:
    void placeControls();
    void takeHeader();
    bool isBaseCurrency(int currid) const;
    bool isOnScreen() const;
    void aSetRateExecute();
    void aSetCurrentDateTimeExecute();
    void edDatePropertiesChange();
    void edTimePropertiesChange();
    void cbCurrPropertiesChange();
    void cbCurrPropertiesEditValueChanged();
    void edRatePropertiesChange();

    DocDialogHost &m_dialog;
    TDataSource *const m_currencies;
};
