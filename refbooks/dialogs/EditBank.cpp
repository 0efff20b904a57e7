/*
 * Edits a bank together with its contact persons, which stay in the in-memory set mdContact while
 * the card is open. setid fills the set and rebuildTree mirrors it as tree nodes; choosing a node
 * leads through nodeSelected to a page, and typing on a person's page goes straight back into the
 * set. One number ties set, tree and save together: a personid above 0 counts as stored, a
 * negative one as new. WriteRecord sends the bank and then the persons, and recordSaved swaps the
 * negative ids for the real ones after the commit.
 */
#include "refbooks/dialogs/EditBank.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/TMemoryDataSet.h"
#include "refbooks/MoneyBookRules.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Holds the number that identifies a tree item: -1 for the bank, -2 for the persons list,
// otherwise a personid. New persons count down from -3, so the ranges do not meet.
constexpr int NodeIdRole = Qt::UserRole;

int accRules()
{
    const TCountryRules *rules = CountryRules();
    return rules ? rules->GetAccRules() : arcGeneral;
}

QString personText(const TDataSet &persons, const char *field)
{
    return persons.fieldByName(QString::fromLatin1(field))->asString();
}

} // namespace

// The edits can be made in the initializer list because newEdit needs only panMain and watch,
// which belong to the base and are ready by then.
TfrmEditBank::TfrmEditBank(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("banks"),
                     .keyColumn = QStringLiteral("bankid"),
                     .keyParam = QStringLiteral("bankid"),
                     .getProvider = QStringLiteral("pBanks_Get"),
                     .insertProvider = QStringLiteral("pBanks_Ins"),
                     .updateProvider = QStringLiteral("pBanks_Upd"),
                     .writesDeleted = false,
                     .nameLength = 128,
                     .setDefProvider = QStringLiteral("pBanks_SetDef")},
                    true, parent),
      edMFO(newEdit(panMain, "edMFO", bankCodeLength(accRules()))),
      edAddress(newEdit(panMain, "edAddress", 255)),
      edWWW(newEdit(panMain, "edWWW", 64)),
      edCorAcc(newEdit(panMain, "edCorAcc", 64)),
      tvMain(new QTreeWidget(this)),
      pcMain(new QStackedWidget(this)),
      mdContact(new TMemoryDataSet(this)),
      grdContacts(new TdnDBGrid),
      aCIns(new QAction(this)),
      aCUpd(new QAction(this)),
      aCDel(new QAction(this))
{
    setObjectName(QStringLiteral("frmEditBank"));
    lMFO = addRow(QStringLiteral("lMFO"), bankCodeKey(accRules()), edMFO);
    addRow(QStringLiteral("lAddress"), QStringLiteral("Address"), edAddress);
    addRow(QStringLiteral("lWWW"), QStringLiteral("WWW"), edWWW);
    addRow(QStringLiteral("lCorAcc"), QStringLiteral("CorAcc"), edCorAcc);
    addDefaultRow();

    mdContact->setObjectName(QStringLiteral("mdContact"));
    mdContact->addField(QStringLiteral("name"), TFieldType::String, 128);
    mdContact->addField(QStringLiteral("job"), TFieldType::String, 128);
    mdContact->addField(QStringLiteral("phone"), TFieldType::String, 64);
    mdContact->addField(QStringLiteral("email"), TFieldType::String, 64);
    mdContact->addField(QStringLiteral("notes"), TFieldType::String, 255);
    mdContact->addField(QStringLiteral("personid"), TFieldType::Integer);
    mdContact->createDataSet();

    // The order matters: the contacts page derives its button names from the action names set
    // here, and rebuildTree shows panMain, which layOutPages first has to put into the stack.
    setUpPersonActions();
    layOutPages();
    // The ids of the new persons are taken over once the save is committed.
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmEditBank::recordSaved);
    rebuildTree();
    resize(560, 300);
}

// The actions are added to the dialog itself, so their shortcuts work from whichever page has the
// focus. Qt treats Return and the keypad's Enter as separate keys, hence the two shortcuts for one
// action.
void TfrmEditBank::setUpPersonActions()
{
    aCIns->setObjectName(QStringLiteral("aCIns"));
    aCIns->setShortcut(QKeySequence(Qt::Key_Insert));
    aCUpd->setObjectName(QStringLiteral("aCUpd"));
    aCUpd->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aCDel->setObjectName(QStringLiteral("aCDel"));
    aCDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *action : {aCIns, aCUpd, aCDel}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(aCIns, &QAction::triggered, this, &TfrmEditBank::addPerson);
    connect(aCUpd, &QAction::triggered, this, [this] { SelectNode(selectedPerson()); });
    connect(aCDel, &QAction::triggered, this, &TfrmEditBank::deletePerson);
}

