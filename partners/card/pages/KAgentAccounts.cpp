/*
 * Edits a partner's bank accounts in one in-memory table that the list grid, the editor controls
 * and the tree entries share. Load fills the table from the database, the control handlers write
 * the user's choices into its current row, and apart from a trial deletion no account is written
 * until Save goes through the rows. Check has to pass before that, and Saved swaps local ids for
 * stored ones once the transaction is committed. The sign of accid tells the two kinds of row
 * apart: negative for one not inserted yet, positive for a stored one.
 */
#include "partners/card/pages/KAgentAccounts.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "partners/dialogs/EditorParts.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"
#include "refbooks/MoneyBookRules.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

constexpr int AccountsEntryTag = -3;
// Used for both the accnum field and the editor's maximum length, so the editor can't take more
// than the row holds.
constexpr int AccNumLength = 128;
// A new account's local id is -100 or below.
constexpr int LocalIdGap = 100;
constexpr int AccountTypePickerView = 10;
constexpr int BankPickerView = 11;

} // namespace

// The base class is built first, so gbEdit exists by the time the labels and inputs below are
// created as its children.
KAgentAccounts::KAgentAccounts(KAgentCardHost &card)
    : KAgentRowsUnit(card, AccountsEntryTag, QStringLiteral("accid")), lAccount(named(new QLabel(gbEdit), "lAccount")),
      edAccount(named(new QLineEdit(gbEdit), "edAccount")), lAccountType(named(new QLabel(gbEdit), "lAccountType")),
      btnAccountRef(named(new QToolButton(gbEdit), "btnAccountRef")), lBank(named(new QLabel(gbEdit), "lBank")),
      btnBankRef(named(new QToolButton(gbEdit), "btnBankRef")), lBankName(named(new QLabel(gbEdit), "lBankName")),
      txtBankName(named(new QLabel(gbEdit), "txtBankName")), lOrderNum(named(new QLabel(gbEdit), "lOrderNum")),
      edOrderNum(named(new QLineEdit(gbEdit), "edOrderNum")),
      cdsBanks(NewListDataSet(this, "cdsBanks", QStringLiteral("pBanks_List"))),
      cdsAccountType(NewListDataSet(this, "cdsAccountType", QStringLiteral("pAccountType_List"))),
      m_types(new TDataSource(this)), m_banks(new TDataSource(this))
{
    listPage->setObjectName(QStringLiteral("PageAccounts"));
    editPage->setObjectName(QStringLiteral("PageEditAccount"));
    gbList->setObjectName(QStringLiteral("gbAccounts"));
    gbEdit->setObjectName(QStringLiteral("gbAccountEdit"));
    grid->setObjectName(QStringLiteral("grdAccounts"));
    btnLevelUp->setObjectName(QStringLiteral("btnAccLevelUp"));
    aNew->setObjectName(QStringLiteral("aNewAccount"));
    aProps->setObjectName(QStringLiteral("aPropAccount"));
    aDel->setObjectName(QStringLiteral("aDelAccount"));
    aDel->setShortcut(QKeySequence(Qt::Key_Delete));

    table->addField(QStringLiteral("accid"), TFieldType::Integer);
    table->addField(QStringLiteral("accnum"), TFieldType::String, AccNumLength);
    table->addField(QStringLiteral("kaid"), TFieldType::Integer);
    table->addField(QStringLiteral("typeid"), TFieldType::Integer);
    table->addField(QStringLiteral("bankid"), TFieldType::Integer);
    table->addField(QStringLiteral("mfo"), TFieldType::String, 64);
    table->addField(QStringLiteral("bankname"), TFieldType::String, 255);
    table->addField(QStringLiteral("typename"), TFieldType::String, 255);
    table->addField(QStringLiteral("deleted"), TFieldType::Integer);
    table->addField(QStringLiteral("def"), TFieldType::Integer);
    table->createDataSet();
    // A deleted stored account stays in the table behind this filter, because Save still needs its
    // accid. Loops over recordCount() therefore skip it unless the filter is switched off.
    table->setFilter([](const TDataSet &rows) { return rows.fieldByName(u"deleted")->asInteger() != 1; });
    table->setFiltered(true);
    grid->setDataSet(table.get());
    grid->setKeyFieldName(QStringLiteral("accid"));
    grid->setColumns({{.name = QStringLiteral("colAccountType"), .fieldName = QStringLiteral("typename"), .width = 140},
                      {.name = QStringLiteral("colAccNum"), .fieldName = QStringLiteral("accnum"), .width = 200},
                      {.name = QStringLiteral("colMFO"), .fieldName = QStringLiteral("mfo"), .width = 100}});
    m_types->setDataSet(cdsAccountType);
    m_banks->setDataSet(cdsBanks);
    lcbAccountType = NewLookupCombo(gbEdit, "lcbAccountType", QStringLiteral("typeid"), QStringLiteral("name"), m_types);
    lcbBank = NewLookupCombo(gbEdit, "lcbBank", QStringLiteral("bankid"), QStringLiteral("mfo"), m_banks);
    fillWidthWith(QStringLiteral("colAccNum"));
    // Comes last because it lays out the two lookup combos, which exist only from the lines above.
    buildEditControls();
}

