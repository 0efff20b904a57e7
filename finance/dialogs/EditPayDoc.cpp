/*
 * Collects one payment or charge, ties it to a document or contract if asked, and stores it
 * through server procedures. The opener supplies the direction, parent name and connection, then
 * calls setid, which opens the lists on first use and fills the controls from a stored row or from
 * defaults. After that the controls drive one another through signals: partner, document and
 * contract pull each other along, while amount, currency and rate feed the shown figures.
 * m_loading and m_partnerQuiet hold these chains back while code sets the controls. CheckInput,
 * RecordParams and WriteRecord do the saving, afterSave refreshes dependent lists and balances,
 * and a reserved number goes back when the dialog closes without being accepted.
 */
#include "finance/dialogs/EditPayDoc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/MoneyCheckPreference.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditorControls.h"
#include "finance/dialogs/PayDocRules.h"
#include "kit/forms/CurrencyRateCard.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/PlainEnter.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtDocSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>
#include <stdexcept>

namespace {

// Language section that lang() falls back to while no parent name is set.
const QString Section = QStringLiteral("fmPayDoc");
// Holds the last pay type and document type positions. The search edit below keeps its own
// settings under a separate key whose last part lacks the leading T, so the two must not be merged
// or stored choices are no longer found.
const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\TfrmEditPayDoc");
const QString SearchSettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPayDoc");
const QString MoneyFormat = QStringLiteral(",0.00");
// QLineEdit also cuts text that code sets, so a limit below the length of stored numbers would
// shorten them on loading. The same holds for the reason.
constexpr int MaxNumberLength = 20;
constexpr int MaxReasonLength = 255;

// The charge item chosen last in this run of the program.
int LastChargeType = 0;

// One choice of the document type combo. The strings are keys, not texts, so the name is looked up
// when it is shown and follows the interface language.
struct DocKindItem
{
    // Kept as the combo's item data and matched against the wtype of a linked document.
    int kind;
    const char *section;
    const char *key;
};

// What an incoming payment pays, and what an outgoing payment or a charge pays.
const DocKindItem IncomingDocKinds[] = {{-1, "frmOptions", "WBOut"},
                                        {2, "frmOptions", "AccOut"},
                                        {-6, "frmOptions", "WBRetOut"},
                                        {-8, "fmContr", "ContractsOut"},
                                        {-16, "frmOptions", "OrdersOut"}};
// saveSettings stores the position in the table and not the kind, so a new entry placed before
// others shifts what users had chosen. Position 2 means kind 8 here but kind -6 in the incoming
// table.
const DocKindItem OutgoingDocKinds[] = {{1, "frmOptions", "WBIn"},
                                        {6, "frmOptions", "WBRetIn"},
                                        {8, "fmContr", "ContractsIn"},
                                        {16, "frmOptions", "OrdersIn"}};

// Searches both tables, so a caller needs no direction to name a kind. An unknown kind gives an
// empty string.
QString docKindName(int kind)
{
    // The arrays differ in length and therefore in type; spans give them a common type to loop
    // over.
    for (const auto kinds : {std::span<const DocKindItem>(IncomingDocKinds), std::span<const DocKindItem>(OutgoingDocKinds)})
        for (const DocKindItem &item : kinds)
            if (item.kind == kind)
                return GetLangText(QString::fromLatin1(item.section), QString::fromLatin1(item.key));
    return QString();
}

QString money(double value)
{
    return formatNumber(value, MoneyFormat);
}

// Ids of zero or less mean that nothing is chosen, and they go to the server as an empty value
// instead of a number: 7 stays 7, while 0 becomes an invalid QVariant.
QVariant idOrNull(int id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

// The parent owns the returned frame, so callers keep a plain pointer and do not delete it.
QFrame *newPayDocPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

} // namespace

// The data sources are made from the datasets, and C++ initialises members in the order the class
// declares them. The datasets must therefore stay declared ahead of the sources.
TfrmEditPayDoc::TfrmEditPayDoc(QWidget *parent)
    : TBaseDlg(parent), cdsPayType(newList(this, "cdsPayType", "pPayType_List")),
      cdsCurrency(newList(this, "cdsCurrency", "pCurrency_ListEx")),
      cdsCashDesks(newList(this, "cdsCashDesks", "pCashDesks_List")),
      cdsEntAcc(newList(this, "cdsEntAcc", "p_EntAccounts_List")),
      cdsPayMPersons(newList(this, "cdsPayMPersons", "p_Persons_List")),
      cdsChargeType(newList(this, "cdsChargeType", "pChargeType_List")), m_payTypes(sourceOf(cdsPayType)),
      m_currencies(sourceOf(cdsCurrency)), m_cashDesks(sourceOf(cdsCashDesks)), m_accounts(sourceOf(cdsEntAcc)),
      m_persons(sourceOf(cdsPayMPersons)), m_chargeTypes(sourceOf(cdsChargeType))
{
    setObjectName(QStringLiteral("frmEditPayDoc"));
    AsksToSaveChanges = true;
    FormStorage.Active = true;
    KeyTable = QStringLiteral("paydoc");
    KeyField = QStringLiteral("paydocid");
    InsertProvider = QStringLiteral("pPayDoc_Ins");
    UpdateProvider = QStringLiteral("pPayDoc_Upd");
    aPayMPersons = NewFormAction(this, QStringLiteral("aPayMPersons"), QString());
    // One action serves this shortcut and the reference buttons; aPayMPersonsExecute works out
    // which list is meant.
    aPayMPersons->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aWBDocs = NewFormAction(this, QStringLiteral("aWBDocs"), QString());
    aFinance = NewFormAction(this, QStringLiteral("aFinance"), QString());
    aKABalance = NewFormAction(this, QStringLiteral("aKABalance"), QString());
    // The controls must exist before connectControls, and the lists before the lookups that show
    // them.
    buildLists();
    buildMainInfo();
    buildPartner();
    buildSumm();
    buildDocument();
    buildNotes();
    auto *body = new QVBoxLayout(panMain);
    body->setContentsMargins(4, 4, 4, 4);
    body->setSpacing(2);
    for (QFrame *panel : {panMainInfo, panKA, panSumm, panDoc})
        body->addWidget(panel);
    // The notes take the spare height, so the other panels keep their size when the dialog grows.
    body->addWidget(panNotes, 1);
    connectControls();
    // These defaults are set after the signals are connected, so they already mark the form as
    // changed. That is why Modified is reset at the end.
    edOnDate->setDate(QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    // A new payment starts with VAT switched on if the current enterprise pays it; loadPayment
    // replaces this with the stored flag.
    chbNDS->setChecked(Profile().CurrentEntInfo.VATPayer);
    edKAgent->LoadFromRegistry(SearchSettingsKey);
    resize(560, 600);
    Modified = false;
}

// The choices are kept however the dialog was closed, cancelled or not. The controls can still be
// read here, because QWidget deletes its children after this body has run.
TfrmEditPayDoc::~TfrmEditPayDoc()
{
    saveSettings();
}

// The opener's section comes first, so the same dialog can carry different wording depending on
// who opened it.
QString TfrmEditPayDoc::lang(const char *key) const
{
    return GetLangText(ParentName.isEmpty() ? Section : ParentName, QString::fromLatin1(key));
}

// ---- building ----------------------------------------------------------------------

void TfrmEditPayDoc::buildLists()
{
    // lcbAccount shows fullname, which is worked out on the client for each row. The field and its
    // handler have to be in place before openLists opens the list.
    cdsEntAcc->addCalculatedField(QStringLiteral("fullname"), TFieldType::String, 255);
    cdsEntAcc->onCalcFields = CalcOwnAccountName;
    // Each opening preselects the desk marked with def = 1, or the first desk if none is marked;
    // an empty list leaves the combo alone. Code that needs a certain desk, such as loadPayment,
    // sets it after the list is open.
    connect(cdsCashDesks, &TDataSet::afterOpen, this, [this] {
        if (!cdsCashDesks->locate(QStringLiteral("def"), {1}))
            cdsCashDesks->first();
        if (!cdsCashDesks->isEmpty())
            lcbCashDesks->SetKeyValue(cdsCashDesks->fieldByName(u"cashid")->asInteger());
    });
}

void TfrmEditPayDoc::buildMainInfo()
{
    panMainInfo = newPayDocPanel(panMain, "panMainInfo");
    lDocNum = newLabel(panMainInfo, "lDocNum");
    edDocNum = named(new QLineEdit(panMainInfo), "edDocNum");
    edDocNum->setMaxLength(MaxNumberLength);
    lOnDate = newLabel(panMainInfo, "lOnDate");
    edOnDate = named(new QDateEdit(panMainInfo), "edOnDate");
    edOnDate->setCalendarPopup(true);
    edTime = named(new QTimeEdit(panMainInfo), "edTime");
    edTime->setDisplayFormat(QStringLiteral("HH:mm"));
    btnTime = newReferenceButton(panMainInfo, "btnTime");
    lPayType = newLabel(panMainInfo, "lPayType");
    lcbPayType = newLookup(panMainInfo, "lcbPayType", "ptypeid", "name", m_payTypes);
    btnFinance = newReferenceButton(panMainInfo, "btnFinance");
    pcPayType = named(new QStackedWidget(panMainInfo), "pcPayType");
    auto *cashPage = named(new QWidget(pcPayType), "tsCash");
    auto *cashRow = new QHBoxLayout(cashPage);
    cashRow->setContentsMargins(0, 0, 0, 0);
    cashRow->setSpacing(4);
    lCashDesk = newLabel(cashPage, "lCashDesk");
    lcbCashDesks = newLookup(cashPage, "lcbCashDesks", "cashid", "name", m_cashDesks);
    btnCashDesks = newReferenceButton(cashPage, "btnCashDesks");
    cashRow->addWidget(lCashDesk);
    cashRow->addWidget(lcbCashDesks, 1);
    cashRow->addWidget(btnCashDesks);
    auto *accountPage = named(new QWidget(pcPayType), "tsCashless");
    auto *accountRow = new QHBoxLayout(accountPage);
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->setSpacing(4);
    lAccount = newLabel(accountPage, "lAccount");
    lcbAccount = newLookup(accountPage, "lcbAccount", "accid", "fullname", m_accounts);
    accountRow->addWidget(lAccount);
    accountRow->addWidget(lcbAccount, 1);
    // showPayTypePage picks pages by number, so cash must stay page 0 and the account page 1.
    pcPayType->addWidget(cashPage);
    pcPayType->addWidget(accountPage);
    // A fixed height keeps the stack from taking vertical space that belongs to the notes.
    pcPayType->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lChargeType = newLabel(panMainInfo, "lChargeType");
    lcbChargeType = newLookup(panMainInfo, "lcbChargeType", "ctypeid", "name", m_chargeTypes);
    btnChargeType = newReferenceButton(panMainInfo, "btnChargeType");
    chbChecked = named(new QCheckBox(panMainInfo), "chbChecked");

    QGridLayout *grid = gridOf(panMainInfo);
    grid->addWidget(lDocNum, 0, 0);
    grid->addWidget(edDocNum, 0, 1);
    grid->addWidget(lOnDate, 0, 2);
    grid->addWidget(edOnDate, 0, 3);
    grid->addWidget(edTime, 0, 4);
    grid->addWidget(btnTime, 0, 5);
    grid->addWidget(lPayType, 1, 0);
    grid->addWidget(lcbPayType, 1, 1);
    grid->addWidget(btnFinance, 1, 2, Qt::AlignLeft);
    grid->addWidget(chbChecked, 1, 3, 1, 3);
    grid->addWidget(pcPayType, 2, 0, 1, 6);
    grid->addWidget(lChargeType, 3, 0);
    grid->addWidget(lcbChargeType, 3, 1, 1, 4);
    grid->addWidget(btnChargeType, 3, 5);
    grid->setColumnStretch(1, 1);
}

void TfrmEditPayDoc::buildPartner()
{
    panKA = newPayDocPanel(panMain, "panKA");
    lKAgent = newLabel(panKA, "lKAgent");
    edKAgent = named(new TvtKASearchEdit(panKA), "edKAgent");
    // partnerChanged asks PartnerContract for the partner's contract through this edit, so it has
    // to load contracts together with the partner.
    edKAgent->setLoadContracts(true);
    lKASaldo = newLabel(panKA, "lKASaldo");
    stKASaldo = newLabel(panKA, "stKASaldo");
    btnKABalance = newReferenceButton(panKA, "btnKABalance");
    lPayMPerson = newLabel(panKA, "lPayMPerson");
    lcbPayMPerson = newLookup(panKA, "lcbPayMPerson", "kaid", "Name", m_persons);
    btnPayMPerson = newReferenceButton(panKA, "btnPayMPerson");
    QGridLayout *grid = gridOf(panKA);
    grid->addWidget(lKAgent, 0, 0);
    grid->addWidget(edKAgent, 0, 1, 1, 4);
    grid->addWidget(lKASaldo, 1, 0);
    grid->addWidget(stKASaldo, 1, 1);
    grid->addWidget(btnKABalance, 1, 2);
    grid->addWidget(lPayMPerson, 2, 0);
    grid->addWidget(lcbPayMPerson, 2, 1, 1, 3);
    grid->addWidget(btnPayMPerson, 2, 4);
    grid->setColumnStretch(3, 1);
}

void TfrmEditPayDoc::buildSumm()
{
    panSumm = newPayDocPanel(panMain, "panSumm");
    lTotal = newLabel(panSumm, "lTotal");
    edTotal = newNumberEdit(panSumm, "edTotal", 2);
    lCurrency = newLabel(panSumm, "lCurrency");
    lcbCurrency = newLookup(panSumm, "lcbCurrency", "currid", "shortname", m_currencies);
    lRate = newLabel(panSumm, "lRate");
    edRate = newNumberEdit(panSumm, "edRate", 4);
    lSummIn = newLabel(panSumm, "lSummIn");
    stSummIn = newLabel(panSumm, "stSummIn");
    chbNDS = named(new QCheckBox(panSumm), "chbNDS");
    stNDS = newLabel(panSumm, "stNDS");
    QGridLayout *grid = gridOf(panSumm);
    grid->addWidget(lTotal, 0, 0);
    grid->addWidget(edTotal, 0, 1);
    grid->addWidget(lCurrency, 0, 2);
    grid->addWidget(lcbCurrency, 0, 3);
    grid->addWidget(lRate, 0, 4);
    grid->addWidget(edRate, 0, 5);
    grid->addWidget(lSummIn, 1, 0, 1, 2);
    grid->addWidget(stSummIn, 1, 2, 1, 4);
    grid->addWidget(chbNDS, 2, 0, 1, 2);
    grid->addWidget(stNDS, 2, 2, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
}

void TfrmEditPayDoc::buildDocument()
{
    panDoc = newPayDocPanel(panMain, "panDoc");
    chbDoc = named(new QCheckBox(panDoc), "chbDoc");
    cbDocType = named(new QComboBox(panDoc), "cbDocType");
    // showDocKind picks the page by widget, so the order of these two pages is free, unlike in
    // pcPayType.
    pcDoc = named(new QStackedWidget(panDoc), "pcDoc");
    edDoc = named(new TvtDocSearchEdit(pcDoc), "edDoc");
    edContr = named(new TvtContractSearchEdit(pcDoc), "edContr");
    // The stack takes the height of its search edits, which lay out their parts themselves.
    for (QWidget *search : std::initializer_list<QWidget *>{edDoc, edContr}) {
        search->setMinimumHeight(search->height());
        pcDoc->addWidget(search);
    }
    pcDoc->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    btnWBDocs = newReferenceButton(panDoc, "btnWBDocs");
    lDocDate = newLabel(panDoc, "lDocDate");
    stDocDate = newLabel(panDoc, "stDocDate");
    lDocSumm = newLabel(panDoc, "lDocSumm");
    stDocSumm = newLabel(panDoc, "stDocSumm");
    lDocPaid = newLabel(panDoc, "lDocPaid");
    stDocPaid = newLabel(panDoc, "stDocPaid");
    lDocSaldo = newLabel(panDoc, "lDocSaldo");
    stDocSaldo = newLabel(panDoc, "stDocSaldo");
    QGridLayout *grid = gridOf(panDoc);
    grid->addWidget(chbDoc, 0, 0, 1, 2);
    grid->addWidget(cbDocType, 0, 2, 1, 3);
    grid->addWidget(pcDoc, 1, 0, 1, 4);
    grid->addWidget(btnWBDocs, 1, 4);
    grid->addWidget(lDocDate, 2, 0);
    grid->addWidget(stDocDate, 2, 1);
    grid->addWidget(lDocSumm, 2, 2);
    grid->addWidget(stDocSumm, 2, 3, 1, 2);
    grid->addWidget(lDocPaid, 3, 0);
    grid->addWidget(stDocPaid, 3, 1);
    grid->addWidget(lDocSaldo, 3, 2);
    grid->addWidget(stDocSaldo, 3, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TfrmEditPayDoc::buildNotes()
{
    panNotes = newPayDocPanel(panMain, "panNotes");
    lReason = newLabel(panNotes, "lReason");
    edReason = named(new QLineEdit(panNotes), "edReason");
    edReason->setMaxLength(MaxReasonLength);
    lNotes = newLabel(panNotes, "lNotes");
    memNotes = named(new QPlainTextEdit(panNotes), "memNotes");
    // Tab moves on to the next control instead of putting a tab character into the notes.
    memNotes->setTabChangesFocus(true);
    QGridLayout *grid = gridOf(panNotes);
    grid->addWidget(lReason, 0, 0);
    grid->addWidget(edReason, 0, 1);
    grid->addWidget(lNotes, 1, 0, Qt::AlignTop);
    grid->addWidget(memNotes, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

void TfrmEditPayDoc::connectControls()
{
    // What a control's change asks of the server is told to the user, never thrown at the event loop.
    const auto guarded = [this](void (TfrmEditPayDoc::*work)()) {
        // Turns a method into a slot without parameters, so the same wrapper fits signals with
        // different arguments. The method pointer is captured by value because the slot outlives
        // this function.
        return [this, work] { runReporting(this, [this, work] { (this->*work)(); }); };
    };
    // markModified does nothing while m_loading is set, so this slot may fire freely during
    // loading.
    const auto changed = [this] { markModified(); };
    connect(edDocNum, &QLineEdit::textChanged, this, changed);
    connect(edTime, &QTimeEdit::timeChanged, this, changed);
    // A new date is just noted here. The rates are fetched when the edit is left, so stepping
    // through dates does not query the server for each one.
    connect(edOnDate, &QDateEdit::dateChanged, this, [this] {
        m_dateChanged = true;
        markModified();
    });
    connect(edOnDate, &QDateEdit::editingFinished, this, guarded(&TfrmEditPayDoc::dateLeft));
    // Enter in the date edit has to be caught before the dialog handles it; see eventFilter.
    edOnDate->installEventFilter(this);
    connect(btnTime, &QToolButton::clicked, this, guarded(&TfrmEditPayDoc::setCurrentDateTime));
    for (TdnDBLookupCombo *lookup : {lcbChargeType, lcbCashDesks, lcbAccount, lcbPayMPerson})
        connect(lookup, &TdnDBLookupCombo::OnChange, this, changed);
    connect(lcbPayType, &TdnDBLookupCombo::OnChange, this, [this] {
        showPayTypePage();
        markModified();
    });
    connect(lcbCurrency, &TdnDBLookupCombo::OnChange, this, guarded(&TfrmEditPayDoc::currencyChosen));
    connect(edTotal, &QLineEdit::textChanged, this, [this] {
        recalcAmounts();
        markModified();
    });
    // textEdited fires for typing but not for values set by code. With textChanged, a rate taken
    // from the list would count as typed by hand and would then block later updates.
    connect(edRate, &QLineEdit::textEdited, this, &TfrmEditPayDoc::rateTyped);
    connect(chbNDS, &QCheckBox::toggled, this, [this] {
        recalcAmounts();
        markModified();
    });
    connect(chbChecked, &QCheckBox::toggled, this, changed);
    connect(edReason, &QLineEdit::textChanged, this, changed);
    connect(memNotes, &QPlainTextEdit::textChanged, this, changed);
    connect(edKAgent, &TvtSearchEdit::OnChange, this, guarded(&TfrmEditPayDoc::partnerChanged));
    connect(cbDocType, &QComboBox::currentIndexChanged, this, guarded(&TfrmEditPayDoc::docKindChanged));
    connect(edDoc, &TvtSearchEdit::OnChange, this, guarded(&TfrmEditPayDoc::documentChosen));
    connect(edContr, &TvtSearchEdit::OnChange, this, guarded(&TfrmEditPayDoc::contractChosen));
    // Not guarded like its neighbours, as docBoxClicked sets states and figures from values
    // already held.
    connect(chbDoc, &QCheckBox::toggled, this, &TfrmEditPayDoc::docBoxClicked);
    connect(aPayMPersons, &QAction::triggered, this, guarded(&TfrmEditPayDoc::aPayMPersonsExecute));
    connect(aWBDocs, &QAction::triggered, this, guarded(&TfrmEditPayDoc::aWBDocsExecute));
    connect(aFinance, &QAction::triggered, this, guarded(&TfrmEditPayDoc::aFinanceExecute));
    // The button is not tied to the action's state, so its enabled state is copied once, right
    // after the action's has been decided.
    EnableFormCommand(*aFinance, true, FinancesListClass());
    btnFinance->setEnabled(aFinance->isEnabled());
    connect(aKABalance, &QAction::triggered, this, guarded(&TfrmEditPayDoc::aKABalanceExecute));
    // A reference button names its combo as the target of the reference list.
    const QList<std::pair<QToolButton *, QWidget *>> references{{btnPayMPerson, lcbPayMPerson},
                                                                {btnChargeType, lcbChargeType},
                                                                {btnCashDesks, lcbCashDesks},
                                                                {btnFinance, lcbPayType}};
    for (const auto &reference : references) {
        QWidget *target = reference.second;
        // The click may take the focus away from the combo, so the target is noted before the
        // shared action runs. It is captured by value because the loop variable is gone by the
        // time of the click.
        connect(reference.first, &QToolButton::clicked, this, [this, target] {
            m_refTarget = target;
            aPayMPersons->trigger();
        });
    }
    connect(btnWBDocs, &QToolButton::clicked, aWBDocs, &QAction::trigger);
    connect(btnKABalance, &QToolButton::clicked, aKABalance, &QAction::trigger);
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmEditPayDoc::afterSave);
}

// setDate does not raise editingFinished, so dateLeft is called by hand. If the date was already
// today and no change is pending, it returns without asking the server.
void TfrmEditPayDoc::setCurrentDateTime()
{
    edOnDate->setDate(QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    dateLeft();
}

// Gives the guarded wrapper a method without parameters. A currency chosen by the user may lead to
// the question for a rate, hence true.
void TfrmEditPayDoc::currencyChosen()
{
    currencyChanged(true);
}

void TfrmEditPayDoc::aFinanceExecute()
{
    ShowFinance(this, 0, QDateTime::currentDateTime());
}

// Runs once, from the first setid, because the connection is not known in the constructor.
// Starting values are set here, and loadPayment may overwrite them afterwards.
void TfrmEditPayDoc::openLists()
{
    for (TdnClientDataSet *list : {cdsPayType, cdsCurrency, cdsCashDesks, cdsEntAcc, cdsPayMPersons, cdsChargeType})
        list->setConnection(&Connection());
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{edKAgent, edDoc, edContr})
        search->SetRemoteServer(&Connection());
    // Setting the lookups fires their change signals; the guard keeps them from marking the form
    // changed or opening the rate card. The old value comes back on return, even when opening a
    // list throws.
    const QScopedValueRollback loading(m_loading, true);
    // The pay type names are asked for in the interface language, so the parameter must be set
    // before the list is opened.
    cdsPayType->params().createParam(TFieldType::String, QStringLiteral("shortname")).setValue(InterfaceLanguageCode());
    cdsPayType->open();
    // No currency is chosen yet, so false leaves the combo empty and the next line sets the base
    // currency. That assignment is made outside the signal blocker and can pull in the rate.
    reopenCurrencies(false);
    lcbCurrency->SetKeyValue(Profile().BaseCurrID);
    cdsCashDesks->open();
    cdsEntAcc->open();
    cdsPayMPersons->open();
    // No person is preselected. takeCurrentUsersPerson or loadPayment fills this in later if there
    // is one.
    lcbPayMPerson->SetKeyValue(0);
    cdsChargeType->open();
    // Cash is the starting value, and it also replaces a stored value of zero or less.
    int payType = ptCash;
    ReadFromRegInt(SettingsKey, QStringLiteral("PayType"), payType, RegRoot::HKCU);
    lcbPayType->SetKeyValue(payType > 0 ? payType : ptCash);
    if (LastChargeType > 0)
        lcbChargeType->SetKeyValue(LastChargeType);
    showPayTypePage();
}

// Rebuilds the combo for the current direction, so it has to run again whenever the direction
// changes.
void TfrmEditPayDoc::fillDocKinds()
{
    // Clearing and refilling would otherwise fire docKindChanged halfway and empty the chosen
    // document. The caller has to bring the rest up to date with showDocKind.
    const QSignalBlocker quiet(cbDocType);
    cbDocType->clear();
    for (const DocKindItem &item : isIncoming() ? std::span<const DocKindItem>(IncomingDocKinds)
                                                 : std::span<const DocKindItem>(OutgoingDocKinds))
        cbDocType->addItem(docKindName(item.kind), item.kind);
    // Each direction keeps its own position, since the tables differ in length. A position outside
    // the table falls back to the first entry: 4 is valid for the five incoming kinds, but among
    // the four outgoing ones it gives 0.
    int stored = -1;
    ReadFromRegInt(SettingsKey, isIncoming() ? QStringLiteral("DocIn") : QStringLiteral("DocOut"), stored, RegRoot::HKCU);
    cbDocType->setCurrentIndex(stored >= 0 && stored < cbDocType->count() ? stored : 0);
}

// ---- the base's operations -----------------------------------------------------------

void TfrmEditPayDoc::SetParentName(const QString &name)
{
    // Set first, because lang() reads it for the captions. The kinds are filled before
    // showDocKind, which reads the current one.
    ParentName = name;
    fillDocKinds();
    showDocKind();
    SetCaptions();
}

void TfrmEditPayDoc::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    // An invalid date leaves the edit as it is. The time part of a valid date is not taken over.
    if (date.isValid()) {
        edOnDate->setDate(date.date());
        // Before the lists are open this returns at once, and openLists later asks for the rates
        // of the date already in the edit.
        dateLeft();
    }
}

void TfrmEditPayDoc::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // The opener may not have set a direction yet; the table lookup below would then use a wrong
    // index.
    if (isPayDocDirection(GrpID)) {
        static const char *const NewKeys[] = {"NewPayDocCharge", "NewPayDocOut", "", "NewPayDocIn"};
        static const char *const PropKeys[] = {"PayDocChargeProps", "PayDocOutProps", "", "PayDocInProps"};
        // The tables are indexed by GrpID + 2: -2 gives 0, -1 gives 1 and 1 gives 3, so the empty
        // entry at 2 stands for direction 0. A copy takes the titles of a new payment, because it
        // will be stored as one.
        setWindowTitle(lang((ID == 0 || CopyMode) ? NewKeys[GrpID + 2] : PropKeys[GrpID + 2]));
    }
    const QString base = Profile().BaseCurrShortName;
    lDocNum->setText(lang("DocNum") + u':');
    lOnDate->setText(lang("OnDate") + u':');
    btnTime->setToolTip(text("fmWaybill", "EditTime"));
    lPayType->setText(lang("PayType") + u':');
    aFinance->setText(text("fmFinance", "Finance"));
    // Read after setText, since a QAction without a tool tip of its own derives one from its text.
    btnFinance->setToolTip(aFinance->toolTip());
    lCashDesk->setText(lang("CashDesk") + u':');
    btnCashDesks->setToolTip(lang("CashDesksRef"));
    lAccount->setText(lang("Account") + u':');
    lChargeType->setText(lang(isIncoming() ? "ChargeTypeIn" : "ChargeTypeOut") + u':');
    btnChargeType->setToolTip(lang("ChargeTypesRef"));
    chbChecked->setText(lang("CheckDoc"));
    lKAgent->setText(lang(isIncoming() ? "Sender" : "Receiver") + u':');
    lKASaldo->setText(lang("KASaldo") + u':');
    btnKABalance->setToolTip(text("fmWaybill", "KABallance"));
    aKABalance->setText(text("fmWaybill", "KABallance"));
    lPayMPerson->setText(lang("MPerson") + u':');
    btnPayMPerson->setToolTip(lang("PersonsRef"));
    lTotal->setText(lang("Total") + u':');
    lCurrency->setText(lang("Curr") + u':');
    lRate->setText(lang("Rate") + u':');
    lSummIn->setText(lang("SummIn") + u' ' + base + u':');
    chbNDS->setText(lang("NDS") + u' ' + QLocale().toString(Profile().NDS) + QStringLiteral("%:"));
    chbDoc->setText(lang("WBDoc"));
    btnWBDocs->setToolTip(text("fmWaybill", "DocReestr"));
    aWBDocs->setText(text("fmWaybill", "DocReestr"));
    lDocDate->setText(lang("DocDate") + u':');
    lDocSumm->setText(lang("DocSumm") + u':');
    lDocPaid->setText(lang("DocPaid") + u':');
    lDocSaldo->setText(lang("DocSaldo") + u':');
    lReason->setText(lang("Reason") + u':');
    lNotes->setText(lang("Notes") + u':');
    edKAgent->SetCaptions();
    edDoc->SetCaptions();
    edContr->SetCaptions();
    // The names are replaced in place, which keeps the chosen position and does not fire
    // docKindChanged.
    for (int i = 0; i < cbDocType->count(); ++i)
        cbDocType->setItemText(i, docKindName(cbDocType->itemData(i).toInt()));
}

// Entry point for a new payment (id 0), an existing one, or the source of a copy. GrpID and the
// connection must be set before the call.
void TfrmEditPayDoc::setid(int id)
{
    if (!isPayDocDirection(GrpID)) {
        ShowMessageDlg(QStringLiteral("parameters error."), mdkError, mdbOk);
        return;
    }
    // Covers the whole filling, so signals from the controls neither mark the form changed nor ask
    // for a rate.
    const QScopedValueRollback loading(m_loading, true);
    // The lists are read through the connection the opener gave.
    if (!cdsPayType->isActive())
        openLists();
    // For a copy, id names the payment to read from. ID stays untouched, so the source payment is
    // not taken for the record being edited.
    if (!CopyMode)
        ID = id;
    const ProfileDocSettings &settings = Profile().docSettings(payDocSettingsType(GrpID));
    // The profile's default for this kind of payment; loadPayment overrides it with the stored
    // state.
    chbChecked->setChecked(settings.Checked);
    edDocNum->clear();
    if (id == 0 && settings.AutoNum)
        reserveNumber();
    if (id != 0)
        loadPayment(id);
    else
        takeCurrentUsersPerson();
    // Apply is offered just for payments opened with id 0, as it goes on to a fresh one through
    // ClearInputs.
    m_applyAllowed = id == 0;
    // Must follow the loading, because ownership is judged by the person now shown in
    // lcbPayMPerson.
    applyRights(id);
    SetCaptions();
    recalcAmounts();
    RecalcBallance();
    // Filling the date edit raised this flag, as m_loading does not hold it back. Left set, the
    // next exit from the edit would fetch the rates again for nothing.
    m_dateChanged = false;
    Modified = false;
    // Needed explicitly, because markModified skipped its own update while m_loading was set.
    ActionListUpdate();
}

// Takes the number from the server right away and remembers it in m_reservedNum. From then on it
// is either used up in afterSave or returned by giveNumberBack.
void TfrmEditPayDoc::reserveNumber()
{
    const int kind = payDocNumKind(GrpID);
    m_reservedNum = GetDocNum(Connection(), kind, 1);
    edDocNum->setText(numberText(Profile().docSettings(payDocSettingsType(GrpID)), m_reservedNum));
}

void TfrmEditPayDoc::giveNumberBack()
{
    if (m_reservedNum <= 0)
        return;
    GiveBackDocNum(Connection(), payDocNumKind(GrpID), QString(), m_reservedNum);
    // Cleared after the call has succeeded, so a second close cannot return the same number twice,
    // while a failed call keeps it reserved.
    m_reservedNum = 0;
}

// Fills the controls from the stored row. The order matters in several places, because setting one
// control can change others through its signals.
void TfrmEditPayDoc::loadPayment(int id)
{
    const auto row = OpenProvider(Connection(), QStringLiteral("pPayDoc_Get"), {{QStringLiteral("paydocid"), id}});
    if (!row->isEmpty()) {
        const QDateTime at = row->fieldByName(u"ondate")->asDateTime();
        edOnDate->setDate(at.date());
        edTime->setTime(at.time());
        // The list depends on the date and time, so both edits are filled first. With the wrong
        // date the lookup would offer the rates of another day.
        reopenCurrencies(false);
        lcbCurrency->SetKeyValue(row->fieldByName(u"currid")->asInteger());
        // Comes after the currency, since choosing a currency takes the listed rate. The payment
        // has to keep the rate it was stored with.
        m_rate = row->fieldByName(u"onvalue")->asFloat();
        edRate->setValue(m_rate);
        edDocNum->setText(row->fieldByName(u"docnum")->asString());
        {
            // Without this guard partnerChanged would look up a contract for the partner and put
            // it into edContr, although the stored links are read later in loadLinks.
            const QScopedValueRollback quiet(m_partnerQuiet, true);
            edKAgent->SetID(row->fieldByName(u"kaid")->asInteger());
        }
        edTotal->setValue(row->fieldByName(u"total")->asFloat());
        lcbPayType->SetKeyValue(row->fieldByName(u"ptypeid")->asInteger());
        lcbChargeType->SetKeyValue(row->fieldByName(u"ctypeid")->asInteger());
        chbChecked->setChecked(row->fieldByName(u"checked")->asInteger() == 1);
        chbNDS->setChecked(row->fieldByName(u"withnds")->asInteger() == 1);
        memNotes->setPlainText(row->fieldByName(u"notes")->asString());
        edReason->setText(row->fieldByName(u"reason")->asString());
        // A payment without a person leaves the combo as it was.
        if (!row->fieldByName(u"mpersonid")->isNull())
            lcbPayMPerson->SetKeyValue(row->fieldByName(u"mpersonid")->asInteger());
        lcbAccount->SetKeyValue(row->fieldByName(u"accid")->asInteger());
        lcbCashDesks->SetKeyValue(row->fieldByName(u"cashid")->asInteger());
        // partnerChanged was held back above, so both filters are set by hand. They also let
        // partnerChanged see later whether the partner really differs.
        edContr->SetFilterKAID(edKAgent->GetID());
        edDoc->SetFilterKAID(edKAgent->GetID());
    }
    loadLinks(id);
}

// Restores the tie to a document or a contract, reading the first row of each list.
void TfrmEditPayDoc::loadLinks(int id)
{
    const auto documents =
        OpenProvider(Connection(), QStringLiteral("pPayDoc_GetWBList"), {{QStringLiteral("paydocid"), id}});
    // The partner of a payment tied to documents is fixed by them. In a copy he stays free to
    // change.
    if (!CopyMode)
        edKAgent->setEnabled(documents->isEmpty());
    if (!documents->isEmpty()) {
        chbDoc->setChecked(true);
        // The kind goes first: changing it runs docKindChanged, which empties both search edits
        // and would wipe an id set earlier.
        selectDocKind(documents->fieldByName(u"wtype")->asInteger());
        edDoc->SetID(documents->fieldByName(u"wbillid")->asInteger());
    }
    // A copy has no id yet, so it carries no contract.
    const auto contract =
        OpenProvider(Connection(), QStringLiteral("pDocsRel_PD_Contr_Get"), {{QStringLiteral("paydocid"), ID}});
    if (contract->isEmpty()) {
        edContr->SetID(0);
        return;
    }
    chbDoc->setChecked(true);
    // If a document was found too, the contract is what remains, because the change of kind clears
    // edDoc.
    selectDocKind(contractKind());
    edContr->SetID(contract->fieldByName(u"docid")->asInteger());
}

// If the current user is not in the list of persons, the choice stays as it is.
void TfrmEditPayDoc::takeCurrentUsersPerson()
{
    if (cdsPayMPersons->locate(QStringLiteral("userid"), {Profile().UserID}))
        lcbPayMPerson->SetKeyValue(cdsPayMPersons->fieldByName(u"kaid")->asInteger());
}

// Reads the person already shown, so it belongs after loadPayment or takeCurrentUsersPerson.
void TfrmEditPayDoc::applyRights(int id)
{
    const int user = Profile().UserID;
    // Reset first, so that nothing from an earlier setid remains when the conditions below do not
    // apply.
    NotOwner = false;
    // User 0 is exempt: he may choose the person freely and is not compared with the stored one.
    if (user != 0) {
        lcbPayMPerson->setEnabled(false);
        btnPayMPerson->setEnabled(false);
        // A user who is one of the persons may change only what passed through him.
        if (id != 0 && cdsPayMPersons->locate(QStringLiteral("userid"), {user}))
            NotOwner = cdsPayMPersons->fieldByName(u"kaid")->asInteger() != lcbPayMPerson->KeyValue();
    }
    // Without the right to post, the box is cleared and locked, and its tool tip tells why. This
    // overrides both the profile's default and the loaded state.
    if (!GetUserAccessByClass(ParentName, arPost)) {
        chbChecked->setChecked(false);
        chbChecked->setEnabled(false);
        chbChecked->setToolTip(GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    }
}

// Binds the dialog to one document for its whole life and locks whatever could change that. WType
// must already hold the document's kind.
void TfrmEditPayDoc::SetWBillID(int wbillId)
{
    // Set before the box is ticked, because docBoxClicked reads it and would otherwise enable the
    // document controls.
    m_boundDocument = wbillId;
    RefreshCode = BoundPaymentSaved;
    chbDoc->setChecked(true);
    chbDoc->setEnabled(false);
    // Before the id is set, as a change of kind clears edDoc. The partner then follows from the
    // document through documentChosen.
    selectDocKind(WType);
    cbDocType->setEnabled(false);
    edDoc->SetID(wbillId);
    edDoc->setEnabled(false);
    edKAgent->setEnabled(false);
    aWBDocs->setEnabled(false);
    btnWBDocs->setEnabled(false);
}

void TfrmEditPayDoc::PayDocument(int docKind, int wbillId, double sum, const QString &reason)
{
    // SetWBillID reads WType to select the kind, so it has to be set first.
    WType = docKind;
    edTotal->setValue(sum);
    SetWBillID(wbillId);
    edReason->setText(reason);
}

// The one place that joins the two edits. The currency list, the money check and the stored record
// use it, so they agree on the moment of the payment.
QDateTime TfrmEditPayDoc::DocDateTime() const
{
    return QDateTime(edOnDate->date(), edTime->time());
}

// ---- documents and contracts -------------------------------------------------------

int TfrmEditPayDoc::docKind() const
{
    // An empty combo gives 0, which is not in either table of kinds.
    return cbDocType->currentData().toInt();
}

// A kind missing from the current direction leaves the choice alone. Choosing the kind already
// shown does nothing, so the search edits keep their ids; a real change runs docKindChanged and
// empties them.
void TfrmEditPayDoc::selectDocKind(int kind)
{
    const int index = cbDocType->findData(kind);
    if (index >= 0 && index != cbDocType->currentIndex())
        cbDocType->setCurrentIndex(index);
}

bool TfrmEditPayDoc::payingContract() const
{
    return isContractKind(docKind());
}

// Returns the id from whichever page the kind puts in front; the other edit may still hold one of
// its own.
int TfrmEditPayDoc::chosenDocument() const
{
    return payingContract() ? edContr->GetID() : edDoc->GetID();
}

void TfrmEditPayDoc::showDocKind()
{
    const int kind = docKind();
    edDoc->setWType(kind);
    // Kind 8 is an incoming contract, and -8 is the other contract kind and takes ctOut. For other
    // kinds the contract edit keeps its last type.
    if (isContractKind(kind))
        edContr->setContractType(kind == 8 ? ctIn : ctOut);
    // The cast gives both branches a common type, since the two edits are unrelated pointer types
    // to the conditional operator.
    pcDoc->setCurrentWidget(isContractKind(kind) ? static_cast<QWidget *>(edContr) : edDoc);
}

void TfrmEditPayDoc::docKindChanged()
{
    showDocKind();
    // An id chosen under the old kind says nothing about the new one, so both edits start empty.
    edDoc->SetID(0);
    edContr->SetID(0);
    recalcBalance();
    ActionListUpdate();
}

// Reacts to a partner chosen by the user. Changes made by the dialog itself run under
// m_partnerQuiet and return here, so their callers do the needed follow-up themselves.
void TfrmEditPayDoc::partnerChanged()
{
    if (m_partnerQuiet)
        return;
    RecalcBallance();
    const int partner = edKAgent->GetID();
    // The filter remembers the partner whose documents are on offer. Going from partner 12 to 15
    // moves it to 15 and drops the document and contract of 12; setting 15 again changes nothing.
    if (partner != edDoc->FilterKAID()) {
        edDoc->SetFilterKAID(partner);
        edDoc->SetID(0);
        edContr->SetID(0);
    }
    // While the user is working in the contract edit, his choice is not replaced by the partner's
    // contract.
    if (!edContr->hasFocus()) {
        const int contract = TfrmBaseWBDocDlgWithPayment::PartnerContract(*edKAgent, contractKind());
        // Setting the contract fires contractChosen, which would otherwise write the contract's
        // partner back into edKAgent.
        const QScopedValueRollback quiet(m_partnerQuiet, true);
        edContr->SetID(contract);
    }
    edContr->SetFilterKAID(partner);
    markModified();
}

void TfrmEditPayDoc::documentChosen()
{
    const int partner = edDoc->values().kaid;
    // A document brings its partner along. A document without one, or with the partner already
    // shown, leaves edKAgent alone.
    if (partner > 0 && partner != edKAgent->GetID()) {
        // Unguarded, partnerChanged would see a partner that differs from the filter and clear the
        // document just chosen. What it would have done for the contract filter and the balance is
        // done here by hand.
        const QScopedValueRollback quiet(m_partnerQuiet, true);
        edKAgent->SetID(partner);
        edContr->SetFilterKAID(partner);
        RecalcBallance();
    }
    recalcBalance();
    ActionListUpdate();
}

void TfrmEditPayDoc::contractChosen()
{
    const TvtContract::Values &contract = edContr->Contract().values();
    if (edContr->GetID() > 0) {
        // The m_partnerQuiet check stops a circle: when partnerChanged itself picked the contract,
        // the partner is already right.
        if (contract.kaid > 0 && contract.kaid != edKAgent->GetID() && !m_partnerQuiet) {
            const QScopedValueRollback quiet(m_partnerQuiet, true);
            edKAgent->SetID(contract.kaid);
            edDoc->SetFilterKAID(contract.kaid);
            RecalcBallance();
        }
        // The payment takes the contract's currency, because recalcBalance subtracts the typed
        // amount from contract figures without converting it.
        if (contract.currid > 0)
            lcbCurrency->SetKeyValue(contract.currid);
    }
    // The currency stays locked while a contract is chosen and is released when the contract is
    // cleared.
    lcbCurrency->setEnabled(edContr->GetID() <= 0);
    recalcBalance();
    ActionListUpdate();
}

void TfrmEditPayDoc::docBoxClicked()
{
    const bool on = chbDoc->isChecked();
    const bool bound = m_boundDocument > 0;
    // A bound document keeps these controls locked even though the box is ticked.
    for (QWidget *control : std::initializer_list<QWidget *>{cbDocType, edDoc, edContr, btnWBDocs})
        control->setEnabled(on && !bound);
    // Just greyed out, not cleared, so the figures of a chosen document stay readable.
    for (QLabel *label : {lDocDate, stDocDate, lDocSumm, stDocSumm, lDocPaid, stDocPaid, lDocSaldo, stDocSaldo})
        label->setEnabled(on);
    aWBDocs->setEnabled(on && !bound);
    recalcBalance();
    markModified();
}

// ---- amounts, currency and rate ------------------------------------------------------

double TfrmEditPayDoc::typedAmount() const
{
    // Empty or unreadable text counts as 0, so the figures can be worked out while the user is
    // still typing.
    return numberIn(*edTotal).value_or(0);
}

double TfrmEditPayDoc::rate() const
{
    return m_rate;
}

// Runs after a change of amount, rate or VAT box and ends in recalcBalance, so the document's
// remaining sum follows too.
void TfrmEditPayDoc::recalcAmounts()
{
    const PaymentFigures figures = paymentFigures(typedAmount(), rate(), chbNDS->isChecked(), Profile().NDS);
    const QString base = Profile().BaseCurrShortName;
    stSummIn->setText(money(figures.inBaseCurrency) + u' ' + base);
    stNDS->setText(chbNDS->isChecked() ? money(figures.vat) + u' ' + base : QString());
    recalcBalance();
}

// Shows what the chosen document or contract will still lack after this payment, and keeps that
// figure in m_remaining for CheckInput.
void TfrmEditPayDoc::recalcBalance()
{
    const bool contract = payingContract();
    double total = 0;
    double paidBefore = 0;
    double payment = 0;
    QString currency = Profile().BaseCurrShortName;
    bool chosen = false;
    if (contract) {
        const TvtContract::Values &values = edContr->Contract().values();
        chosen = edContr->GetID() > 0;
        total = values.summ.toDouble();
        paidBefore = values.paidsumm.toDouble();
        // Taken as typed, since a contract is counted in its own currency, which contractChosen
        // has put into the currency combo.
        payment = typedAmount();
        currency = values.currname;
        stDocDate->setText(chosen ? QLocale().toString(values.ondate.date(), QLocale::ShortFormat) : QString());
    } else {
        const TvtDocSearchEdit::Values &values = edDoc->values();
        chosen = edDoc->GetID() > 0;
        total = values.summall;
        paidBefore = values.summpay;
        // Documents are counted in the base currency, so the amount is converted first. VAT is
        // passed as off because just inBaseCurrency is read.
        payment = paymentFigures(typedAmount(), rate(), false, 0).inBaseCurrency;
        stDocDate->setText(chosen ? QLocale().toString(values.ondate.date(), QLocale::ShortFormat) : QString());
    }
    const PaidBalance balance = balanceAfter(total, paidBefore, payment);
    // With nothing chosen this is 0, so CheckInput has no overpayment to ask about.
    m_remaining = chosen ? balance.remaining : 0;
    for (QLabel *figure : {stDocSumm, stDocPaid, stDocSaldo})
        figure->clear();
    if (chosen) {
        stDocSumm->setText(money(total) + u' ' + currency);
        stDocPaid->setText(money(balance.paid) + u' ' + currency);
        stDocSaldo->setText(money(balance.remaining) + u' ' + currency);
    }
    // Black stands for nothing left or no document wanted, red for paying too much and dark red
    // for a sum still open: -50 is red, 50 is dark red.
    const Qt::GlobalColor colour =
        !chbDoc->isChecked() || m_remaining == 0 ? Qt::black : (m_remaining < 0 ? Qt::red : Qt::darkRed);
    setColor(*stDocSaldo, colour);
}

void TfrmEditPayDoc::reopenCurrencies(bool keepRuleDetached)
{
    // Read before the list is closed, because the choice has to survive the reload.
    const int current = lcbCurrency->KeyValue();
    // Change signals of the combo are held back, so the rate is not updated here. Callers that
    // want the new rate call currencyChanged afterwards.
    const QSignalBlocker quiet(lcbCurrency);
    cdsCurrency->close();
    cdsCurrency->params().clear();
    cdsCurrency->params().createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(DocDateTime());
    cdsCurrency->open();
    // With true, an empty choice becomes the base currency; with false it stays empty. A currency
    // already chosen, say id 3, is set again in both cases.
    if (keepRuleDetached || current > 0)
        lcbCurrency->SetKeyValue(current > 0 ? current : Profile().BaseCurrID);
}

// Takes the listed rate of the chosen currency and, if askRate is true, may open the currency card
// when that rate is not of the payment date.
void TfrmEditPayDoc::currencyChanged(bool askRate)
{
    const int currency = lcbCurrency->KeyValue();
    const bool isBase = currency == Profile().BaseCurrID;
    // A rate typed by hand outlives a change of currency until Enter in the date edit resets the
    // flag.
    if (!m_rateTyped) {
        const QVariant listed = cdsCurrency->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("onvalue"));
        // A currency without a listed rate gives 0 and an empty edit. CheckInput refuses such a
        // payment, so it cannot be stored at a made-up rate.
        m_rate = listed.isNull() ? 0 : listed.toDouble();
        const QSignalBlocker quiet(edRate);
        if (listed.isNull())
            edRate->clear();
        else
            edRate->setValue(m_rate);
    }
    // The rate of the base currency is not open to typing.
    edRate->setEnabled(!isBase);
    recalcAmounts();
    markModified();
    // The card must not pop up while the form is being filled or is still hidden, nor for the base
    // currency, nor if the profile does not ask for this check.
    if (!askRate || m_loading || !isVisible() || !Profile().CheckCurrency || isBase
        || lcbCurrency->currentText().isEmpty())
        return;
    const QDate rateDate =
        cdsCurrency->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("ondate")).toDateTime().date();
    // The list can hold a rate from another day: Monday's rate for a payment on Wednesday opens
    // the card. So does a currency with no rate, whose date is invalid and equals no real date.
    if (rateDate != edOnDate->date())
        SetRate();
}

// The currency card on the rate of the payment date: that very rate is
// changed when it exists, else one is added.
void TfrmEditPayDoc::SetRate()
{
    const int currency = lcbCurrency->KeyValue();
    const QDate rateDate =
        cdsCurrency->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("ondate")).toDateTime().date();
    const int rateId = cdsCurrency->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("rateid")).toInt();
    // Passing 0 asks for a new rate instead of a change to an old one. If the card is cancelled,
    // list and rate stay as they were.
    if (!EditCurrencyRate(Connection(), DocDateTime(), currency, rateDate == edOnDate->date() ? rateId : 0))
        return;
    reopenCurrencies(true);
    // With false, as asking again straight after the card could open it in a loop.
    currencyChanged(false);
}

void TfrmEditPayDoc::rateTyped()
{
    // Emptied or unreadable text counts as 1, whereas a currency missing from the list gives 0.
    m_rate = numberIn(*edRate).value_or(1);
    // From here on currencyChanged and dateLeft leave the rate alone.
    m_rateTyped = true;
    recalcAmounts();
    markModified();
}

// Leaving the date edit takes the rates of the new date; a rate typed by hand stays.
void TfrmEditPayDoc::dateLeft()
{
    // Leaving the edit without a new date costs no query. Before openLists there is no currency
    // list to reload, and the flag stays set.
    if (!m_dateChanged || !cdsCurrency->isActive())
        return;
    m_dateChanged = false;
    reopenCurrencies(true);
    // The partner's balance is asked for by date, so it follows the new date even when the rate
    // stays.
    RecalcBallance();
    if (!m_rateTyped)
        currencyChanged(false);
}

void TfrmEditPayDoc::showPayTypePage()
{
    // Pay types other than cashless, including none, show the cash desk.
    pcPayType->setCurrentIndex(lcbPayType->KeyValue() == ptCashless ? 1 : 0);
}

// ---- partner balance ---------------------------------------------------------------

void TfrmEditPayDoc::RecalcBallance()
{
    // Shows the partner's balance on the payment date; without a partner the field stays empty.
    const int partner = edKAgent->GetID();
    stKASaldo->clear();
    if (partner <= 0)
        return;
    // A user who may not see balances gets the "not available" text, and the server is not asked
    // at all.
    if (!Profile().ShowBalance) {
        stKASaldo->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("NA")));
        return;
    }
    const BusyCursor busy;
    // Asks for the last millisecond of the day, so the balance covers the whole payment date
    // whatever time is typed in the dialog.
    const auto saldo = OpenProvider(Connection(), QStringLiteral("pKA_GetSaldo"),
                                    {{QStringLiteral("kaid"), partner},
                                     {QStringLiteral("ondate"), QDateTime(edOnDate->date(), QTime(23, 59, 59, 999))}});
    // An answer without rows counts as a balance of 0.
    const double balance = saldo->isEmpty() ? 0 : saldo->field(0)->asFloat();
    stKASaldo->setText(money(balance));
    setColor(*stKASaldo, balance < 0 ? Qt::red : Qt::black);
}