// The bank's page is the panel of the base's inputs; the tree chooses it or another.
void TfrmEditBank::layOutPages()
{
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setFixedWidth(150);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->addWidget(panMain);
    tsContact = buildContactsPage();
    tsPerson = buildPersonPage();
    pcMain->addWidget(tsContact);
    pcMain->addWidget(tsPerson);
    auto *body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(4, 4, 4, 0);
    bodyLayout->addWidget(tvMain);
    bodyLayout->addWidget(pcMain, 1);
    addBodyWidget(body, 1);
    connect(tvMain, &QTreeWidget::currentItemChanged, this, &TfrmEditBank::nodeSelected);
}

QLineEdit *TfrmEditBank::newEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setMaxLength(maxLength);
    watch(edit);
    return edit;
}

QWidget *TfrmEditBank::buildContactsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsContact"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    for (QAction *action : {aCIns, aCUpd, aCDel}) {
        auto *button = new QToolButton(page);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
        button->setDefaultAction(action);
        tools->addWidget(button);
    }
    tools->addStretch();
    layout->addLayout(tools);
    grdContacts->setObjectName(QStringLiteral("grdContacts"));
    grdContacts->setDataSet(mdContact);
    grdContacts->setColumns({{.name = QStringLiteral("colFIO"), .fieldName = QStringLiteral("name"), .width = 130},
                             {.name = QStringLiteral("colJob"), .fieldName = QStringLiteral("job"), .width = 80},
                             {.name = QStringLiteral("colPhone"), .fieldName = QStringLiteral("phone"), .width = 80},
                             {.name = QStringLiteral("colEMail"), .fieldName = QStringLiteral("email")}});
    connect(grdContacts, &GridView::needAdjust, grdContacts, [this] { grdContacts->FitColumn(QStringLiteral("colEMail")); });
    layout->addWidget(grdContacts);
    connect(grdContacts, &QAbstractItemView::doubleClicked, this, [this] { SelectNode(selectedPerson()); });
    connect(mdContact, &TDataSet::afterScroll, this, &TfrmEditBank::updatePersonActions);
    return page;
}

QWidget *TfrmEditBank::buildPersonPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsPerson"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    btnUp = new QToolButton(page);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setArrowType(Qt::UpArrow);
    connect(btnUp, &QToolButton::clicked, this, [this] { SelectNode(ContactsNode); });
    gbPerson = new QGroupBox(page);
    gbPerson->setObjectName(QStringLiteral("gbPerson"));
    pageLayout->addWidget(btnUp, 0, Qt::AlignLeft);
    pageLayout->addWidget(gbPerson, 1);
    auto *layout = new QFormLayout(gbPerson);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Builds one row of the person form: the edit, a label for SetCaptions to fill later, and the
    // link from typing to a column of mdContact. The slot keeps the field pointer itself, so
    // callers must pass a string literal or something else that outlives the dialog.
    const auto personEdit = [&](const char *name, const char *key, const char *field, int maxLength) {
        QLineEdit *edit = newEdit(gbPerson, name, maxLength);
        auto *label = new QLabel(gbPerson);
        label->setBuddy(edit);
        layout->addRow(label, edit);
        m_personLabels.append({label, QLatin1StringView(key).toString()});
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { personEdited(field, text); });
        return edit;
    };
    edFIO = personEdit("edFIO", "FIO", "name", 128);
    edJob = personEdit("edJob", "Job", "job", 64);
    edPhone = personEdit("edPhone", "Phone", "phone", 64);
    edEMail = personEdit("edEMail", "EMail", "email", 64);
    edNotes = personEdit("edNotes", "Notes", "notes", 255);
    return page;
}

// Drops the persons of the bank shown before, then loads those of the new one after the base has
// done its part. With id 0 the list stays empty.
void TfrmEditBank::setid(int id)
{
    mdContact->emptyDataSet();
    m_storedPersons.clear();
    RefBookDialog::setid(id);
    if (id != 0) {
        const auto persons =
            OpenProvider(Connection(), QStringLiteral("pBankPersons_List"), {{QStringLiteral("bankid"), id}});
        for (persons->first(); !persons->eof(); persons->next()) {
            mdContact->append();
            for (const char *field : {"name", "job", "phone", "email", "notes", "personid"})
                mdContact->fieldByName(QString::fromLatin1(field))->setValue(persons->fieldByName(QString::fromLatin1(field))->value());
            mdContact->post();
            // writePersons later compares these ids with the card to find the persons removed.
            m_storedPersons.append(persons->fieldByName(u"personid")->asInteger());
        }
        // A copy must not keep the source's person ids, or saving it would update those persons
        // with the new bank's id instead of inserting new ones. The tree is built after this,
        // since its nodes store the ids.
        if (CopyMode)
            forgetStoredPersons();
    }
    rebuildTree();
    Modified = false;
    ActionListUpdate();
}