void KAgentAccounts::buildEditControls()
{
    edAccount->setMaxLength(AccNumLength);
    edOrderNum->setMaxLength(2);
    // Together with the two-character limit this keeps the order number between 0 and 99.
    edOrderNum->setValidator(new QIntValidator(0, 99, edOrderNum));
    btnAccountRef->setIcon(ProgramIcon(piAccountTypes));
    btnBankRef->setIcon(ProgramIcon(piBanks));
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(lAccount, edAccount);
    form->addRow(lAccountType, WithPickButton(lcbAccountType, btnAccountRef));
    form->addRow(lBank, WithPickButton(lcbBank, btnBankRef));
    form->addRow(lBankName, txtBankName);
    form->addRow(lOrderNum, edOrderNum);
    lAccount->setBuddy(edAccount);
    lAccountType->setBuddy(lcbAccountType);
    lBank->setBuddy(lcbBank);
    lOrderNum->setBuddy(edOrderNum);
    editLayout()->addLayout(form);
    setEntryEditor(edAccount, QStringLiteral("accnum"));
    moveToTreeOnCtrl(lcbBank, false, true);

    aBankRef = new QAction(editPage);
    aBankRef->setObjectName(QStringLiteral("aBankRef"));
    aBankRef->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // The key works only while the focus is inside the editor page, so the list page and the rest
    // of the card don't react to it.
    aBankRef->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editPage->addAction(aBankRef);
    connect(aBankRef, &QAction::triggered, this, &KAgentAccounts::aBankRefExecute);
    connect(btnAccountRef, &QToolButton::clicked, this, &KAgentAccounts::pickAccountType);
    connect(btnBankRef, &QToolButton::clicked, this, &KAgentAccounts::pickBank);
    connect(lcbAccountType, &TdnDBLookupCombo::OnChange, this, &KAgentAccounts::typeChosen);
    connect(lcbBank, &TdnDBLookupCombo::OnChange, this, &KAgentAccounts::bankChosen);
    // textEdited is raised by typing and not by setText, so showRow can fill the field without
    // writing the value back. An emptied field is stored as 0.
    connect(edOrderNum, &QLineEdit::textEdited, this,
            [this](const QString &text) { writeFields({{QStringLiteral("def"), text.toInt()}}); });
}

void KAgentAccounts::SetCaptions()
{
    KAgentRowsUnit::SetCaptions();
    const QString section = card().LangSection();
    const auto text = [&section](const QString &key) { return GetLangText(section, key); };
    // The caption of the bank code depends on the country's account rules; without country rules
    // the general one is used. The grid column and the combo's label share it, since both show the
    // mfo field.
    const QString bankCode = text(bankCodeKey(CountryRules() ? CountryRules()->GetAccRules() : arcGeneral));
    gbList->setTitle(framedCaption(text(QStringLiteral("AgentAccounts"))));
    grid->setToolTip(text(QStringLiteral("AccList")));
    grid->setColumnCaption(QStringLiteral("colAccountType"), text(QStringLiteral("AccountType")));
    grid->setColumnCaption(QStringLiteral("colAccNum"), text(QStringLiteral("Account")));
    grid->setColumnCaption(QStringLiteral("colMFO"), bankCode);
    lAccount->setText(text(QStringLiteral("Account")) + u':');
    lAccountType->setText(text(QStringLiteral("AccountType")) + u':');
    lBank->setText(bankCode + u':');
    lBankName->setText(text(QStringLiteral("AccountBank")) + u':');
    lOrderNum->setText(text(QStringLiteral("AccountOrder")) + u':');
    btnAccountRef->setToolTip(text(QStringLiteral("AccountRef")));
    btnBankRef->setToolTip(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("BankRef")));
}

