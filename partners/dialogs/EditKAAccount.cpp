/*
 * Edits one bank account of a partner as a modal form over two lookup lists, account types and
 * banks. setid opens the lists, fills the inputs from the stored record when there is one, and
 * resets the modified state. From then on user edits run through DataModified, which sets Modified
 * and lets ActionListUpdate decide whether OK and Apply are available. cdsBanks is shared by the
 * bank combo, the bank name label and the picker button, so its contents and its current row both
 * matter. RecordParams turns the inputs into the parameters of a save.
 */
#include "partners/dialogs/EditKAAccount.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "partners/dialogs/EditorParts.h"
#include "platform/data/TDataSource.h"
#include "refbooks/MoneyBookRules.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <stdexcept>

namespace {

constexpr int BankPickerViewType = 11;

} // namespace

TfrmEditKAAccount::TfrmEditKAAccount(QWidget *parent)
    : TBaseDlg(parent), imgKAgent(named(new QLabel(panMain), "imgKAgent")), lKAName(named(new QLabel(panMain), "lKAName")),
      edAccount(named(new QLineEdit(panMain), "edAccount")), btnBankRef(named(new QToolButton(panMain), "btnBankRef")),
      txtBankName(named(new QLabel(panMain), "txtBankName")),
      cdsAccType(NewListDataSet(this, "cdsAccType", QStringLiteral("pAccountType_List"))),
      cdsBanks(NewListDataSet(this, "cdsBanks", QStringLiteral("pBanks_List"))), m_types(new TDataSource(this)),
      m_banks(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditKAAccount"));
    AsksToSaveChanges = true;
    KeyTable = QStringLiteral("agentaccount");
    KeyField = QStringLiteral("accid");
    InsertProvider = QStringLiteral("pAgentAccount_Ins");
    UpdateProvider = QStringLiteral("pAgentAccount_Upd");
    RefreshCode = 2;
    FormStorage.Active = true;
    m_types->setDataSet(cdsAccType);
    m_banks->setDataSet(cdsBanks);
    lcbAccType = NewLookupCombo(panMain, "lcbAccType", QStringLiteral("typeid"), QStringLiteral("name"), m_types);
    lcbBank = NewLookupCombo(panMain, "lcbBank", QStringLiteral("bankid"), QStringLiteral("mfo"), m_banks);
    edAccount->setMaxLength(64);
    btnBankRef->setIcon(ProgramIcon(piBanks));

    QFormLayout *form = NewPartnerForm(panMain, imgKAgent, lKAName);
    lAccount = AddLabeledRow(form, QStringLiteral("lAccount"), edAccount);
    lType = AddLabeledRow(form, QStringLiteral("lType"), lcbAccType);
    lBank = AddLabeledRow(form, QStringLiteral("lBank"), WithPickButton(lcbBank, btnBankRef));
    lBank->setBuddy(lcbBank);
    lBankName = AddLabeledRow(form, QStringLiteral("lBankName"), txtBankName);

    // textEdited fires for typing only, not for setText or clear, so filling or emptying the field
    // in code does not mark the form modified.
    connect(edAccount, &QLineEdit::textEdited, this, &TfrmEditKAAccount::DataModified);
    connect(lcbAccType, &TdnDBLookupCombo::OnChange, this, &TfrmEditKAAccount::DataModified);
    // The bank has its own slot because the name label must follow the key; bankChange ends in
    // DataModified like the other inputs.
    connect(lcbBank, &TdnDBLookupCombo::OnChange, this, &TfrmEditKAAccount::bankChange);
    connect(btnBankRef, &QToolButton::clicked, this, &TfrmEditKAAccount::btnBankRefClick);
    ActionListUpdate();
    resize(420, 230);
}

TfrmEditKAAccount::~TfrmEditKAAccount() = default;

void TfrmEditKAAccount::openLists()
{
    // The connection doubles as the "already opened" mark, so a repeated setid neither reopens the
    // lists nor resets the chosen bank and type.
    if (cdsBanks->connection())
        return;
    for (TdnClientDataSet *list : {cdsAccType, cdsBanks}) {
        list->setConnection(&Connection());
        list->open();
    }
    // No bank is chosen, but the bank picker starts on the default bank; the
    // default type is preselected.
    lcbBank->SetKeyValue(0);
    // Moves only the list's current row, which btnBankRefClick reads later; the combo's key is
    // what OK checks.
    cdsBanks->locate(QStringLiteral("def"), {1});
    // Without a default type the lookup result converts to 0, which ActionListUpdate treats as no
    // type chosen.
    lcbAccType->SetKeyValue(cdsAccType->lookup(QStringLiteral("def"), {1}, QStringLiteral("typeid")).toInt());
}

