/*
 * Edits one contact person of a partner. setid fills the list of posts once, reads the person when
 * the id is not zero, and leaves the dialog unmodified. From then on the inputs' change signals
 * lead to DataModified, which sets the inherited Modified and has ActionListUpdate decide on OK
 * and Apply. RecordParams and ClearInputs give the base dialog the values to write and an empty
 * form for the next person. The connection must be set before setid, which reads from the server.
 */
#include "partners/dialogs/EditKAPersons.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/widgets/FormTools.h"
#include "partners/dialogs/EditorParts.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <stdexcept>

namespace {

constexpr int NameLength = 64;
// QPlainTextEdit has no length limit of its own, so notesChange enforces this one by hand.
constexpr int NotesLength = 255;

} // namespace

TfrmEditKAPersons::TfrmEditKAPersons(QWidget *parent)
    : TBaseDlg(parent), imgKAgent(named(new QLabel(panMain), "imgKAgent")), lKAName(named(new QLabel(panMain), "lKAName")),
      edFIO(addEdit("edFIO")), cbJob(named(new QComboBox(panMain), "cbJob")), edPhone(addEdit("edPhone")),
      edEMail(addEdit("edEMail")), memNotes(named(new QPlainTextEdit(panMain), "memNotes"))
{
    setObjectName(QStringLiteral("frmEditKAPersons"));
    AsksToSaveChanges = true;
    KeyTable = QStringLiteral("agentpersons");
    KeyField = QStringLiteral("personid");
    InsertProvider = QStringLiteral("pAgentPersons_Ins");
    UpdateProvider = QStringLiteral("pAgentPersons_Upd");
    RefreshCode = 4;
    FormStorage.Active = true;
    cbJob->setEditable(true);
    cbJob->setInsertPolicy(QComboBox::NoInsert);
    memNotes->setTabChangesFocus(true);

    QFormLayout *form = NewPartnerForm(panMain, imgKAgent, lKAName);
    addRow(form, "FIO", edFIO);
    addRow(form, "PersonPost", cbJob);
    addRow(form, "Phone", edPhone);
    addRow(form, "EMail", edEMail);
    addRow(form, "Notes", memNotes);

    // Unlike textEdited of the line edits, these two signals also fire when code sets the text,
    // which is why setid resets Modified after filling the inputs.
    connect(cbJob, &QComboBox::editTextChanged, this, &TfrmEditKAPersons::DataModified);
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TfrmEditKAPersons::notesChange);
    ActionListUpdate();
    resize(420, 300);
}

// Runs in the member initializer list, before m_labels exists, so it must not touch members
// declared after the inputs.
QLineEdit *TfrmEditKAPersons::addEdit(const char *name)
{
    auto *edit = named(new QLineEdit(panMain), name);
    edit->setMaxLength(NameLength);
    connect(edit, &QLineEdit::textEdited, this, &TfrmEditKAPersons::DataModified);
    return edit;
}

void TfrmEditKAPersons::addRow(QFormLayout *form, const char *labelKey, QWidget *input)
{
    const QString key = QLatin1StringView(labelKey).toString();
    m_labels.append({AddLabeledRow(form, u'l' + key, input), key});
}

void TfrmEditKAPersons::GetJob()
{
    if (m_jobsRead)
        return;
    m_jobsRead = true;
    // The first item added to an empty editable combo box becomes its text and fires DataModified;
    // the rollback puts Modified back, and the empty edit text below removes that unasked choice.
    const QScopedValueRollback<bool> quiet(Modified);
    const auto posts = OpenProvider(Connection(), QStringLiteral("pAgentPersons_Posts"));
    for (posts->first(); !posts->eof(); posts->next())
        cbJob->addItem(posts->fieldByName(u"post")->asString());
    cbJob->setEditText(QString());
}

void TfrmEditKAPersons::setid(int id)
{
    GetJob();
    ID = CopyMode ? 0 : id;
    if (ID != 0) {
        const auto person =
            OpenProvider(Connection(), QStringLiteral("pAgentPersons_GetEx"), {{QStringLiteral("personid"), ID}});
        if (person->isEmpty())
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        edFIO->setText(person->fieldByName(u"name")->asString());
        edPhone->setText(person->fieldByName(u"phone")->asString());
        edEMail->setText(person->fieldByName(u"email")->asString());
        cbJob->setEditText(person->fieldByName(u"post")->asString());
        memNotes->setPlainText(person->fieldByName(u"notes")->asString());
    }
    SetCaptions();
    Modified = false;
    ActionListUpdate();
}

void TfrmEditKAPersons::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const auto &[label, key] : std::as_const(m_labels))
        label->setText(GetLangText(ParentName, key) + u':');
    setWindowTitle(GetLangText(ParentName, ID != 0 ? QStringLiteral("PersonEdit") : QStringLiteral("PersonAdd")));
}

ProviderParams TfrmEditKAPersons::RecordParams(int id) const
{
    return {{QStringLiteral("personid"), id},
            {QStringLiteral("kaid"), KAID},
            {QStringLiteral("name"), edFIO->text()},
            {QStringLiteral("phone"), edPhone->text()},
            {QStringLiteral("post"), cbJob->currentText()},
            {QStringLiteral("email"), edEMail->text()},
            {QStringLiteral("notes"), memNotes->toPlainText()}};
}

void TfrmEditKAPersons::ClearInputs()
{
    cbJob->setEditText(QString());
    edEMail->clear();
    edPhone->clear();
    edFIO->clear();
    memNotes->clear();
    edFIO->setFocus();
}

bool TfrmEditKAPersons::FormCloseQuery(int &modalResult)
{
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    ActionListUpdate();
    return closes;
}

void TfrmEditKAPersons::notesChange()
{
    // The cut blocks the editor's signals, so it does not call this slot again, and DataModified
    // runs once for the change.
    KeepPlainTextWithin(memNotes, NotesLength);
    DataModified();
}

void TfrmEditKAPersons::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

void TfrmEditKAPersons::ActionListUpdate()
{
    // A name of blanks counts as empty: three spaces leave both actions off. Apply also needs ID
    // 0, so a stored person can be saved through OK alone.
    aOK->setEnabled(!edFIO->text().trimmed().isEmpty() && Modified);
    aApply->setEnabled(aOK->isEnabled() && Modified && ID == 0);
}