void KAgentAccounts::openLists()
{
    // The bank list stands for both lists, as they are opened together below. Later loads reuse
    // the rows, and PickAnswered refreshes a list when a pick window has answered.
    if (cdsBanks->isActive())
        return;
    for (TdnClientDataSet *list : {cdsBanks, cdsAccountType}) {
        list->setConnection(&card().Connection());
        list->open();
    }
}

void KAgentAccounts::Load(const KAgentCardLoad &load)
{
    // While m_showing is set, typeChosen takes a change of its combo for display and not for the
    // user's choice. The rollback restores the earlier value even when a read throws.
    const QScopedValueRollback<bool> quiet(m_showing, true);
    openLists();
    removeAllRows();
    if (load.id != 0) {
        const auto accounts =
            OpenProvider(card().Connection(), QStringLiteral("pAgentAccount_Get"), {{QStringLiteral("kaid"), load.id}});
        for (accounts->first(); !accounts->eof(); accounts->next()) {
            // A copy's accounts are the new partner's, never the source's.
            const int accid = load.isCopy ? nextLocalId() : accounts->fieldByName(u"accid")->asInteger();
            // The id was worked out before this append, so the scan in nextLocalId doesn't meet a
            // half-filled row. A copy of three accounts gets -100, -200 and -300.
            table->append();
            for (const QString &field : {QStringLiteral("accnum"), QStringLiteral("kaid"), QStringLiteral("typeid"),
                                         QStringLiteral("bankid"), QStringLiteral("mfo"), QStringLiteral("bankname"),
                                         QStringLiteral("typename"), QStringLiteral("def")})
                table->fieldByName(field)->setValue(accounts->fieldByName(field)->value());
            table->fieldByName(u"accid")->setAsInteger(accid);
            table->fieldByName(u"deleted")->setAsInteger(0);
            table->post();
        }
        table->first();
    }
    rebuildEntries();
    // A copy stores the accounts it was made with, touched or not.
    setChanged(load.isCopy && !table->isEmpty());
}

// Goes below the largest absolute id in the visible rows, so a new id can't equal one already
// there. With the stored ids 5 and 12 the first new row gets -112 and the next one -212; an empty
// table gives -100.
int KAgentAccounts::nextLocalId() const
{
    int largest = 0;
    const int accid = table->fieldByName(u"accid")->index();
    for (int row = 0; row < table->recordCount(); ++row)
        largest = std::max(largest, std::abs(table->valueAt(row, accid).toInt()));
    return -largest - LocalIdGap;
}

QString KAgentAccounts::entryText() const
{
    return table->fieldByName(u"accnum")->asString();
}

void KAgentAccounts::showRow()
{
    const QScopedValueRollback<bool> quiet(m_showing, true);
    edAccount->setText(table->fieldByName(u"accnum")->asString());
    lcbAccountType->SetKeyValue(table->fieldByName(u"typeid")->asInteger());
    lcbBank->SetKeyValue(table->fieldByName(u"bankid")->asInteger());
    // Set after the bank combo, whose change handler writes this label too: the name kept in the
    // row has the last word.
    txtBankName->setText(table->fieldByName(u"bankname")->asString());
    edOrderNum->setText(table->fieldByName(u"def")->asString());
    gbEdit->setTitle(framedCaption(entryText()));
}

bool KAgentAccounts::CheckAccounts() const
{
    // Save writes nothing when nothing was changed, so an incomplete account that was read from
    // the database doesn't block saving the rest of the card.
    if (!isChanged())
        return true;
    const int accnum = table->fieldByName(u"accnum")->index();
    const int typeId = table->fieldByName(u"typeid")->index();
    const int bankid = table->fieldByName(u"bankid")->index();
    // The rows marked deleted are filtered out.
    for (int row = 0; row < table->recordCount(); ++row) {
        // A number made of blanks counts as missing, and a type or bank that was not chosen reads
        // as 0.
        if (table->valueAt(row, accnum).toString().trimmed().isEmpty() || table->valueAt(row, typeId).toInt() <= 0
            || table->valueAt(row, bankid).toInt() <= 0)
            return false;
    }
    return true;
}

QString KAgentAccounts::Check() const
{
    return CheckAccounts() ? QString() : QStringLiteral("ErrorAccounts");
}