void TfrmEditKAAccount::setid(int id)
{
    openLists();
    // Copy mode drops the given id: setid(15) then leaves ID at 0, reads no record and titles the
    // form as an addition.
    ID = CopyMode ? 0 : id;
    if (ID != 0) {
        const auto account =
            OpenProvider(Connection(), QStringLiteral("pAgentAccount_GetEx"), {{QStringLiteral("accid"), ID}});
        if (account->isEmpty())
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        edAccount->setText(account->fieldByName(u"accnum")->asString());
        lcbAccType->SetKeyValue(account->fieldByName(u"typeid")->asInteger());
        lcbBank->SetKeyValue(account->fieldByName(u"bankid")->asInteger());
    }
    SetCaptions();
    // Must follow the fills above, since a combo's OnChange ends in DataModified and would leave a
    // freshly loaded record marked as changed.
    Modified = false;
    ActionListUpdate();
}

void TfrmEditKAAccount::SetCaptions()
{
    TBaseDlg::SetCaptions();
    lAccount->setText(GetLangText(ParentName, QStringLiteral("Account")) + u':');
    lBankName->setText(GetLangText(ParentName, QStringLiteral("AccountBank")) + u':');
    lType->setText(GetLangText(ParentName, QStringLiteral("AccountType")) + u':');
    // The caption of the bank code depends on the country's account rules; arcGeneral stands in
    // when no rules are set.
    const int rules = CountryRules() ? CountryRules()->GetAccRules() : arcGeneral;
    lBank->setText(GetLangText(ParentName, bankCodeKey(rules)) + u':');
    btnBankRef->setToolTip(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("BankRef")));
    setWindowTitle(GetLangText(ParentName, ID != 0 ? QStringLiteral("AccountEdit") : QStringLiteral("AccountAdd")));
}

void TfrmEditKAAccount::WMRefresh(int id, int refreshCode)
{
    if (refreshCode != fkBanks)
        return;
    // The list is refreshed before the key is set, so that a bank just added in the picker can be
    // found by the combo and by the name lookup in bankChange.
    DSRefresh(cdsBanks, QStringLiteral("bankid"), id);
    lcbBank->SetKeyValue(id);
}

void TfrmEditKAAccount::bankChange()
{
    const QVariant name = cdsBanks->lookup(QStringLiteral("bankid"), {lcbBank->KeyValue()}, QStringLiteral("name"));
    txtBankName->setText(lcbBank->KeyValue() > 0 && !name.isNull() ? u' ' + name.toString() : QString());
    DataModified();
}

void TfrmEditKAAccount::btnBankRefClick()
{
    lcbBank->setFocus();
    // The start bank comes from the list's current row, not the combo's key, so the default bank
    // can be offered while none is chosen. An empty list gives 0.
    const QVariant current = cdsBanks->isEmpty() ? QVariant() : cdsBanks->fieldByName(u"bankid")->value();
    // Exceptions are shown here because Qt does not support letting them escape from a slot into
    // its event loop.
    try {
        ShowModalRef(this, fkBanks, BankPickerViewType, QStringLiteral("TfmBank"), OnDate, current.toInt(), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

ProviderParams TfrmEditKAAccount::RecordParams(int id) const
{
    return {{QStringLiteral("accid"), id},
            {QStringLiteral("bankid"), lcbBank->KeyValue()},
            {QStringLiteral("kaid"), KAID},
            {QStringLiteral("typeid"), lcbAccType->KeyValue()},
            {QStringLiteral("accnum"), edAccount->text()}};
}

void TfrmEditKAAccount::ClearInputs()
{
    // The bank and type keys stay, so typing the next number is enough to meet the conditions for
    // OK again.
    edAccount->clear();
    edAccount->setFocus();
}

bool TfrmEditKAAccount::FormCloseQuery(int &modalResult)
{
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    // Runs whether or not the form may close, since a form that stays open needs buttons that
    // match its state after the base class's query.
    ActionListUpdate();
    return closes;
}

void TfrmEditKAAccount::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

void TfrmEditKAAccount::ActionListUpdate()
{
    // Spaces alone do not count as an account number, and a key of 0 means nothing is chosen. For
    // example, "123" with bank 7 and type 0 keeps OK disabled.
    aOK->setEnabled(!edAccount->text().trimmed().isEmpty() && lcbBank->KeyValue() > 0 && lcbAccType->KeyValue() > 0
                    && Modified);
    // With the same valid, modified input, ID 0 enables both buttons, while ID 15 enables OK only.
    aApply->setEnabled(aOK->isEnabled() && Modified && ID == 0);
}
