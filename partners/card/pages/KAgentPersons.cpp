/*
 * Edits the contact persons of one partner in a table held in memory and writes them back on save.
 * Load copies the server's rows into the table and the base class makes a tree entry for each;
 * choosing an entry makes its row current, and showRow fills the editors from it. Edits go the
 * other way at once, through writeFields into the current row. Both directions touch the same
 * controls, so m_showing is set while code fills them, and writeFields then does nothing. Save
 * replaces the stored persons with the table's rows, but only if something changed.
 */
#include "partners/card/pages/KAgentPersons.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/FormTools.h"
#include "partners/card/SafeLinks.h"
#include "partners/dialogs/EditorParts.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tag by which the base class finds the list's entry in the card's tree; the entries of the
// persons below it carry their personid as tag instead.
constexpr int PersonsEntryTag = -4;
constexpr int ContactEntryTag = -2;
// These limits size both the table's fields and their editors, so typed text fits the field it is
// written to.
constexpr int TextLength = 128;
constexpr int NotesLength = 255;
// jobtype of a person: null is another position, written as its text.
constexpr int JobDirector = 0;
constexpr int JobChiefAccountant = 1;

} // namespace

KAgentPersons::KAgentPersons(KAgentCardHost &card)
    : KAgentRowsUnit(card, PersonsEntryTag, QStringLiteral("personid")),
      lNamePerson(named(new QLabel(gbEdit), "lNamePerson")), edNamePerson(named(new QLineEdit(gbEdit), "edNamePerson")),
      rbtPDir(named(new QRadioButton(gbEdit), "rbtPDir")), rbtPBuh(named(new QRadioButton(gbEdit), "rbtPBuh")),
      rbtPOther(named(new QRadioButton(gbEdit), "rbtPOther")), lPost(named(new QLabel(gbEdit), "lPost")),
      cbPost(named(new QComboBox(gbEdit), "cbPost")), lPhonePerson(named(new QLabel(gbEdit), "lPhonePerson")),
      edPhonePerson(named(new QLineEdit(gbEdit), "edPhonePerson")), lEmailPerson(named(new QLabel(gbEdit), "lEmailPerson")),
      edEmailPerson(named(new QLineEdit(gbEdit), "edEmailPerson")),
      btnEMainPerson(named(new QToolButton(gbEdit), "btnEMainPerson")), lNotes(named(new QLabel(gbEdit), "lNotes")),
      memNotes(named(new QPlainTextEdit(gbEdit), "memNotes"))
{
    listPage->setObjectName(QStringLiteral("PagePersons"));
    editPage->setObjectName(QStringLiteral("PageEditPerson"));
    gbList->setObjectName(QStringLiteral("gbPersons"));
    gbEdit->setObjectName(QStringLiteral("gbPersonEdit"));
    grid->setObjectName(QStringLiteral("grdPersons"));
    btnLevelUp->setObjectName(QStringLiteral("btnPersonLevelUp"));
    aNew->setObjectName(QStringLiteral("aNewPerson"));
    aProps->setObjectName(QStringLiteral("aPropsPerson"));
    aDel->setObjectName(QStringLiteral("aDelPerson"));

    table->addField(QStringLiteral("personid"), TFieldType::Integer);
    table->addField(QStringLiteral("kaid"), TFieldType::Integer);
    table->addField(QStringLiteral("name"), TFieldType::String, TextLength);
    table->addField(QStringLiteral("post"), TFieldType::String, TextLength);
    table->addField(QStringLiteral("phone"), TFieldType::String, TextLength);
    table->addField(QStringLiteral("email"), TFieldType::String, TextLength);
    table->addField(QStringLiteral("notes"), TFieldType::String, NotesLength);
    table->addField(QStringLiteral("jobtype"), TFieldType::Integer);
    table->createDataSet();
    grid->setDataSet(table.get());
    grid->setKeyFieldName(QStringLiteral("personid"));
    // The post column cannot show its field as it stands: Save sends an empty post for a director
    // or chief accountant, so their caption has to be derived from jobtype.
    grid->setColumns({{.name = QStringLiteral("colPersonName"), .fieldName = QStringLiteral("name"), .width = 220},
                      {.name = QStringLiteral("colPersonPost"),
                       .fieldName = QStringLiteral("post"),
                       .width = 180,
                       .getText = [this](const QVariant &post, int row) { return postCaption(post, row); }}});
    fillWidthWith(QStringLiteral("colPersonName"));
    buildEditControls();
}