// Gives each row a fresh negative id, which makes writePersons insert it, and empties the stored
// list so that nothing is deleted. With the counter at -3, persons 11 and 12 become -3 and -4. The
// counter never goes back, so new ids stay unique for the life of the card.
void TfrmEditBank::forgetStoredPersons()
{
    m_storedPersons.clear();
    for (mdContact->first(); !mdContact->eof(); mdContact->next()) {
        mdContact->edit();
        mdContact->fieldByName(u"personid")->setValue(m_nextNewPerson--);
        mdContact->post();
    }
}

void TfrmEditBank::SetCaptions()
{
    RefBookDialog::SetCaptions();
    lMFO->setText(labelText(bankCodeKey(accRules())));
    for (const auto &[label, key] : std::as_const(m_personLabels))
        label->setText(labelText(key));
    for (const auto &[column, key] : {std::pair{"colFIO", "FIO"}, {"colJob", "Job"}, {"colPhone", "Phone"},
                                      {"colEMail", "EMail"}})
        grdContacts->setColumnCaption(QLatin1StringView(column), GetLangText(captionSection(), QLatin1StringView(key)));
    btnUp->setToolTip(GetLangText(captionSection(), QStringLiteral("PersonsList")));
    aCIns->setText(GetLangText(CommonTexts, QStringLiteral("Add")));
    aCUpd->setText(GetLangText(CommonTexts, QStringLiteral("Properties")));
    aCDel->setText(GetLangText(CommonTexts, QStringLiteral("Del")));
    // The node captions are translated too, so the tree is made anew, which also returns the card
    // to the bank page.
    rebuildTree();
}

// Signals are blocked so that nodeSelected does not run while the tree is cleared and half filled.
// The page and the actions therefore have to be set by hand at the end.
void TfrmEditBank::rebuildTree()
{
    const QSignalBlocker quiet(tvMain);
    tvMain->clear();
    auto *mainInfo = new QTreeWidgetItem(tvMain, {GetLangText(captionSection(), QStringLiteral("MainInfo"))});
    mainInfo->setData(0, NodeIdRole, MainInfoNode);
    auto *contacts = new QTreeWidgetItem(tvMain, {GetLangText(captionSection(), QStringLiteral("Contacts"))});
    contacts->setData(0, NodeIdRole, ContactsNode);
    if (mdContact->isActive()) {
        for (int row = 0; row < mdContact->recordCount(); ++row) {
            const TDataSet::RowReader reader(*mdContact, row);
            auto *person = new QTreeWidgetItem(contacts, {personText(*mdContact, "name")});
            person->setData(0, NodeIdRole, mdContact->fieldByName(u"personid")->asInteger());
        }
    }
    contacts->setExpanded(true);
    tvMain->setCurrentItem(mainInfo);
    pcMain->setCurrentWidget(panMain);
    updatePersonActions();
}

// Relies on rebuildTree creating the persons node second.
QTreeWidgetItem *TfrmEditBank::contactsItem() const
{
    return tvMain->topLevelItem(1);
}

QTreeWidgetItem *TfrmEditBank::personItem(int personId) const
{
    QTreeWidgetItem *contacts = contactsItem();
    for (int index = 0; index < contacts->childCount(); ++index) {
        if (contacts->child(index)->data(0, NodeIdRole).toInt() == personId)
            return contacts->child(index);
    }
    return nullptr;
}

// Moves only the tree's current item; the page follows through currentItemChanged and
// nodeSelected. An id without a node is ignored, including the 0 that selectedPerson gives for no
// person.
void TfrmEditBank::SelectNode(int id)
{
    QTreeWidgetItem *item = id == MainInfoNode   ? tvMain->topLevelItem(0)
                            : id == ContactsNode ? contactsItem()
                                                 : personItem(id);
    if (item)
        tvMain->setCurrentItem(item);
}

void TfrmEditBank::nodeSelected()
{
    const QTreeWidgetItem *item = tvMain->currentItem();
    const int id = item ? item->data(0, NodeIdRole).toInt() : MainInfoNode;
    if (id == MainInfoNode)
        pcMain->setCurrentWidget(panMain);
    else if (id == ContactsNode)
        pcMain->setCurrentWidget(tsContact);
    else
        showPerson(id);
    // Comes after the page switch, because the actions depend on the page in front.
    updatePersonActions();
}

