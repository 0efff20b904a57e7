/*
 * Loads, shows and saves one record of a reference book, driven by a setup that names its table,
 * key and providers. setid fetches the record and fills the inputs, the default box and the title.
 * User edits reach DataModified, which sets Modified and has ActionListUpdate enable the actions.
 * Derived dialogs add their rows in the constructor and override loadFields, fieldParams,
 * clearFields and isComplete for their own columns.
 */
#include "refbooks/dialogs/RefBookDialog.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

RefBookDialog::RefBookDialog(RefBookDialogSetup setup, bool withDefault, QWidget *parent)
    : TBaseDlg(parent), edName(new QLineEdit(panMain)), lName(nullptr), m_setup(std::move(setup)),
      form(new QFormLayout(panMain))
{
    // Read from m_setup, since setup has been moved from by now.
    KeyTable = m_setup.table;
    AsksToSaveChanges = true;
    KeyField = m_setup.keyColumn;
    InsertProvider = m_setup.insertProvider;
    UpdateProvider = m_setup.updateProvider;
    form->setContentsMargins(10, 10, 10, 10);
    form->setHorizontalSpacing(8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(m_setup.nameLength);
    watch(edName);
    lName = addRow(QStringLiteral("lName"), m_setup.nameLabelKey, edName);
    if (withDefault) {
        chbDefault = new QCheckBox(panMain);
        chbDefault->setObjectName(QStringLiteral("chbDefault"));
        connect(chbDefault, &QCheckBox::clicked, this, &RefBookDialog::DataModified);
        // The record saved as the default keeps its flag while it stays loaded.
        connect(this, &TBaseDlg::RecordSaved, this, [this] {
            if (chbDefault->isChecked())
                chbDefault->setEnabled(false);
        });
    }
    // While this constructor runs, isComplete resolves to the version here, so inputs a derived
    // class has yet to create are not touched.
    ActionListUpdate();
}

void RefBookDialog::setid(int id)
{
    // With id 12 and CopyMode set, record 12 is loaded as the source, but ID becomes 0 and the
    // state Copy.
    m_state = id == 0 ? RecordState::New : (CopyMode ? RecordState::Copy : RecordState::Existing);
    ID = CopyMode ? 0 : id;
    bool recordIsDefault = false;
    if (id != 0) {
        const auto record = OpenProvider(Connection(), m_setup.getProvider, {{m_setup.keyParam, id}});
        // Another user deleted it: an empty record saved would store nothing.
        if (record->isEmpty())
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        edName->setText(record->fieldByName(u"name")->asString());
        loadFields(*record);
        // findField allows for a record without a def column, which then counts as not the
        // default.
        const TField *def = record->findField(u"def");
        recordIsDefault = def && def->asInteger() == 1;
    }
    loadDefaultState(m_state, recordIsDefault);
    updateTitle();
    // Reset after all inputs are filled, so changes reported during loading do not count as edits.
    Modified = false;
    ActionListUpdate();
}

void RefBookDialog::loadDefaultState(RecordState state, bool recordIsDefault)
{
    if (!chbDefault)
        return;
    const DefaultBox box = defaultBoxAfterLoad(m_setup.defaultRules, state, bookHasDefault(), recordIsDefault);
    chbDefault->setChecked(box.checked);
    chbDefault->setEnabled(box.enabled);
}

bool RefBookDialog::bookHasDefault() const
{
    // Without a provider to ask, the book is taken to have a default.
    if (m_setup.getDefProvider.isEmpty())
        return true;
    return !OpenProvider(Connection(), m_setup.getDefProvider)->isEmpty();
}

void RefBookDialog::updateTitle()
{
    const QString key = m_state == RecordState::New    ? m_setup.titleNewKey
                        : m_state == RecordState::Copy ? m_setup.titleCopyKey
                                                       : m_setup.titleEditKey;
    const bool fromOpener = m_setup.titlesFromOpener && !ParentName.isEmpty();
    setWindowTitle(GetLangText(fromOpener ? ParentName : captionSection(), key));
}

void RefBookDialog::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // addRow leaves its labels without text; they get it here, from the stored keys.
    for (const auto &[label, key] : std::as_const(m_labels))
        label->setText(labelText(key));
    if (chbDefault)
        chbDefault->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Default")));
    updateTitle();
}

void RefBookDialog::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

void RefBookDialog::ActionListUpdate()
{
    // A name of spaces alone counts as empty. Apply also needs a change, while OK is available for
    // an unchanged record.
    aOK->setEnabled(!edName->text().trimmed().isEmpty() && isComplete());
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

void RefBookDialog::loadFields(const TDataSet &) {}

ProviderParams RefBookDialog::fieldParams() const
{
    return {};
}

void RefBookDialog::clearFields() {}

bool RefBookDialog::isComplete() const
{
    return true;
}

QString RefBookDialog::captionSection() const
{
    return m_setup.captionSection.isEmpty() ? ParentName : m_setup.captionSection;
}

QString RefBookDialog::labelText(const QString &key) const
{
    return GetLangText(captionSection(), key) + u':';
}

QLabel *RefBookDialog::addRow(const QString &labelName, const QString &key, QWidget *input)
{
    auto *label = new QLabel(panMain);
    label->setObjectName(labelName);
    label->setBuddy(input);
    m_labels.append({label, key});
    form->addRow(label, input);
    m_lastRowInput = input;
    return label;
}

void RefBookDialog::addDefaultRow()
{
    form->addRow(QString(), chbDefault);
    // m_lastRowInput is the input of the latest addRow call, so this belongs after all other rows.
    setTabOrder(m_lastRowInput, chbDefault);
}

void RefBookDialog::watch(QLineEdit *edit)
{
    // textEdited fires for typing but not for setText, so filling the inputs from a record is not
    // taken for an edit.
    connect(edit, &QLineEdit::textEdited, this, &RefBookDialog::DataModified);
}

ProviderParams RefBookDialog::RecordParams(int id) const
{
    ProviderParams params{{m_setup.keyParam, id}, {QStringLiteral("name"), edName->text().trimmed()}};
    params.append(fieldParams());
    if (chbDefault)
        params.append({QStringLiteral("def"), chbDefault->isChecked() ? 1 : 0});
    if (m_setup.writesDeleted)
        params.append({QStringLiteral("deleted"), 0});
    return params;
}

void RefBookDialog::WriteRecord(int id, bool isNew)
{
    // The provider gets no id and runs before the record is written; the record's own def value is
    // in RecordParams.
    if (chbDefault && chbDefault->isChecked())
        ExecuteProvider(Connection(), m_setup.setDefProvider);
    TBaseDlg::WriteRecord(id, isNew);
}

bool RefBookDialog::FormCloseQuery(int &modalResult)
{
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    // Done after the base call so that the actions match Modified if the dialog stays open.
    ActionListUpdate();
    return closes;
}

void RefBookDialog::ClearInputs()
{
    // A copy keeps its name and fields as the starting point for the next record.
    if (m_state != RecordState::Copy) {
        edName->clear();
        clearFields();
    }
    if (chbDefault) {
        chbDefault->setChecked(false);
        // Saving a record as the default disabled the box, so it has to be enabled again for the
        // next one.
        chbDefault->setEnabled(true);
    }
    edName->setFocus();
}