void KAgentPersons::buildEditControls()
{
    edNamePerson->setMaxLength(TextLength);
    edPhonePerson->setMaxLength(TextLength);
    edEmailPerson->setMaxLength(TextLength);
    cbPost->setEditable(true);
    cbPost->setInsertPolicy(QComboBox::NoInsert);
    cbPost->lineEdit()->setMaxLength(TextLength);
    memNotes->setTabChangesFocus(true);
    auto *jobs = new QButtonGroup(this);
    auto *jobRow = new QHBoxLayout;
    for (QRadioButton *button : {rbtPDir, rbtPBuh, rbtPOther}) {
        jobs->addButton(button);
        jobRow->addWidget(button);
    }
    jobRow->addStretch();
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(lNamePerson, edNamePerson);
    form->addRow(jobRow);
    form->addRow(lPost, cbPost);
    form->addRow(lPhonePerson, edPhonePerson);
    auto *emailRow = new QHBoxLayout;
    emailRow->addWidget(edEmailPerson, 1);
    emailRow->addWidget(btnEMainPerson);
    btnEMainPerson->setText(QStringLiteral("@"));
    btnEMainPerson->setFocusPolicy(Qt::NoFocus);
    form->addRow(lEmailPerson, emailRow);
    form->addRow(lNotes, memNotes);
    lNamePerson->setBuddy(edNamePerson);
    lPost->setBuddy(cbPost);
    lPhonePerson->setBuddy(edPhonePerson);
    lEmailPerson->setBuddy(edEmailPerson);
    lNotes->setBuddy(memNotes);
    editLayout()->addLayout(form);
    setEntryEditor(edNamePerson, QStringLiteral("name"));
    connect(edPhonePerson, &QLineEdit::textEdited, this,
            [this](const QString &text) { writeFields({{QStringLiteral("phone"), text}}); });
    connect(edEmailPerson, &QLineEdit::textEdited, this,
            [this](const QString &text) { writeFields({{QStringLiteral("email"), text}}); });
    // editTextChanged also comes when code sets the text, for instance when a fixed post empties
    // the box. The test of rbtPOther here and of m_showing in writeFields keeps such changes out
    // of the row.
    connect(cbPost, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (rbtPOther->isChecked())
            writeFields({{QStringLiteral("post"), text}});
    });
    connect(memNotes, &QPlainTextEdit::textChanged, this, &KAgentPersons::notesChange);
    connect(btnEMainPerson, &QToolButton::clicked, this, &KAgentPersons::btnEMainPersonClick);
    // One choice toggles two buttons, the old one off and the new one on. Reacting only to the one
    // switched on runs jobChosen once, when the group has reached its final state.
    connect(jobs, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool checked) {
        if (checked)
            jobChosen();
    });
}

void KAgentPersons::SetCaptions()
{
    KAgentRowsUnit::SetCaptions();
    const QString section = card().LangSection();
    const auto text = [&section](const char *key) { return GetLangText(section, QLatin1StringView(key)); };
    gbList->setTitle(framedCaption(text("AgentPersons")));
    grid->setToolTip(text("PersonsList"));
    grid->setColumnCaption(QStringLiteral("colPersonName"), text("PersonName"));
    grid->setColumnCaption(QStringLiteral("colPersonPost"), text("PersonPost"));
    lNamePerson->setText(text("PersonName") + u':');
    lPost->setText(text("PersonPost") + u':');
    lPhonePerson->setText(text("Phone") + u':');
    lEmailPerson->setText(text("EMail") + u':');
    btnEMainPerson->setToolTip(text("EMail"));
    lNotes->setText(text("Notes") + u':');
    rbtPDir->setText(text("Director"));
    rbtPBuh->setText(text("Buh"));
    rbtPOther->setText(text("Other"));
}

// Asks for the jobtype of the row being drawn by its number, so the current record does not have
// to move. With a null jobtype the post text itself is shown; 0 gives the caption under Director
// and 1 the one under Buh. A row below 0 has no record to ask, so its text is shown as it is.
QString KAgentPersons::postCaption(const QVariant &post, int row) const
{
    if (row < 0)
        return post.toString();
    const QVariant jobtype = table->valueAt(row, table->fieldByName(u"jobtype")->index());
    if (jobtype.isNull())
        return post.toString();
    const QString key = jobtype.toInt() == JobDirector ? QStringLiteral("Director") : QStringLiteral("Buh");
    return GetLangText(card().LangSection(), key);
}