// Finds the person's row by id, which also moves the set's cursor there, and copies it into the
// edits. An id without a row leaves the page in front unchanged.
void TfrmEditBank::showPerson(int personId)
{
    if (!mdContact->locate(QStringLiteral("personid"), {personId}))
        return;
    m_loadingPerson = true;
    edFIO->setText(personText(*mdContact, "name"));
    edJob->setText(personText(*mdContact, "job"));
    edPhone->setText(personText(*mdContact, "phone"));
    edEMail->setText(personText(*mdContact, "email"));
    edNotes->setText(personText(*mdContact, "notes"));
    showPersonCaption(personText(*mdContact, "name"));
    m_loadingPerson = false;
    pcMain->setCurrentWidget(tsPerson);
    edFIO->setFocus();
}

void TfrmEditBank::showPersonCaption(const QString &name)
{
    gbPerson->setTitle(QStringLiteral("  ") + name + u' ');
}

// Writes each change of text straight into the person's row, so the save reads mdContact and not
// the edits. The row is located by the tree node's id, as the cursor may stand on another person.
void TfrmEditBank::personEdited(const char *field, const QString &text)
{
    const QTreeWidgetItem *item = tvMain->currentItem();
    if (m_loadingPerson || !item || item->parent() != contactsItem())
        return;
    const int personId = item->data(0, NodeIdRole).toInt();
    if (!mdContact->locate(QStringLiteral("personid"), {personId}))
        return;
    mdContact->edit();
    mdContact->fieldByName(QString::fromLatin1(field))->setValue(text);
    mdContact->post();
    if (qstrcmp(field, "name") == 0) {
        personItem(personId)->setText(0, text);
        showPersonCaption(text);
    }
}

// The row is posted before SelectNode, because showing the person looks it up in the set. The
// first new person gets -3, the next -4. The name starts empty, and CheckInput objects until it is
// filled in.
void TfrmEditBank::addPerson()
{
    const int id = m_nextNewPerson--;
    mdContact->append();
    mdContact->fieldByName(u"personid")->setValue(id);
    mdContact->fieldByName(u"name")->setValue(QString());
    mdContact->post();
    auto *person = new QTreeWidgetItem(contactsItem(), {QString()});
    person->setData(0, NodeIdRole, id);
    contactsItem()->setExpanded(true);
    DataModified();
    SelectNode(id);
}