void KAgentAccounts::addRow()
{
    // A changed table must be complete before it gets another row, so unfinished accounts don't
    // pile up. The new row is itself incomplete until number, type and bank are filled in.
    if (!CheckAccounts()) {
        ShowMessageDlg(GetLangText(card().LangSection(), QStringLiteral("ErrorAccounts")), mdkError, mdbOk);
        return;
    }
    {
        const QScopedValueRollback<bool> quiet(m_showing, true);
        const int accid = nextLocalId();
        table->append();
        table->fieldByName(u"accid")->setAsInteger(accid);
        // This is 0 for a partner not stored yet. That does no harm, because saveRow takes the
        // partner's id from the save and not from the row.
        table->fieldByName(u"kaid")->setAsInteger(card().ID());
        table->fieldByName(u"deleted")->setAsInteger(0);
        table->fieldByName(u"def")->setAsInteger(0);
        table->post();
    }
    addEntryOfRow();
    showRow();
    edAccount->setFocus();
    markChanged();
}

bool KAgentAccounts::mayDelete(int accid)
{
    TdnSocketConnection &connection = card().Connection();
    try {
        TrStart(connection);
        ExecuteProvider(connection, QStringLiteral("pAgentAccount_DelByID"), {{QStringLiteral("accid"), accid}});
    } catch (const std::exception &e) {
        // Rolled back before the message box opens, so the transaction isn't held while the user
        // reads it. The database's own text goes below the program's message.
        TrRollback(connection);
        ShowMessageDlg(GetLangText(QStringLiteral("frmOptions"), QStringLiteral("AccInUse")) + u'\n'
                           + QString::fromUtf8(e.what()),
                       mdkError, mdbOk);
        return false;
    }
    // A successful trial is undone as well. The real deletion is left to saveRow, so closing the
    // card without saving keeps the account.
    TrRollback(connection);
    return true;
}

void KAgentAccounts::deleteRow()
{
    // Read first: once the row is hidden or removed, the table's current row is another one, and
    // dropEntryOf needs the old key.
    const int accid = rowKey();
    if (accid >= 0) {
        if (!mayDelete(accid))
            return;
        table->edit();
        table->fieldByName(u"deleted")->setAsInteger(1);
        table->post();
    } else {
        // The database has never seen this row, so there is nothing to try or to remember for the
        // save.
        table->deleteRecord();
    }
    dropEntryOf(accid);
    markChanged();
}

void KAgentAccounts::typeChosen()
{
    const int typeId = lcbAccountType->KeyValue();
    const QString name = cdsAccountType->lookup(QStringLiteral("typeid"), {typeId}, QStringLiteral("name")).toString();
    // Stops here while a row is being shown, or when there is no row to write to. Otherwise
    // filling the combo would count as an edit.
    if (m_showing || table->isEmpty())
        return;
    gbEdit->setTitle(framedCaption(name));
    // The name is stored beside the id because the grid's type column reads it straight from the
    // row.
    writeFields({{QStringLiteral("typeid"), typeId}, {QStringLiteral("typename"), name}});
}

void KAgentAccounts::bankChosen()
{
    const int bankid = lcbBank->KeyValue();
    const auto value = [this, bankid](const char *field) {
        return cdsBanks->lookup(QStringLiteral("bankid"), {bankid}, QLatin1StringView(field)).toString();
    };
    // With no bank chosen the label is emptied. The row's bankname is then taken from the label,
    // so the two agree.
    txtBankName->setText(bankid > 0 ? value("name") : QString());
    writeFields({{QStringLiteral("bankid"), bankid},
                 {QStringLiteral("mfo"), value("mfo")},
                 {QStringLiteral("bankname"), txtBankName->text()}});
}

bool KAgentAccounts::PickAnswered(int id, int frameKind)
{
    if (frameKind == fkBanks) {
        // The list is refreshed before the combo is set, since the bank may have been created in
        // the pick window and be absent from the rows read earlier.
        DSRefresh(cdsBanks, QStringLiteral("bankid"), id);
        lcbBank->SetKeyValue(id);
        return true;
    }
    if (frameKind == fkAccountTypes) {
        DSRefresh(cdsAccountType, QStringLiteral("typeid"), id);
        lcbAccountType->SetKeyValue(id);
        return true;
    }
    return false;
}