void KAgentPersons::Load(const KAgentCardLoad &load)
{
    // The rollback restores the value it found, not false, so fillPosts and showRow can run inside
    // Load without ending the quiet state too early.
    const QScopedValueRollback<bool> quiet(m_showing, true);
    removeAllRows();
    if (load.id != 0) {
        const auto persons =
            OpenProvider(card().Connection(), QStringLiteral("pAgentPersons_Get"), {{QStringLiteral("kaid"), load.id}});
        for (persons->first(); !persons->eof(); persons->next()) {
            table->append();
            for (const QString &field : {QStringLiteral("personid"), QStringLiteral("kaid"), QStringLiteral("name"),
                                         QStringLiteral("post"), QStringLiteral("phone"), QStringLiteral("email"),
                                         QStringLiteral("notes"), QStringLiteral("jobtype")})
                table->fieldByName(field)->setValue(persons->fieldByName(field)->value());
            table->post();
        }
        table->first();
    }
    rebuildEntries();
    fillPosts();
    // A copy stores the persons it was made with, touched or not.
    setChanged(load.isCopy && !table->isEmpty());
}

void KAgentPersons::fillPosts()
{
    const QScopedValueRollback<bool> quiet(m_showing, true);
    cbPost->clear();
    const auto posts = OpenProvider(card().Connection(), QStringLiteral("pAgentPersons_Posts"));
    for (posts->first(); !posts->eof(); posts->next())
        cbPost->addItem(posts->fieldByName(u"post")->asString());
    // The first item added to an empty combo box becomes the current one and its text appears in
    // the editor. It is emptied here so that no person seems to have that post; showRow puts in
    // the right one when an entry is chosen.
    cbPost->setEditText(QString());
}

QString KAgentPersons::entryText() const
{
    return table->fieldByName(u"name")->asString();
}

void KAgentPersons::showRow()
{
    const QScopedValueRollback<bool> quiet(m_showing, true);
    edNamePerson->setText(table->fieldByName(u"name")->asString());
    edPhonePerson->setText(table->fieldByName(u"phone")->asString());
    edEmailPerson->setText(table->fieldByName(u"email")->asString());
    memNotes->setPlainText(table->fieldByName(u"notes")->asString());
    const QVariant jobtype = table->fieldByName(u"jobtype")->value();
    // Null has to be tested first, because toInt() turns it into 0 and would make a person with
    // another position a director.
    QRadioButton *job = jobtype.isNull() ? rbtPOther : jobtype.toInt() == JobDirector ? rbtPDir : rbtPBuh;
    job->setChecked(true);
    // A button that was checked already sends no toggle, so jobChosen does not run and the post
    // box has to be enabled or disabled here.
    cbPost->setEnabled(job == rbtPOther);
    cbPost->setEditText(job == rbtPOther ? table->fieldByName(u"post")->asString() : QString());
    gbEdit->setTitle(framedCaption(entryText()));
}

bool KAgentPersons::offersAddOn(QWidget *page) const
{
    // pageOfEntry gives null when the card has no such entry; without the first test a null page
    // would count as a match.
    return page && page == pageOfEntry(ContactEntryTag);
}

bool KAgentPersons::treeServesKey(int key) const
{
    Q_UNUSED(key);
    return true;
}

