/*
 * Turns a caller's list of export columns into rows the user can edit, and on OK turns the rows
 * back into that list. SetFList fills mdCols, the base class's controls work on those rows, and
 * FormCloseQuery reads them through chosenColumns. A changed list with a function id goes to the
 * server before the caller's list is touched, so a failed save alters neither. SetGrid has to come
 * before SetFList.
 */
#include "exchange/export/Export.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "kit/model/DataSetColumns.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <stdexcept>

namespace {

const QString Section = QStringLiteral("frmExport");

// The header of the user's export profile of the function, made when there is
// none yet; answers its id.
int profileHeader(TdnSocketConnection &connection, int funId)
{
    // The function id alone is enough: the server looks among the profiles of the user logged in
    // on this connection.
    const auto stored = OpenProvider(connection, QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), funId}});
    if (!stored->isEmpty())
        return stored->fieldByName(u"expid")->asInteger();
    // The server's id counter: two users storing their first profile at once
    // never get the same id.
    const int expid = GetMaxID(connection, QStringLiteral("expprofile"), QStringLiteral("expid"));
    ExecuteProvider(connection, QStringLiteral("pExp_Ins"),
                    {{QStringLiteral("expid"), expid}, {QStringLiteral("funid"), funId}});
    return expid;
}

} // namespace

TfrmExport::TfrmExport(QWidget *parent)
    : ColumnListDialog({.listName = QStringLiteral("grdE"), .boxName = QStringLiteral("chbShowExcel"),
                        .moreFields = {QStringLiteral("colname2")}, .helpTopic = ClassName},
                       parent),
      chbShowExcel(box()),
      grdE(listGrid())
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));
    aOK->setText(QStringLiteral("Export"));
    chbShowExcel->setText(QStringLiteral("Open the document after the export"));
    imgFun->setPixmap(ProgramIcon(piExcel).pixmap(32, 32));
    // The lists make the chooser through the form registry, which sets no captions.
    SetCaptions();
}

void TfrmExport::SetCaptions()
{
    // The base class's texts come first, then this dialog's own replace them. Without a language
    // manager the constructor's English texts stay.
    ColumnListDialog::SetCaptions();
    if (!LangManager())
        return;
    aOK->setText(GetLangText(Section, QStringLiteral("Export")));
    chbShowExcel->setText(GetLangText(Section, QStringLiteral("ShowExcel")));
    setWindowTitle(u' ' + GetLangText(CommonTexts, QStringLiteral("Excel")));
}

void TfrmExport::SetCaption(const QString &caption)
{
    lName->setText(caption);
}

void TfrmExport::SetFList(ExportColumnList *fields)
{
    if (!m_grid)
        throw std::logic_error("the export dialog lists the columns of its grid: SetGrid comes first");
    // A pointer, not a copy: the caller's list must live until the dialog has closed, since
    // FormCloseQuery writes into it.
    m_fields = fields;
    mdCols->disableControls();
    mdCols->emptyDataSet();
    for (const ExportColumnItem &item : *fields) {
        const std::optional<QString> caption = ExportColumnCaption(m_grid, item.name);
        if (!caption)
            continue;
        // The count taken before the append numbers the rows 0, 1, 2 without a gap, even after a
        // skipped item.
        appendColumn(*caption, item.name, item.exported, true, mdCols->recordCount());
        mdCols->edit();
        mdCols->fieldByName(u"colname2")->setAsString(item.name);
        mdCols->post();
    }
    mdCols->first();
    mdCols->enableControls();
}

bool TfrmExport::ShowExcel() const
{
    return chbShowExcel->isChecked();
}

ExportColumnList TfrmExport::chosenColumns() const
{
    // Reads by row number, so the current record stays where the user left it.
    ExportColumnList columns;
    const TField *name = mdCols->fieldByName(u"colname");
    const TField *visible = mdCols->fieldByName(u"vis");
    for (int row = 0; row < mdCols->recordCount(); ++row)
        columns.append({mdCols->valueAt(row, name->index()).toString(), mdCols->valueAt(row, visible->index()).toInt() == 1});
    return columns;
}

bool TfrmExport::FormCloseQuery(int modalResult)
{
    if (modalResult != mrOk)
        return true;
    const ExportColumnList chosen = chosenColumns();
    // Without a function id there is no profile to store, yet the choices still reach the caller's
    // list below.
    if (Changed() && m_funId != 0 && !storeProfile(chosen))
        return false;
    if (m_fields)
        *m_fields = chosen;
    return true;
}

bool TfrmExport::storeProfile(const ExportColumnList &columns)
{
    TdnSocketConnection &connection = ClientSession::current().connection();
    try {
        // The old rows are deleted and all columns inserted anew, numbered from 1. The transaction
        // brings the old rows back if one insert fails, and takes back a header made for it.
        RunInTransaction(connection, [&] {
            const int expid = profileHeader(connection, m_funId);
            ExecuteProvider(connection, QStringLiteral("pExpDet_Del"), {{QStringLiteral("expid"), expid}});
            for (qsizetype i = 0; i < columns.size(); ++i) {
                // Switched-off columns are stored too, with checked 0, so they keep their place in
                // the order.
                ExecuteProvider(connection, QStringLiteral("pExpDet_Ins"),
                                {{QStringLiteral("expid"), expid},
                                 {QStringLiteral("num"), int(i + 1)},
                                 {QStringLiteral("checked"), columns[i].exported ? 1 : 0},
                                 {QStringLiteral("fieldname"), columns[i].name}});
            }
        });
    } catch (const std::exception &error) {
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
        return false;
    }
    return true;
}
