/*
 * Keeps the date, time, currency and rate controls in step with two shared objects: DocState,
 * which holds the rate and the change flags, and the document model's header, which takeHeader
 * refills. A change of date, time or currency first copies the header, then marks the state and,
 * for a date or currency, may fetch a rate through SetRate. The code's own writes to the rate
 * field block its signals, so edRatePropertiesChange treats what it receives as typed. Work on the
 * positions goes back through DocDialogHost.
 */
#include "documents/base/DocHeaderSection.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/DocDialogHost.h"
#include "documents/base/DocState.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocModel.h"
#include "kit/forms/CurrencyRateCard.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QString headerText(const QString &key)
{
    return GetLangText(QStringLiteral("fmWaybill"), key);
}

} // namespace

// The host must already answer Dialog() and Document(), which are used during construction.
// Members are built in the order of the class, so gbHeader precedes its controls and
// aSetCurrentDateTime the button made from it.
DocHeaderSection::DocHeaderSection(DocDialogHost &dialog, QWidget *parent)
    : QObject(parent), gbHeader(named(new TdnGroupBox(parent), "gbHeader")), lOndate(newLabel(gbHeader, "lOndate")),
      edDate(named(new QDateEdit(QDate::currentDate(), gbHeader), "edDate")),
      edTime(named(new QTimeEdit(QTime::currentTime(), gbHeader), "edTime")), lCurr(newLabel(gbHeader, "lCurr")),
      cbCurr(named(new TdnDBLookupCombo(gbHeader), "cbCurr")), lRate(newLabel(gbHeader, "lRate")),
      edRate(named(new TdnCalcEdit(gbHeader), "edRate")),
      cdsCurr(named(new TdnClientDataSet(&dialog.Dialog()), "cdsCurr")),
      aSetCurrentDateTime(NewFormAction(&dialog.Dialog(), QStringLiteral("aSetCurrentDateTime"), QString())),
      aSetRate(NewFormAction(&dialog.Dialog(), QStringLiteral("aSetRate"), QString())),
      btnSetTime(newGlyphButton(gbHeader, "btnSetTime", aSetCurrentDateTime)), m_dialog(dialog),
      m_currencies(new TDataSource(this))
{
    SetActionProgramImage(aSetCurrentDateTime, piRefresh);
    placeControls();
    connect(aSetCurrentDateTime, &QAction::triggered, this, &DocHeaderSection::aSetCurrentDateTimeExecute);
    connect(aSetRate, &QAction::triggered, this, &DocHeaderSection::aSetRateExecute);
    connect(edDate, &QDateEdit::dateChanged, this, &DocHeaderSection::edDatePropertiesChange);
    connect(edTime, &QTimeEdit::timeChanged, this, &DocHeaderSection::edTimePropertiesChange);
    // The order matters: the first handler fetches the new currency's rate, the second converts
    // the prices from the previous currency and then records the new one as previous.
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, [this] {
        cbCurrPropertiesChange();
        cbCurrPropertiesEditValueChanged();
    });
    connect(edRate, &QLineEdit::textChanged, this, &DocHeaderSection::edRatePropertiesChange);
    // The initial date and time were set before the signals were connected, so the model's header
    // has to be filled once by hand.
    takeHeader();
}

void DocHeaderSection::placeControls()
{
    edDate->setCalendarPopup(true);
    edTime->setDisplayFormat(QStringLiteral("HH:mm"));
    cbCurr->setKeyField(QStringLiteral("CURRID"));
    cbCurr->setListField(QStringLiteral("SHORTNAME"));
    cbCurr->setListSource(m_currencies);
    m_currencies->setDataSet(cdsCurr);
    edRate->setDecimalPlaces(4);
    edRate->setMaximumWidth(100);
    auto *header = new QHBoxLayout(gbHeader);
    header->setContentsMargins(8, 16, 8, 8);
    for (QWidget *control : std::initializer_list<QWidget *>{lOndate, edDate, edTime, btnSetTime})
        header->addWidget(control);
    header->addSpacing(12);
    for (QWidget *control : std::initializer_list<QWidget *>{lCurr, cbCurr, lRate, edRate})
        header->addWidget(control);
    header->addStretch();
}

