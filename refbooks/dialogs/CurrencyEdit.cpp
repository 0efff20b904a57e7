/*
 * Edits a currency together with one of its dated rates against the base currency. RefBookDialog
 * handles the currency's record through loadFields, fieldParams and isComplete, and this class
 * adds the rate. The two rate edits show reciprocal values, and edRate is the one that is saved.
 * SubID names the rate being edited, 0 meaning a new one, and m_dateFromRate locks the date to
 * that of a stored rate. WriteRecord writes the currency and then the rate; recordSaved afterwards
 * turns the saved rate into the edited one. The default box marks the base currency, whose rate is
 * held at 1.
 */
#include "refbooks/dialogs/CurrencyEdit.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "refbooks/MoneyBookRules.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace {

// The rate has its own table and key, apart from the currency's; the key also serves as the
// parameter name when a rate is read or written.
const QString RateTable = QStringLiteral("currencyrate");
const QString RateKey = QStringLiteral("rateid");
// Room for a rate of eight decimals, however much of the width the labels of
// a language take: the dialog widens instead.
constexpr int EditWidth = 170;

} // namespace

// The edits and labels are created in the initializer list on panMain, which the base class
// provides, so they rely on the base being constructed first. With copyTakesDefault off, a copy of
// the base currency does not itself start as the base.
TfrmCurrencyEdit::TfrmCurrencyEdit(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("currency"),
                     .keyColumn = QStringLiteral("currid"),
                     .keyParam = QStringLiteral("currid"),
                     .getProvider = QStringLiteral("pCurrency_Get"),
                     .insertProvider = QStringLiteral("pCurrency_Ins"),
                     .updateProvider = QStringLiteral("pCurrency_Upd"),
                     .writesDeleted = false,
                     .nameLength = 24,
                     .titleEditKey = QStringLiteral("TitleProps"),
                     .setDefProvider = QStringLiteral("pCurrency_SetDef0"),
                     .getDefProvider = QStringLiteral("pCurrency_GetDef"),
                     .defaultRules = {.copyTakesDefault = false}},
                    true, parent),
      edShortName(newEdit("edShortName", 3)),
      edRepShortName(newEdit("edRepShortName", 10)),
      edRepFracName(newEdit("edRepFracName", 10)),
      edDate(new QDateEdit(QDate::currentDate(), panMain)),
      edRate(newEdit("edRate", 20)),
      edRateInv(newEdit("edRateInv", 20)),
      lCurValue(new QLabel(panMain)),
      lRate(new QLabel(panMain)),
      lRateUnit(new QLabel(panMain)),
      lRateInv(new QLabel(panMain)),
      lRateInvUnit(new QLabel(panMain))
{
    setObjectName(QStringLiteral("frmCurrencyEdit"));
    lShortName = addRow(QStringLiteral("lShortName"), QStringLiteral("ShortName"), edShortName);
    lRepShortName = addRow(QStringLiteral("lRepShortName"), QStringLiteral("RepShortName"), edRepShortName);
    lRepFracName = addRow(QStringLiteral("lRepFracName"), QStringLiteral("RepFracName"), edRepFracName);
    addDefaultRow();
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setCalendarPopup(true);
    lDate = addRow(QStringLiteral("lDate"), QStringLiteral("Date"), edDate);
    lCurValue->setObjectName(QStringLiteral("lCurValue"));
    form->addRow(lCurValue);
    for (auto [label, name] : {std::pair{lRate, "lRate"}, {lRateUnit, "lRateUnit"}, {lRateInv, "lRateInv"},
                               {lRateInvUnit, "lRateInvUnit"}})
        label->setObjectName(QLatin1StringView(name));
    form->addRow(lRate, rateRow(edRate, lRateUnit));
    form->addRow(lRateInv, rateRow(edRateInv, lRateInvUnit));
    for (QLineEdit *names : {edShortName, edRepShortName, edRepFracName})
        connect(names, &QLineEdit::textEdited, this, &TfrmCurrencyEdit::updateRateCaptions);
    // dateChanged also fires when code sets the date; the focus test tells the user's change from
    // those, so that filling the card does not mark it as modified.
    connect(edDate, &QDateEdit::dateChanged, this, [this] {
        if (edDate->hasFocus())
            DataModified();
    });
    // Only what the user types echoes into the other edit, so it never echoes back.
    connect(edRate, &QLineEdit::textEdited, this, [this] { rateEdited(edRate, edRateInv); });
    connect(edRateInv, &QLineEdit::textEdited, this, [this] { rateEdited(edRateInv, edRate); });
    // toggled fires for changes made by code as well as by the user, so the rate also follows the
    // box while a record loads.
    connect(chbDefault, &QCheckBox::toggled, this, &TfrmCurrencyEdit::followBaseBox);
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmCurrencyEdit::recordSaved);
    updateRateCaptions();
    resize(380, 330);
}

