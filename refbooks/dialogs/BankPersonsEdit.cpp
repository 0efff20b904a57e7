/*
 * Edits one contact person of a bank on top of TBaseDlg, which is told the table, the key and the
 * providers in the constructor. GrpID holds the bank and has to be set before setid, which looks
 * the person up among that bank's persons. Typing sets Modified, and ActionListUpdate derives the
 * state of the OK and Apply buttons from Modified, ID and the name. On saving, RecordParams
 * supplies the values.
 */
#include "refbooks/dialogs/BankPersonsEdit.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace {

const QString Section = QStringLiteral("frmBankPersonsEdit");

} // namespace

TfrmBankPersonsEdit::TfrmBankPersonsEdit(QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(Section);
    AsksToSaveChanges = true;
    KeyTable = QStringLiteral("bankspersons");
    KeyField = QStringLiteral("personid");
    InsertProvider = QStringLiteral("pBankPersons_Ins");
    UpdateProvider = QStringLiteral("pBankPersons_Upd");
    auto *form = new QFormLayout(panMain);
    form->setContentsMargins(10, 10, 10, 10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edFIO = addEdit("edFIO", "FIO", 128);
    edJob = addEdit("edJob", "Job", 128);
    edPhone = addEdit("edPhone", "Phone", 64);
    edEMail = addEdit("edEMail", "EMail", 64);
    edNotes = addEdit("edNotes", "Notes", 255);
    for (QLineEdit *edit : {edFIO, edJob, edPhone, edEMail, edNotes}) {
        auto *label = new QLabel(panMain);
        // The label takes the edit's name with "ed" replaced by "l": "edFIO" gives "lFIO".
        label->setObjectName(u'l' + edit->objectName().mid(2));
        label->setBuddy(edit);
        form->addRow(label, edit);
        // The label stays empty here; SetCaptions fills it from the key kept beside it.
        m_labels.append({label, edit->property("labelKey").toString()});
    }
    ActionListUpdate();
    resize(380, 210);
}

QLineEdit *TfrmBankPersonsEdit::addEdit(const char *name, const char *labelKey, int maxLength)
{
    auto *edit = new QLineEdit(panMain);
    edit->setObjectName(QLatin1StringView(name));
    edit->setMaxLength(maxLength);
    edit->setProperty("labelKey", QLatin1StringView(labelKey).toString());
    // textEdited fires for the user's typing but not for setText, so loading a record does not
    // mark it as modified.
    connect(edit, &QLineEdit::textEdited, this, &TfrmBankPersonsEdit::DataModified);
    return edit;
}

void TfrmBankPersonsEdit::setid(int id)
{
    // A copy keeps ID at 0 and so counts as new, while the fields below are still loaded from the
    // source person `id`.
    ID = CopyMode ? 0 : id;
    if (id != 0) {
        const auto persons = OpenProvider(Connection(), QStringLiteral("pBankPersons_List"),
                                          {{QStringLiteral("bankid"), GrpID}});
        // The provider returns all persons of the bank, so the wanted one is searched for; a
        // person missing from that bank's list is an error, not an empty card.
        if (!persons->locate(QStringLiteral("personid"), {id}))
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        edFIO->setText(persons->fieldByName(u"name")->asString());
        edJob->setText(persons->fieldByName(u"job")->asString());
        edPhone->setText(persons->fieldByName(u"phone")->asString());
        edEMail->setText(persons->fieldByName(u"email")->asString());
        edNotes->setText(persons->fieldByName(u"notes")->asString());
    }
    Modified = false;
    ActionListUpdate();
}

void TfrmBankPersonsEdit::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const auto &[label, key] : std::as_const(m_labels))
        label->setText(GetLangText(Section, key) + u':');
    // The title reuses the text of the name's label, without the colon.
    setWindowTitle(GetLangText(Section, QStringLiteral("FIO")));
}

ProviderParams TfrmBankPersonsEdit::RecordParams(int id) const
{
    return {{QStringLiteral("personid"), id},
            {QStringLiteral("bankid"), GrpID},
            {QStringLiteral("name"), edFIO->text().trimmed()},
            {QStringLiteral("phone"), edPhone->text().trimmed()},
            {QStringLiteral("email"), edEMail->text().trimmed()},
            {QStringLiteral("job"), edJob->text().trimmed()},
            {QStringLiteral("notes"), edNotes->text().trimmed()}};
}

void TfrmBankPersonsEdit::WriteRecord(int id, bool isNew)
{
    TBaseDlg::WriteRecord(id, isNew);
    // Set after the base has written, and the same for a new and a changed person.
    RefreshCode = 1;
}

void TfrmBankPersonsEdit::ClearInputs()
{
    // clear() emits no textEdited, so this neither sets Modified nor updates the buttons.
    for (QLineEdit *edit : {edFIO, edJob, edPhone, edEMail, edNotes})
        edit->clear();
    edFIO->setFocus();
}

bool TfrmBankPersonsEdit::FormCloseQuery(int &modalResult)
{
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    // Computed again once the base has dealt with the request, because a change of Modified or ID
    // does not update the buttons by itself.
    ActionListUpdate();
    return closes;
}

void TfrmBankPersonsEdit::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

void TfrmBankPersonsEdit::ActionListUpdate()
{
    aOK->setEnabled(!edFIO->text().trimmed().isEmpty());
    // Apply is for new persons only, copies included, since both have ID 0; an existing person is
    // saved with OK.
    aApply->setEnabled(aOK->isEnabled() && Modified && ID == 0);
}