// The action can be triggered apart from the label, so the right to see balances is checked here
// as well.
void TfrmEditPayDoc::aKABalanceExecute()
{
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    if (edKAgent->GetID() <= 0)
        return;
    // The pointer owns the dialog and frees it after RunModal returns. Connection, parent name and
    // date go in before setid, which is the call that loads data in this dialog too.
    const std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
    turnover->setConnection(&Connection());
    turnover->SetParentName(QStringLiteral("fmKAgent"));
    turnover->SetOnDate(DocDateTime());
    turnover->setid(edKAgent->GetID());
    RunModal(*turnover);
}

// ---- references ----------------------------------------------------------------------

void TfrmEditPayDoc::aPayMPersonsExecute()
{
    // A button names its combo; for the shortcut the focused control counts. The note is cleared
    // at once, so a later Ctrl+Insert does not reuse the last button's target.
    QWidget *target = m_refTarget ? m_refTarget : focusWidget();
    m_refTarget = nullptr;
    // The focus may sit on an inner part of a search edit or combo, so a descendant counts as the
    // control itself.
    const auto holds = [target](QWidget *control) {
        return target && (target == control || control->isAncestorOf(target));
    };
    if (holds(edContr))
        edContr->ClickRef();
    else if (holds(lcbPayMPerson))
        ShowModalRef(this, pkPerson, 8, QStringLiteral("TfmKAgent"), OnDate, lcbPayMPerson->KeyValue(), 0);
    else if (holds(lcbPayType) && IsInBuild(FinancesListClass()))
        ShowFinance(this, 1, QDateTime::currentDateTime());
    else if (holds(lcbChargeType))
        ShowModalRef(this, pkChargeType, 15, QStringLiteral("TfmChargeType"), OnDate, lcbChargeType->KeyValue(), 0);
    else if (holds(lcbCashDesks))
        ShowModalRef(this, pkCashDesk, 19, QStringLiteral("TfmCashDesks"), OnDate, lcbCashDesks->KeyValue(), 0);
    else if (holds(edKAgent))
        edKAgent->ClickRef();
    else if (holds(edDoc))
        aWBDocsExecute();
}