QLineEdit *TfrmCurrencyEdit::newEdit(const char *name, int maxLength)
{
    auto *edit = new QLineEdit(panMain);
    edit->setObjectName(QLatin1StringView(name));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(EditWidth);
    watch(edit);
    return edit;
}

QWidget *TfrmCurrencyEdit::rateRow(QLineEdit *edit, QLabel *unit)
{
    auto *row = new QWidget(panMain);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    unit->setMinimumWidth(40);
    layout->addWidget(unit);
    return row;
}

void TfrmCurrencyEdit::setid(int id)
{
    RefBookDialog::setid(id);
    // Needed although the box is connected to this method: toggled stays silent when loading
    // leaves the box as it was, and the captions have to follow the loaded short name anyway.
    followBaseBox();
}

// The base currency's rate is 1: the currency that is or becomes the base
// shows it, and it cannot be changed.
void TfrmCurrencyEdit::followBaseBox()
{
    const bool base = isBase();
    setRateEditable(!base);
    // Unchecking the box only unlocks the edits; they keep "1.00000000" until the user types
    // another rate.
    if (base) {
        edRate->setText(rateText(1));
        edRateInv->setText(rateText(1));
    }
    updateRateCaptions();
    ActionListUpdate();
}

void TfrmCurrencyEdit::SetOnDate(const QDateTime &date)
{
    RefBookDialog::SetOnDate(date);
    // A date taken from a stored rate wins over the opener's, so calling this after SetSubID does
    // not move that rate to another day.
    if (!m_dateFromRate && date.isValid())
        edDate->setDate(date.date());
}

void TfrmCurrencyEdit::SetSubID(int subId)
{
    RefBookDialog::SetSubID(subId);
    // 0 stands for a new rate: the date stays open and the rate edits are left as they are.
    if (subId == 0)
        return;
    const auto rate = OpenProvider(Connection(), QStringLiteral("pCurrency_RateGet"), {{RateKey, subId}});
    if (rate->isEmpty())
        throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
    m_dateFromRate = true;
    edDate->setDate(rate->fieldByName(u"ondate")->asDate());
    // An existing rate keeps its day; only its value can be changed.
    edDate->setEnabled(false);
    lDate->setEnabled(false);
    // The base currency shows 1 whatever is stored. If the box is ticked only later, followBaseBox
    // puts both edits to 1 then.
    const double value = isBase() ? 1 : rate->fieldByName(u"onvalue")->asFloat();
    edRate->setText(rateText(value));
    // A stored 4 shows as "4.00000000" here and "0.25000000" in the inverse edit.
    edRateInv->setText(rateText(1 / value));
    // What was filled in so far came from the server and is no change by the user.
    Modified = false;
    ActionListUpdate();
}

// Leaves out the rate edits, whose state belongs to followBaseBox.
void TfrmCurrencyEdit::SetInactive()
{
    for (QWidget *input : std::initializer_list<QWidget *>{edName, lName, edShortName, lShortName, edDate, lDate,
                                                           chbDefault, edRepShortName, lRepShortName, edRepFracName,
                                                           lRepFracName})
        input->setEnabled(false);
}

void TfrmCurrencyEdit::SetRateOnly()
{
    // Remembered for showEvent, which then puts the focus on the rate, as the inputs before it are
    // disabled.
    RateOnly = true;
    SetInactive();
}

void TfrmCurrencyEdit::SetCaptions()
{
    RefBookDialog::SetCaptions();
    // Comes after the base class has set its captions, so that the box keeps this text: here the
    // default record is the base currency.
    chbDefault->setText(GetLangText(captionSection(), QStringLiteral("Base")));
    lCurValue->setText(GetLangText(captionSection(), QStringLiteral("CurValue")) + u':');
}

void TfrmCurrencyEdit::loadFields(const TDataSet &record)
{
    // setText does not emit textEdited, so the rate captions are not updated here; setid does it
    // through followBaseBox once the record is loaded.
    edShortName->setText(record.fieldByName(u"shortname")->asString());
    edRepShortName->setText(record.fieldByName(u"repshortname")->asString());
    edRepFracName->setText(record.fieldByName(u"repfracname")->asString());
}

ProviderParams TfrmCurrencyEdit::fieldParams() const
{
    return {{QStringLiteral("shortname"), edShortName->text().trimmed()},
            {QStringLiteral("repshortname"), edRepShortName->text().trimmed()},
            {QStringLiteral("repfracname"), edRepFracName->text().trimmed()}};
}

