/*
 * Fills, checks and stores one row of the test table for the dialog base class, which drives the
 * saving. The constructor names the table, key and providers that the base works with; setid then
 * loads a row into the two inputs, or leaves them empty for id 0. CheckInput, TakeNewID,
 * RecordParams and ClearInputs are the steps that the base calls.
 */
#include "EditTestItem.h"

#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QFormLayout>
#include <QLineEdit>
#include <stdexcept>

TfrmEditTestItem::TfrmEditTestItem(int *loads) : m_loads(loads)
{
    setObjectName(QStringLiteral("frmEditTestItem"));
    KeyTable = QStringLiteral("vt_test_items");
    KeyField = QStringLiteral("id");
    InsertProvider = QStringLiteral("pTestItems_Ins");
    UpdateProvider = QStringLiteral("pTestItems_Upd");
    RefreshClassName = QStringLiteral("TfmTestItems");
    auto *form = new QFormLayout(panMain);
    edName = new QLineEdit(panMain);
    edName->setObjectName(QStringLiteral("edName"));
    edPrice = new QLineEdit(panMain);
    edPrice->setObjectName(QStringLiteral("edPrice"));
    form->addRow(QStringLiteral("Name"), edName);
    form->addRow(QStringLiteral("Price"), edPrice);
    // textEdited comes only from the user's typing, so the setText calls in setid do not mark the
    // dialog as modified.
    for (QLineEdit *edit : {edName, edPrice})
        connect(edit, &QLineEdit::textEdited, this, [this] { Modified = true; });
}

void TfrmEditTestItem::setid(int id)
{
    // Counted before the provider is called, so a load that throws counts too.
    ++*m_loads;
    if (id != 0) {
        const auto row = OpenProvider(Connection(), QStringLiteral("pTestItems_Get"), {{QStringLiteral("id"), id}});
        if (row->eof())
            throw std::runtime_error("the test item is gone");
        edName->setText(row->fieldByName(u"name")->asString());
        edPrice->setText(row->fieldByName(u"price")->asString());
    }
    // Reached only after a successful load. A copy keeps the loaded inputs but gets ID 0, the same
    // as a new record.
    ID = CopyMode ? 0 : id;
}

bool TfrmEditTestItem::CheckInput()
{
    if (!edName->text().trimmed().isEmpty())
        return true;
    ShowMessageDlg(QStringLiteral("A name is needed."), mdkWarning, mdbOk);
    return false;
}

ProviderParams TfrmEditTestItem::RecordParams(int id) const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), edName->text()},
            {QStringLiteral("price"), edPrice->text().toDouble()},
            {QStringLiteral("ondate"), QDate(2024, 6, 1)},
            {QStringLiteral("note"), QStringLiteral("from the dialog")}};
}

int TfrmEditTestItem::TakeNewID()
{
    if (idsByGetMaxID)
        return TBaseDlg::TakeNewID();
    return OpenProvider(Connection(), QStringLiteral("pTestItems_NewID"))->fieldByName(u"id")->asInteger();
}

void TfrmEditTestItem::ClearInputs()
{
    edName->clear();
    edPrice->clear();
}