void TfrmEditPayDoc::aWBDocsExecute()
{
    ShowModalRef(this, pkDocument, 20, QStringLiteral("TfmWBReestr"), DocDateTime(), edDoc->GetID(), 0);
}

// Receives the choice made in a reference list. The code is the same pk constant that was handed
// to ShowModalRef when the list was opened.
void TfrmEditPayDoc::WMRefresh(int id, int refreshCode)
{
    switch (refreshCode) {
    case pkPartner:
        edKAgent->SetID(id);
        break;
    case pkPerson:
        // The chosen entry may have been added just now, so the list is refreshed before its key
        // is set.
        DSRefresh(cdsPayMPersons, QStringLiteral("kaid"), id);
        lcbPayMPerson->SetKeyValue(id);
        break;
    case pkChargeType:
        DSRefresh(cdsChargeType, QStringLiteral("ctypeid"), id);
        lcbChargeType->SetKeyValue(id);
        break;
    case pkCashDesk:
        DSRefresh(cdsCashDesks, QStringLiteral("cashid"), id);
        lcbCashDesks->SetKeyValue(id);
        break;
    case pkDocument:
        edDoc->SetID(id);
        break;
    case pkFinance: {
        // One number carries both a pay type and an id, which FinancePick takes apart. The id then
        // goes to the cash desk for ptCash and to the account otherwise.
        const FinancePick pick = FinancePick::of(id);
        lcbPayType->SetKeyValue(pick.payType);
        (pick.payType == ptCash ? lcbCashDesks : lcbAccount)->SetKeyValue(pick.id);
        break;
    }
    default:
        break;
    }
    ActionListUpdate();
}