void DocHeaderSection::OpenCurrencies()
{
    if (cdsCurr->isActive())
        return;
    try {
        cdsCurr->setConnection(&m_dialog.Connection());
        cdsCurr->setProviderName(QStringLiteral("pCurrency_List"));
        cdsCurr->open();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmBaseWBDocDlg currencies: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // An empty lookup result converts to 0, and the combo is then left as it was.
    const int defaultCurrency = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (defaultCurrency != 0)
        cbCurr->SetKeyValue(defaultCurrency);
}

void DocHeaderSection::SetCaptions()
{
    gbHeader->setCaption(QLatin1Char(' ') + headerText(QStringLiteral("MainInfo")) + QLatin1Char(' '));
    lRate->setText(headerText(QStringLiteral("Kurs")) + QLatin1Char(':'));
    lCurr->setText(headerText(QStringLiteral("Curr")) + QLatin1Char(':'));
    lOndate->setText(headerText(QStringLiteral("OnDate")) + QLatin1Char(':'));
    aSetCurrentDateTime->setToolTip(headerText(QStringLiteral("EditTime")));
    btnSetTime->setToolTip(headerText(QStringLiteral("EditTime")));
    emit currencyShown(cbCurr->currentText());
}

QVBoxLayout *DocHeaderSection::NewHeaderColumn()
{
    auto *header = static_cast<QHBoxLayout *>(gbHeader->layout());
    // A dialog with a payment group has put the date line into a layout of its own.
    auto *topLine = qobject_cast<QHBoxLayout *>(header->itemAt(0)->layout());
    // removeItem leaves the layout alive but still a child of the header, hence setParent(nullptr)
    // before the column can take it. In the other case every item, spacing and stretch included,
    // moves into a new line.
    if (topLine) {
        header->removeItem(topLine);
        topLine->setParent(nullptr);
    } else {
        topLine = new QHBoxLayout;
        while (QLayoutItem *item = header->takeAt(0))
            topLine->addItem(item);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(topLine);
    header->insertLayout(0, column, 1);
    return column;
}

QDateTime DocHeaderSection::DocDateTime() const
{
    return QDateTime(edDate->date(), edTime->time());
}

int DocHeaderSection::documentCurrency() const
{
    return cbCurr->KeyValue();
}

bool DocHeaderSection::isBaseCurrency(int currid) const
{
    return currid == Profile().BaseCurrID;
}

bool DocHeaderSection::isOnScreen() const
{
    return m_dialog.Dialog().isVisible();
}

void DocHeaderSection::RecalcDoc(int fromCurr, int toCurr, const QDate &date)
{
    DocModel &document = m_dialog.Document();
    if (document.mdDet.isEmpty())
        return;
    const double factor = CurrToCurr(m_dialog.Connection(), fromCurr, toCurr, date);
    if (factor == NoRate) {
        ShowMessageDlg(headerText(QStringLiteral("NoRateToConvert")).arg(QLocale().toString(date, QLocale::ShortFormat)),
                       mdkError, mdbOk);
        return;
    }
    if (ShowMessageDlg(headerText(QStringLiteral("RecalcDoc")), mdkWarning, mdbYes | mdbNo) != mrYes)
        return;
    document.RecalcDoc(factor);
    m_dialog.GetSummAll();
}

void DocHeaderSection::SetRate()
{
    // isHidden is true only for a field hidden explicitly, not for one whose dialog is not shown
    // yet, so a loading document still gets its rate.
    if (edRate->isHidden())
        return;
    const int currid = cbCurr->KeyValue();
    QDate rateDate;
    int rateID = 0;
    const double rate = GetCurrencyRate(m_dialog.Connection(), currid, rateDate, rateID, edDate->date());
    DocState &state = m_dialog.State();
    state.takeCurrencyRate(rate == NoRate ? 1 : rate, rateID, rateDate);
    {
        // Without the blocker the write would pass for typing: edRatePropertiesChange would mark
        // the rate as manual, and later date changes would no longer fetch one.
        const QSignalBlocker programWrites(edRate);
        edRate->setValue(state.rate());
    }
    // Opens the rate card when the rate found is of another day, such as 7 March for a document of
    // 10 March. Confirming the card calls SetRate again inside this call, and the condition is
    // tested anew.
    if (isOnScreen() && Profile().CheckCurrency && edDate->date() != state.rateDate() && !isBaseCurrency(currid)
        && !cbCurr->currentText().isEmpty())
        aSetRate->trigger();
    m_dialog.RateChanged();
}

void DocHeaderSection::TakeStoredRate(int currid, double rate)
{
    // The currency goes first: if its change handler fetches a server rate, the stored one written
    // below replaces it. A currency missing from the list leaves the combo unchanged, yet the rate
    // is still taken.
    if (cdsCurr->locate(QStringLiteral("CURRID"), {currid}))
        cbCurr->SetKeyValue(currid);
    {
        const QSignalBlocker stored(edRate);
        edRate->setValue(rate);
    }
    m_dialog.State().setRate(rate);
    m_dialog.RateChanged();
}

void DocHeaderSection::aSetCurrentDateTimeExecute()
{
    // Each setter signals only when its value differs, so pressing the button on the document's
    // own day leaves the rate alone.
    edDate->setDate(QDate::currentDate());
    edTime->setTime(QTime::currentTime());
}

// The currency card on the document currency's rate of the document date:
// that very rate is changed when it exists, else one is added.
void DocHeaderSection::aSetRateExecute()
{
    const DocState &state = m_dialog.State();
    try {
        // The id goes along only if the rate is of the document's day: with both on 5 March the
        // card gets that rate's id, with a rate of 1 March it gets 0.
        if (!EditCurrencyRate(m_dialog.Connection(), DocDateTime(), cbCurr->KeyValue(),
                              edDate->date() == state.rateDate() ? state.rateId() : 0))
            return;
        SetRate();
        m_dialog.State().setTotalsStale(true);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// What the position editors read of the header.
void DocHeaderSection::takeHeader()
{
    DocHeader &header = m_dialog.Document().Header;
    header.date = DocDateTime();
    header.currId = cbCurr->KeyValue();
    header.baseCurrId = Profile().BaseCurrID;
}

void DocHeaderSection::edDatePropertiesChange()
{
    takeHeader();
    DocState &state = m_dialog.State();
    state.setHeaderChanged(true);
    state.setPositionsChanged(true);
    // A stored document keeps its rate; a new one takes that of the new date
    // unless the user typed one.
    if (!edRate->isHidden() && !state.rateManual() && m_dialog.DocumentId() == 0)
        SetRate();
    state.setTotalsStale(true);
}

void DocHeaderSection::edTimePropertiesChange()
{
    takeHeader();
    m_dialog.State().setHeaderChanged(true);
}

void DocHeaderSection::cbCurrPropertiesChange()
{
    takeHeader();
    m_dialog.State().setHeaderChanged(true);
    SetRate();
    m_dialog.State().setTotalsStale(true);
}

// Prices are converted only for a change the user makes in the shown dialog,
// not while a document loads.
void DocHeaderSection::cbCurrPropertiesEditValueChanged()
{
    const int currid = cbCurr->KeyValue();
    emit currencyChanged();
    emit currencyShown(cbCurr->currentText());
    edRate->setEnabled(!isBaseCurrency(currid));
    DocState &state = m_dialog.State();
    // A previous currency of 0 means that none was recorded yet, so the first choice has nothing
    // to convert from.
    if (state.previousCurrency() != 0 && isOnScreen())
        RecalcDoc(state.previousCurrency(), currid, edDate->date());
    // Recorded even when the user refused the conversion: after a refused change from EUR to USD,
    // a change to GBP converts from USD.
    state.setPreviousCurrency(currid);
    state.setPositionsChanged(true);
}

void DocHeaderSection::edRatePropertiesChange()
{
    DocState &state = m_dialog.State();
    // Text that yields no number counts as rate 1. The manual flag then keeps a new document's
    // rate when the date changes afterwards.
    state.setRate(parseEditNumber(edRate->text()).value_or(1));
    state.setRateManual(true);
    m_dialog.RateChanged();
}