// With no person selected the test stops at the id and asks nothing. The row and its node go at
// once, but a stored person is deleted only in writePersons, which no longer finds the id in the
// set.
void TfrmEditBank::deletePerson()
{
    const int id = selectedPerson();
    if (id == 0 || ShowMessageDlg(GetLangText(CommonTexts, QStringLiteral("DelConfirm")), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    if (mdContact->locate(QStringLiteral("personid"), {id}))
        mdContact->deleteRecord();
    delete personItem(id);
    DataModified();
    updatePersonActions();
}

// The person of the tree's current item, else the persons list's current row; 0 for none.
int TfrmEditBank::selectedPerson() const
{
    const QTreeWidgetItem *item = tvMain->currentItem();
    if (item && item->parent() == contactsItem())
        return item->data(0, NodeIdRole).toInt();
    // On the persons list the set's cursor stands for the chosen row. On the bank page neither
    // case applies and the result is 0.
    if (pcMain->currentWidget() == tsContact && !mdContact->isEmpty())
        return mdContact->fieldByName(u"personid")->asInteger();
    return 0;
}

// aCDel is set first because aCUpd builds on its state. On the bank page both are off, on the list
// both are on if there is a row, and on a person's page only deleting is on, as the person is
// already open.
void TfrmEditBank::updatePersonActions()
{
    aCIns->setEnabled(true);
    aCDel->setEnabled(!mdContact->isEmpty() && selectedPerson() != 0);
    aCUpd->setEnabled(aCDel->isEnabled() && pcMain->currentWidget() != tsPerson);
}

void TfrmEditBank::loadFields(const TDataSet &record)
{
    edMFO->setText(record.fieldByName(u"mfo")->asString());
    edAddress->setText(record.fieldByName(u"address")->asString());
    edWWW->setText(record.fieldByName(u"www")->asString());
    edCorAcc->setText(record.fieldByName(u"coracc")->asString());
}

ProviderParams TfrmEditBank::fieldParams() const
{
    return {{QStringLiteral("coracc"), edCorAcc->text().trimmed()},
            {QStringLiteral("mfo"), edMFO->text().trimmed()},
            {QStringLiteral("address"), edAddress->text().trimmed()},
            {QStringLiteral("www"), edWWW->text().trimmed()}};
}

void TfrmEditBank::clearFields()
{
    for (QLineEdit *edit : {edMFO, edAddress, edWWW})
        edit->clear();
    mdContact->emptyDataSet();
    // Nodes of the removed persons would otherwise keep ids that no longer match a row.
    rebuildTree();
}

bool TfrmEditBank::isComplete() const
{
    return !edMFO->text().trimmed().isEmpty();
}

// Checks the rows of the set rather than the edits, so persons not on screen are covered too. A
// name of blanks counts as empty, since writePersons trims it. The first such row ends the check
// with one message.
bool TfrmEditBank::CheckInput()
{
    for (int row = 0; row < mdContact->recordCount(); ++row) {
        const TDataSet::RowReader reader(*mdContact, row);
        if (personText(*mdContact, "name").trimmed().isEmpty()) {
            ShowMessageDlg(GetLangText(captionSection(), QStringLiteral("ErrorContacts")), mdkError, mdbOk);
            return false;
        }
    }
    return true;
}

// The bank goes first, so that a new one is written before persons refer to its id. The refresh
// code is set last and so replaces any the base may have set.
void TfrmEditBank::WriteRecord(int id, bool isNew)
{
    RefBookDialog::WriteRecord(id, isNew);
    writePersons(id);
    RefreshCode = 6;
}

// Writes the difference between the card and the stored persons. Suppose 11 and 12 were stored and
// the card now holds 11 and -3: 11 is updated and kept, -3 is inserted under a new key, say 40,
// and 12 is deleted because kept lacks it. The set itself still says -3, so after a failed save
// the person counts as new on the next try.
void TfrmEditBank::writePersons(int bankId)
{
    m_newPersonIds.clear();
    QList<int> kept;
    for (int row = 0; row < mdContact->recordCount(); ++row) {
        const TDataSet::RowReader reader(*mdContact, row);
        const int cardId = mdContact->fieldByName(u"personid")->asInteger();
        const bool isNew = cardId <= 0;
        const int personId = isNew ? GetMaxID(Connection(), QStringLiteral("bankspersons"), QStringLiteral("personid")) : cardId;
        if (isNew)
            m_newPersonIds.insert(cardId, personId);
        else
            kept.append(personId);
        ExecuteProvider(Connection(), isNew ? QStringLiteral("pBankPersons_Ins") : QStringLiteral("pBankPersons_Upd"),
                        {{QStringLiteral("personid"), personId},
                         {QStringLiteral("bankid"), bankId},
                         {QStringLiteral("name"), personText(*mdContact, "name").trimmed()},
                         {QStringLiteral("phone"), personText(*mdContact, "phone")},
                         {QStringLiteral("email"), personText(*mdContact, "email")},
                         {QStringLiteral("job"), personText(*mdContact, "job")},
                         {QStringLiteral("notes"), personText(*mdContact, "notes")}});
    }
    for (const int stored : std::as_const(m_storedPersons)) {
        if (!kept.contains(stored))
            ExecuteProvider(Connection(), QStringLiteral("pBankPersons_DelByID"),
                            {{QStringLiteral("personid"), stored}, {QStringLiteral("bankid"), bankId}});
    }
}

// Turns the new persons into stored ones. In the example of writePersons, -3 becomes 40 in the set
// and in its tree node, and the stored list becomes 11 and 40. Without this, a second save from
// the same card would insert the person again.
void TfrmEditBank::recordSaved()
{
    m_storedPersons.clear();
    for (mdContact->first(); !mdContact->eof(); mdContact->next()) {
        const int cardId = mdContact->fieldByName(u"personid")->asInteger();
        // Persons that were already stored are not in the map, so the lookup falls back to their
        // own id.
        const int stored = m_newPersonIds.value(cardId, cardId);
        if (stored != cardId) {
            mdContact->edit();
            mdContact->fieldByName(u"personid")->setValue(stored);
            mdContact->post();
            if (QTreeWidgetItem *item = personItem(cardId))
                item->setData(0, NodeIdRole, stored);
        }
        m_storedPersons.append(stored);
    }
    m_newPersonIds.clear();
}

// Apply saved a new bank: the next one starts on its bank page; a copy's
// persons are copied again for it.
void TfrmEditBank::ClearInputs()
{
    RefBookDialog::ClearInputs();
    // Persons still in the card carry the ids of the bank just saved. With fresh negative ids the
    // next save inserts them for the new bank instead of updating those rows.
    forgetStoredPersons();
    SelectNode(MainInfoNode);
    edName->setFocus();
}