// An unchanged list passes unread, so stored persons without a name do not block the card until
// the list is touched. After a change, one name that is empty or holds only blanks fails the whole
// list.
bool KAgentPersons::CheckContacts() const
{
    if (!isChanged())
        return true;
    const int name = table->fieldByName(u"name")->index();
    for (int row = 0; row < table->recordCount(); ++row) {
        if (table->valueAt(row, name).toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// Returns the key of the message in the card's language section, not its text; an empty string
// means that the persons may be saved.
QString KAgentPersons::Check() const
{
    return CheckContacts() ? QString() : QStringLiteral("ErrorContacts");
}

void KAgentPersons::addRow()
{
    // A new person starts without a name and marks the list as changed, so this check keeps a
    // second one from being added until the first is named.
    if (!CheckContacts()) {
        ShowMessageDlg(GetLangText(card().LangSection(), QStringLiteral("ErrorContacts")), mdkError, mdbOk);
        return;
    }
    // This key only has to be unique within the table, to tie the row to its tree entry: with 4
    // and 9 present it is 10. Save takes the key that is stored from the server.
    const int key = table->max(u"personid").toInt() + 1;
    {
        const QScopedValueRollback<bool> quiet(m_showing, true);
        table->append();
        table->fieldByName(u"personid")->setAsInteger(key);
        table->fieldByName(u"kaid")->setAsInteger(card().ID());
        table->post();
    }
    addEntryOfRow();
    // Selecting the new entry has shown the row already; this call fills the editors also when the
    // tree has no list entry and so no entry could be made.
    showRow();
    edNamePerson->setFocus();
    markChanged();
}

void KAgentPersons::deleteRow()
{
    // Read before the delete, which leaves another record current or none, so that rowKey would no
    // longer name the entry to drop.
    const int key = rowKey();
    table->deleteRecord();
    dropEntryOf(key);
    markChanged();
}

void KAgentPersons::jobChosen()
{
    const bool other = rbtPOther->isChecked();
    cbPost->setEnabled(other);
    // While showRow checks a button, the row holds its job and post already, and only the enabling
    // above applies.
    if (m_showing)
        return;
    {
        const QScopedValueRollback<bool> quiet(m_showing, true);
        // Choosing the other position offers the list's current post, or nothing when the list has
        // none. The text is set quietly, so that job and post reach the row in the single write
        // below.
        cbPost->setEditText(other && cbPost->currentIndex() >= 0 ? cbPost->itemText(cbPost->currentIndex()) : QString());
    }
    // Another position is written as a null integer; a plain 0 would mean director.
    const QVariant jobtype = rbtPDir->isChecked() ? QVariant(JobDirector)
                             : rbtPBuh->isChecked() ? QVariant(JobChiefAccountant)
                                                     : QVariant(QMetaType(QMetaType::Int));
    writeFields({{QStringLiteral("jobtype"), jobtype}, {QStringLiteral("post"), cbPost->currentText()}});
}

// The notes hold at most what the table keeps.
void KAgentPersons::notesChange()
{
    // QPlainTextEdit has no maximum length to set, unlike the line edits, so the limit is applied
    // at each change before the text is written.
    KeepPlainTextWithin(memNotes, NotesLength);
    writeFields({{QStringLiteral("notes"), memNotes->toPlainText()}});
}

void KAgentPersons::btnEMainPersonClick()
{
    if (const QUrl url = MailLink(edEmailPerson->text()); !url.isEmpty())
        QDesktopServices::openUrl(url);
}

void KAgentPersons::Save(const KAgentCardSave &save)
{
    if (!isChanged())
        return;
    TdnSocketConnection &connection = card().Connection();
    // The persons are replaced as a whole, so a deleted one needs no record of its own: it is
    // simply not among the rows inserted again. A new partner has nothing to delete.
    if (!save.isNew)
        ExecuteProvider(connection, QStringLiteral("pAgentPersons_Del"), {{QStringLiteral("kaid"), save.id}});
    for (int row = 0; row < table->recordCount(); ++row) {
        const TDataSet::RowReader reader(*table, row);
        const QVariant jobtype = table->fieldByName(u"jobtype")->value();
        // The post is sent only with a null jobtype; for the two fixed jobs it goes out empty,
        // whatever text the table held.
        ExecuteProvider(connection, QStringLiteral("pAgentPersons_Ins"),
                        {{QStringLiteral("personid"),
                          GetMaxID(connection, QStringLiteral("agentpersons"), QStringLiteral("personid"))},
                         {QStringLiteral("kaid"), save.id},
                         {QStringLiteral("name"), table->fieldByName(u"name")->asString()},
                         {QStringLiteral("phone"), table->fieldByName(u"phone")->asString()},
                         {QStringLiteral("email"), table->fieldByName(u"email")->asString()},
                         {QStringLiteral("notes"), table->fieldByName(u"notes")->asString()},
                         {QStringLiteral("jobtype"), jobtype},
                         {QStringLiteral("post"), jobtype.isNull() ? table->fieldByName(u"post")->asString() : QString()}});
    }
}

void KAgentPersons::Clear()
{
    // Emptying the page is not an edit: the changed mark is dropped, and a Save that followed
    // would leave the stored persons alone.
    const QScopedValueRollback<bool> quiet(m_showing, true);
    removeAllRows();
    setChanged(false);
}