// ---- state of the actions --------------------------------------------------------------

void TfrmEditPayDoc::markModified()
{
    // Filling the controls from code is no change by the user, and setid refreshes the actions
    // itself at the end.
    if (m_loading)
        return;
    Modified = true;
    ActionListUpdate();
}

// Collects the state of the controls and lets isConfirmable decide, so the rule for a complete
// payment stays in one place for OK and Apply.
void TfrmEditPayDoc::ActionListUpdate()
{
    PayDocInput input;
    input.direction = GrpID;
    input.number = edDocNum->text();
    input.partnerId = edKAgent->GetID();
    // The shown text is tested, not the key, because a key may be set that has no entry in the
    // list.
    input.hasPayType = !lcbPayType->currentText().isEmpty();
    input.payType = lcbPayType->KeyValue();
    input.hasCurrency = !lcbCurrency->currentText().isEmpty();
    input.amount = typedAmount();
    input.accountId = lcbAccount->KeyValue();
    input.byDocument = chbDoc->isChecked();
    input.documentId = chosenDocument();
    const bool confirmable = isConfirmable(input);
    aOK->setEnabled(confirmable);
    btnOK->setEnabled(confirmable);
    // Apply asks for more than OK: an actual change, and a payment that was opened as new.
    const bool appliable = confirmable && Modified && m_applyAllowed;
    aApply->setEnabled(appliable);
    btnApply->setEnabled(appliable);
}