void KAgentAccounts::pickAccountType()
{
    const int start = lcbAccountType->KeyValue() > 0 ? lcbAccountType->KeyValue() : -1;
    lcbAccountType->setFocus();
    // Caught here because an exception must not travel out of a slot into Qt's event loop.
    try {
        ShowModalRef(card().PickCaller(), fkAccountTypes, AccountTypePickerView, QStringLiteral("TfmAccountType"),
                     card().WorkingDate(), start, 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void KAgentAccounts::pickBank()
{
    // The window starts at the current row of the bank list, unlike pickAccountType, which starts
    // at the combo's own value.
    const int start = cdsBanks->isEmpty() ? 0 : cdsBanks->fieldByName(u"bankid")->asInteger();
    lcbBank->setFocus();
    try {
        ShowModalRef(card().PickCaller(), fkBanks, BankPickerView, QStringLiteral("TfmBank"), card().WorkingDate(),
                     start, 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void KAgentAccounts::aBankRefExecute()
{
    // The focus decides which picker opens; with the focus in another input of the page the key
    // does nothing.
    if (lcbAccountType->hasFocus())
        pickAccountType();
    else if (lcbBank->hasFocus())
        pickBank();
}

void KAgentAccounts::saveRow(TdnSocketConnection &connection, int kaid)
{
    const int accid = table->fieldByName(u"accid")->asInteger();
    if (table->fieldByName(u"deleted")->asInteger() == 1) {
        if (accid > 0)
            ExecuteProvider(connection, QStringLiteral("pAgentAccount_DelByID"), {{QStringLiteral("accid"), accid}});
        return;
    }
    // A new row draws its real id here, on the connection that also inserts it. If row -112 draws
    // 57, the insert uses 57 and the table keeps -112 for now.
    const int storedId = accid < 0 ? GetMaxID(connection, QStringLiteral("agentaccount"), QStringLiteral("accid")) : accid;
    ExecuteProvider(connection, accid < 0 ? QStringLiteral("pAgentAccount_Ins") : QStringLiteral("pAgentAccount_Upd"),
                    {{QStringLiteral("accid"), storedId},
                     {QStringLiteral("kaid"), kaid},
                     {QStringLiteral("bankid"), table->fieldByName(u"bankid")->asInteger()},
                     {QStringLiteral("typeid"), table->fieldByName(u"typeid")->asInteger()},
                     {QStringLiteral("accnum"), table->fieldByName(u"accnum")->asString()},
                     {QStringLiteral("def"), table->fieldByName(u"def")->asInteger()}});
    // Only noted down: were the table changed at once, a rollback would leave it with ids that
    // don't exist in the database.
    if (accid < 0)
        m_storedIds.append({accid, storedId});
}

void KAgentAccounts::Save(const KAgentCardSave &save)
{
    // Emptied before the early return, so pairs left by a save that was rolled back can't be
    // applied after a later one.
    m_storedIds.clear();
    m_savedNewPartner = save.isNew;
    if (!isChanged())
        return;
    // Every row in table order, those marked deleted too.
    table->setFiltered(false);
    // The filter has to come back on both ways out, or accounts the user deleted would reappear in
    // the grid after a failed save.
    try {
        for (int row = 0; row < table->recordCount(); ++row) {
            // saveRow reads its values through the table's fields; the reader points those reads
            // at this row.
            const TDataSet::RowReader reader(*table, row);
            saveRow(card().Connection(), save.id);
        }
    } catch (...) {
        table->setFiltered(true);
        throw;
    }
    table->setFiltered(true);
}

// Kept open on a partner that was stored before, the card counts what it
// wrote as stored: a later save updates the new rows and forgets the deleted.
// A new partner's rows stay new for the next partner made from them.
void KAgentAccounts::Saved(int id)
{
    Q_UNUSED(id);
    if (m_savedNewPartner || !isChanged())
        return;
    const QScopedValueRollback<bool> quiet(m_showing, true);
    for (const auto &[localId, storedId] : std::as_const(m_storedIds)) {
        if (table->locate(QStringLiteral("accid"), {localId})) {
            table->edit();
            table->fieldByName(u"accid")->setAsInteger(storedId);
            table->post();
        }
        // The tree entry is found by its old tag and given the new one, so that entry and row go
        // on sharing a key.
        if (QTreeWidgetItem *entry = entryOf(localId))
            entry->setData(0, KAgentCardHost::TagRole, storedId);
    }
    m_storedIds.clear();
    table->setFiltered(false);
    // The search starts afresh after each deletion, as the rows move up, and ends when no marked
    // row is left. The filter must be off for the marked rows to be found.
    while (table->locate(QStringLiteral("deleted"), {1}))
        table->deleteRecord();
    table->setFiltered(true);
}

void KAgentAccounts::Clear()
{
    const QScopedValueRollback<bool> quiet(m_showing, true);
    removeAllRows();
    // With the mark gone, the next save writes no accounts until the user edits one.
    setChanged(false);
}
