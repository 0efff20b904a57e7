/*
 * Edits a warehouse and keeps the running session in step with it. WriteRecord stores the record,
 * adds the user grant for a new one and notes that it was new; recordSaved, run by the RecordSaved
 * signal, then widens the session's warehouse filter and refreshes the stock views.
 */
#include "refbooks/dialogs/EditWHouse.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "refbooks/RefBookRules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPlainTextEdit>

namespace {

QPlainTextEdit *newMemo(QWidget *parent, const char *name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1StringView(name));
    // Tab moves to the next input instead of being typed into the text.
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(56);
    return memo;
}

// Texts of at most 255 characters, as the table keeps them.
QString memoText(const QPlainTextEdit &memo)
{
    // The memo sets no limit while typing, so the cut happens at saving: of 300 characters, the
    // first 255 are stored.
    return memo.toPlainText().left(255);
}

} // namespace

TfrmEditWHouse::TfrmEditWHouse(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("warehouse"),
                     .keyColumn = QStringLiteral("wid"),
                     .keyParam = QStringLiteral("wid"),
                     .getProvider = QStringLiteral("pWHouse_Get"),
                     .insertProvider = QStringLiteral("pWHouse_Ins"),
                     .updateProvider = QStringLiteral("pWHouse_Upd"),
                     .setDefProvider = QStringLiteral("pWHouse_SetDef"),
                     .getDefProvider = QStringLiteral("pWHouse_GetDef")},
                    true, parent),
      edAdr(newMemo(panMain, "edAdr")), edNotes(newMemo(panMain, "edNotes"))
{
    setObjectName(QStringLiteral("frmEditWHouse"));
    addRow(QStringLiteral("lAdr"), QStringLiteral("Adr"), edAdr);
    addRow(QStringLiteral("lNotes"), QStringLiteral("Notes"), edNotes);
    addDefaultRow();
    // QPlainTextEdit has no signal for user edits alone, and textChanged also fires when
    // loadFields or clearFields sets the text. The focus test filters those out; if a memo has the
    // focus during a load, setid still resets Modified afterwards.
    for (QPlainTextEdit *memo : {edAdr, edNotes})
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (memo->hasFocus())
                DataModified();
        });
    // Connected before any opener, so that the session knows the new
    // warehouse by the time the opener's list reads its rows again.
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmEditWHouse::recordSaved);
    resize(420, 260);
}

void TfrmEditWHouse::SetCaptions()
{
    RefBookDialog::SetCaptions();
    // Replaces the common caption the base has just set, so it must follow the base call.
    chbDefault->setText(GetLangText(captionSection(), QStringLiteral("Def")));
}

void TfrmEditWHouse::loadFields(const TDataSet &record)
{
    edAdr->setPlainText(record.fieldByName(u"addr")->asString());
    edNotes->setPlainText(record.fieldByName(u"notes")->asString());
}

ProviderParams TfrmEditWHouse::fieldParams() const
{
    return {{QStringLiteral("addr"), memoText(*edAdr)}, {QStringLiteral("notes"), memoText(*edNotes)}};
}

void TfrmEditWHouse::clearFields()
{
    edAdr->clear();
    edNotes->clear();
}

void TfrmEditWHouse::WriteRecord(int id, bool isNew)
{
    // Remembered because the RecordSaved signal passes only the id, and recordSaved must tell a
    // new warehouse from an edited one.
    m_grantedNew = isNew;
    RefBookDialog::WriteRecord(id, isNew);
    // The grant refers to the warehouse by id, so it is written after the record itself.
    if (isNew)
        ExecuteProvider(Connection(), QStringLiteral("pWHouse_UsersIns"), {{QStringLiteral("wid"), id}});
}

void TfrmEditWHouse::recordSaved(int id)
{
    if (m_grantedNew) {
        ProfileValues &session = Profile();
        session.WHFilter = allowedWarehousesWith(session.WHFilter, id);
        // The list of allowed ids matters here only for a limited session, and the test keeps an
        // id from being added twice.
        if (session.WHLimited && !session.WHAllowedIDs.contains(id))
            session.WHAllowedIDs.append(id);
    }
    // Runs for edited warehouses as well, and after the session values are updated, so that a view
    // reading them finds the new warehouse.
    clientShell().ExecRefresh(QStringLiteral("TfmWMat"), -1, 0);
}