// ---- saving -----------------------------------------------------------------------

bool TfrmEditPayDoc::checkMoney()
{
    // Money is checked just when it leaves and the payment is confirmed; incoming payments and
    // unconfirmed ones pass.
    if (!chbChecked->isChecked() || isIncoming())
        return true;
    // The stored preference is applied before the question and the answer kept after it. The
    // answer sets how the check is made and does not cancel saving; CheckMoneyDlg decides that.
    MoneyCheckPreference::apply();
    const int answer = ShowMessageDlg(lang("CheckMoneyMode"), mdkConfirmation, mdbYes | mdbNo,
                                      QStringLiteral("CheckMoneyMode"), true);
    MoneyCheckPreference::keepAnswer(answer == mrYes);
    return CheckMoneyDlg(Connection(), lcbPayType->KeyValue() == ptCashless, lcbAccount->KeyValue(), typedAmount(),
                         lcbCurrency->KeyValue(), lcbCashDesks->KeyValue(), DocDateTime());
}

bool TfrmEditPayDoc::CheckInput()
{
    // Written as a negation so that a rate that is not a number is refused along with 0 and
    // negative ones.
    if (!(m_rate > 0)) {
        ShowMessageDlg(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PayNoRate"))
                           .arg(QLocale().toString(edOnDate->date(), QLocale::ShortFormat)),
                       mdkError, mdbOk);
        return false;
    }
    if (!checkMoney())
        return false;
    // A negative remainder means that the payment exceeds what the document lacks. It is a
    // question and not a ban, and it is skipped while the box is off, because m_remaining is
    // worked out regardless of the box.
    if (chbDoc->isChecked() && m_remaining < 0
        && ShowMessageDlg(lang("WrongDocSaldo"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return false;
    // The last question, about a currency other than the base one; the base currency passes
    // without it.
    return lcbCurrency->KeyValue() == Profile().BaseCurrID
           || ShowMessageDlg(lang("AnotherCurrWarning"), mdkConfirmation, mdbYes | mdbNo,
                             QStringLiteral("DifferentCurrWarning"), true)
                  == mrYes;
}

// Turns the controls into the values of one record. The rate comes from m_rate, not from the
// edit's text, so an emptied edit still sends the number the figures were worked out with.
ProviderParams TfrmEditPayDoc::RecordParams(int id) const
{
    // Just the side that fits the pay type is sent, the other as empty. A desk chosen before
    // switching to cashless is therefore not stored.
    const bool cash = lcbPayType->KeyValue() == ptCash;
    const bool cashless = lcbPayType->KeyValue() == ptCashless;
    return {{QStringLiteral("paydocid"), id},
            {QStringLiteral("ondate"), DocDateTime()},
            {QStringLiteral("docnum"), edDocNum->text()},
            {QStringLiteral("kaid"), idOrNull(edKAgent->GetID())},
            {QStringLiteral("ptypeid"), lcbPayType->KeyValue()},
            {QStringLiteral("ctypeid"), idOrNull(lcbChargeType->KeyValue())},
            {QStringLiteral("currid"), lcbCurrency->KeyValue()},
            {QStringLiteral("onvalue"), m_rate},
            {QStringLiteral("total"), RoundToDigits(-2, typedAmount())},
            {QStringLiteral("doctype"), GrpID},
            {QStringLiteral("mpersonid"), lcbPayMPerson->currentText().isEmpty() ? QVariant()
                                                                                : idOrNull(lcbPayMPerson->KeyValue())},
            {QStringLiteral("cashid"), cash ? idOrNull(lcbCashDesks->KeyValue()) : QVariant()},
            {QStringLiteral("accid"), cashless ? idOrNull(lcbAccount->KeyValue()) : QVariant()},
            {QStringLiteral("checked"), chbChecked->isChecked() ? 1 : 0},
            {QStringLiteral("withnds"), chbNDS->isChecked() ? 1 : 0},
            {QStringLiteral("notes"), memNotes->toPlainText()},
            {QStringLiteral("reason"), edReason->text()}};
}

// The payment goes first, because the link rows refer to its id.
void TfrmEditPayDoc::WriteRecord(int id, bool isNew)
{
    TBaseDlg::WriteRecord(id, isNew);
    // Old links are removed on each save, so saving twice does not double them and unticking the
    // box really unties the payment.
    ExecuteProvider(Connection(), QStringLiteral("pWaybillPay_DelByPD"), {{QStringLiteral("paydocid"), id}});
    if (!chbDoc->isChecked())
        return;
    if (payingContract())
        ExecuteProvider(Connection(), QStringLiteral("pWaybillPay_Contr_Ins"),
                        {{QStringLiteral("paydocid"), id}, {QStringLiteral("docid"), edContr->GetID()}});
    else
        ExecuteProvider(Connection(), QStringLiteral("pWaybillPay_Ins"),
                        {{QStringLiteral("paydocid"), id}, {QStringLiteral("wbillid"), edDoc->GetID()}});
}

// Runs once the payment is committed: the number is used, the figures follow.
void TfrmEditPayDoc::afterSave()
{
    // Cleared so that closing the dialog does not hand back a number that a stored payment now
    // carries.
    m_reservedNum = 0;
    // A contract's totals are recomputed on their own call, and before the lists below are told to
    // refresh.
    if (chbDoc->isChecked() && payingContract() && edContr->GetID() > 0)
        DoRecalcContract(Connection(), edContr->GetID());
    // The payments list is told here when the dialog was opened for a document.
    if (m_boundDocument > 0)
        RefreshFun(QStringLiteral("TfmPayDoc"), 0);
    RefreshFun(QStringLiteral("TfmFinance"), 0);
    RefreshFun(QStringLiteral("TfmOrders"), 16);
    RefreshFun(QStringLiteral("TfmOrders"), -16);
    RefreshFun(QStringLiteral("TfmWaybill"), 0);
    RefreshFun(QStringLiteral("TfmWaybillOut"), 0);
    // Charges, and payments without a partner, leave the partner balances alone.
    if (!isCharge() && edKAgent->GetID() > 0)
        DoRecalcKASaldo(Connection(), edKAgent->GetID(), lang("RecalcBallance"), true, DocDateTime());
}

// After Apply on a new payment: the next one, numbered afresh.
void TfrmEditPayDoc::ClearInputs()
{
    // Emptying the controls is not a change by the user, so the fresh form must not count as
    // modified.
    const QScopedValueRollback loading(m_loading, true);
    // A copy keeps its amount, so several like payments can be entered in a row.
    if (!CopyMode)
        edTotal->setValue(0);
    const ProfileDocSettings &settings = Profile().docSettings(payDocSettingsType(GrpID));
    edDocNum->clear();
    // The previous number was used up by the save, so a new one is reserved. Without automatic
    // numbering the field stays empty for typing.
    if (settings.AutoNum)
        reserveNumber();
    // A dialog bound to a document stays with it for the next payment; otherwise the next payment
    // starts without a partner.
    if (m_boundDocument > 0) {
        edDoc->SetID(m_boundDocument);
    } else {
        edKAgent->SetID(0);
    }
    recalcAmounts();
    RecalcBallance();
    (isCharge() ? static_cast<QWidget *>(lcbChargeType) : edDocNum)->setFocus();
}

bool TfrmEditPayDoc::FormCloseQuery(int &modalResult)
{
    // Accepting leaves the decision to the base class. Other ways of closing return the reserved
    // number.
    if (modalResult == mrOk || modalResult == mrYes)
        return TBaseDlg::FormCloseQuery(modalResult);
    try {
        giveNumberBack();
    } catch (const std::exception &e) {
        // A number that could not be returned is reported but does not keep the dialog open.
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
    return true;
}

void TfrmEditPayDoc::saveSettings() const
{
    edKAgent->SaveToRegistry(SearchSettingsKey);
    WriteToRegInt(SettingsKey, QStringLiteral("PayType"), lcbPayType->KeyValue(), RegRoot::HKCU);
    // Must match fillDocKinds: the same value name for each direction, and the position instead of
    // the kind.
    WriteToRegInt(SettingsKey, isIncoming() ? QStringLiteral("DocIn") : QStringLiteral("DocOut"),
                  cbDocType->currentIndex(), RegRoot::HKCU);
    // An empty choice does not erase the item remembered for the next dialog.
    if (lcbChargeType->KeyValue() > 0)
        LastChargeType = lcbChargeType->KeyValue();
}

void TfrmEditPayDoc::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // A new payment takes the listed rate once the opener has finished setting it up. A stored one
    // keeps its own rate, and a typed one stays too.
    if (ID == 0 && !m_rateTyped) {
        const QScopedValueRollback loading(m_loading, true);
        currencyChanged(false);
    }
    // Called by hand, because a box that stays unticked sends no signal and the document controls
    // would remain enabled.
    docBoxClicked();
    // docBoxClicked marks the form as changed, but showing it is no change by the user.
    Modified = false;
    ActionListUpdate();
}

// Enter in the date edit takes the rates of the new date, even over a typed rate.
bool TfrmEditPayDoc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edOnDate && event->type() == QEvent::KeyPress && IsPlainEnter(*static_cast<QKeyEvent *>(event))) {
        // Cleared so that the editingFinished signal of the same Enter does not reload the rates a
        // second time.
        m_dateChanged = false;
        m_rateTyped = false;
        reopenCurrencies(true);
        // With true, Enter may open the rate card if the new date has no rate of its own, unlike
        // simply leaving the edit.
        currencyChanged(true);
        RecalcBallance();
        if (NextCtrlOnEnter()) {
            focusNextChild();
            // Swallows the key after moving the focus, so Enter does not go on to the date edit or
            // the dialog. Without NextCtrlOnEnter the base class handles it.
            return true;
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}