void TfrmCurrencyEdit::clearFields()
{
    edShortName->clear();
    edRate->clear();
    edRateInv->clear();
    // clear() does not emit textEdited, so the captions have to be brought back to the "___"
    // placeholder explicitly.
    updateRateCaptions();
}

bool TfrmCurrencyEdit::isComplete() const
{
    // Checking edRate is enough, since a valid rate typed into the inverse edit fills it too.
    return !edShortName->text().trimmed().isEmpty() && parseRate(edRate->text()).has_value();
}

void TfrmCurrencyEdit::WriteRecord(int id, bool isNew)
{
    // The currency goes first, so that the rate written below refers to a currency that is already
    // there.
    RefBookDialog::WriteRecord(id, isNew);
    // The opener tells a new currency (2) from one that existed (1).
    RefreshCode = isNew ? 2 : 1;
    const bool isNewRate = SubID == 0;
    // The new key is held apart from SubID until the save has succeeded. Were SubID set here, a
    // retry after a failed save would try to update a rate that was never stored.
    m_savedRateId = isNewRate ? GetMaxID(Connection(), RateTable, RateKey) : SubID;
    // The fallback of 0 is for text that isComplete does not accept.
    const double rate = isBase() ? 1 : parseRate(edRate->text()).value_or(0);
    ExecuteProvider(Connection(), isNewRate ? QStringLiteral("pCurrency_RateIns") : QStringLiteral("pCurrency_RateUpd"),
                    {{QStringLiteral("currid"), id},
                     {QStringLiteral("ondate"), edDate->date()},
                     {QStringLiteral("onvalue"), rate},
                     {RateKey, m_savedRateId}});
}

// Committed: the rate saved is the one the card edits from now on, with its date.
void TfrmCurrencyEdit::recordSaved()
{
    // With SubID no longer 0, the next save updates this rate instead of inserting a second one.
    SubID = m_savedRateId;
    m_dateFromRate = true;
    edDate->setEnabled(false);
    lDate->setEnabled(false);
    // The session's base currency is replaced only after the save and only by the currency that
    // now holds the flag.
    if (!isBase())
        return;
    ProfileValues &session = Profile();
    session.BaseCurrID = ID;
    session.BaseCurrShortName = edShortName->text().trimmed();
    session.BaseCurrRepShortName = edRepShortName->text().trimmed();
    session.BaseCurrRepFracName = edRepFracName->text().trimmed();
    updateRateCaptions();
}

// Apply saved a new currency: the next one starts with a rate of its own.
void TfrmCurrencyEdit::ClearInputs()
{
    RefBookDialog::ClearInputs();
    // Without this the next currency's save would take the update path and overwrite the rate just
    // stored.
    SubID = 0;
    m_dateFromRate = false;
    edDate->setEnabled(true);
    lDate->setEnabled(true);
}

void TfrmCurrencyEdit::showEvent(QShowEvent *event)
{
    RefBookDialog::showEvent(event);
    // Done after the base class has handled the event, so that this choice of focus comes last.
    if (RateOnly)
        edRate->setFocus();
}

void TfrmCurrencyEdit::updateRateCaptions()
{
    const QString own = edShortName->text().trimmed();
    // For the base currency both sides carry its own name as typed, since the session still holds
    // the previous one until the save. Otherwise, with "USD" on the card and "EUR" as the base,
    // the rows read "1 USD =" ... "EUR" and "1 EUR =" ... "USD".
    const QString base = isBase() ? own : Profile().BaseCurrShortName;
    lRate->setText(rateCaption(own));
    lRateUnit->setText(rateUnitCaption(base));
    lRateInv->setText(rateCaption(base));
    lRateInvUnit->setText(rateUnitCaption(own));
}

void TfrmCurrencyEdit::rateEdited(QLineEdit *edited, QLineEdit *other)
{
    // Text that is no rate, such as a half-typed "0,", leaves the other edit at its last value;
    // typing on to "0,5" then puts "2.00000000" there.
    if (const std::optional<QString> inverse = inverseRateText(edited->text()))
        other->setText(*inverse);
    // Called for unreadable text as well, because that is a change too.
    DataModified();
}

void TfrmCurrencyEdit::setRateEditable(bool editable)
{
    // The unit labels behind the edits are not switched.
    for (QWidget *input : std::initializer_list<QWidget *>{edRate, edRateInv, lRate, lRateInv})
        input->setEnabled(editable);
}

bool TfrmCurrencyEdit::isBase() const
{
    // The box, not the session, decides, so a currency counts as the base here as soon as it is
    // ticked, before it is saved.
    return chbDefault->isChecked();
}
