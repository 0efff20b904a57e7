/*
 * Shows the logged changes of one record in a grid, with the data before and after decoded into
 * readable lines. The caller sets TabID first and then calls SetID, which opens the provider with
 * both ids. While the grid paints, its column callbacks translate each stored value: the code into
 * an icon, the system name through m_users, the data lists through DecodedText. An event filter on
 * the viewport keeps the two data columns fitted to the width.
 */
#include "admin/tools/dialogs/OperHistory.h"

#include "admin/tools/AdminTexts.h"
#include "admin/tools/OpCodeIcons.h"
#include "admin/tools/OperLogData.h"
#include "admin/tools/dialogs/OperProps.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A cell shows this much of a decoded text.
constexpr qsizetype DecodedTextLength = 255;

} // namespace

TfrmOperHistory::TfrmOperHistory(QWidget *parent)
    : TBaseDlg(parent), grdMain(new TdnDBGrid(panMain)), cdsMain(std::make_unique<TdnClientDataSet>())
{
    setObjectName(QStringLiteral("frmOperHistory"));
    grdMain->setObjectName(QStringLiteral("grdMain"));
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    cdsMain->setProviderName(QStringLiteral("pOperLog_History"));
    cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    grdMain->setDataSet(cdsMain.get());
    grdMain->setWordWrap(true);
    // Decoded data can fill several lines, so each row needs a height of its own.
    grdMain->setUniformRowHeights(false);
    grdMain->setColumns({
        {.name = QStringLiteral("colOpCode"), .fieldName = QStringLiteral("opcode"), .caption = QStringLiteral(" "),
         .width = 24, .icon = [](const QVariant &value) { return OpCodeIcon(value.toString()); }},
        {.name = QStringLiteral("colDate"), .fieldName = QStringLiteral("ondate_"), .caption = QStringLiteral("Date"),
         .width = 150},
        {.name = QStringLiteral("colUser"), .fieldName = QStringLiteral("username"), .caption = QStringLiteral("User"),
         .width = 110, .getText = [this](const QVariant &value, int) { return userNameOf(value.toString()); }},
        {.name = QStringLiteral("colBefore"), .fieldName = QStringLiteral("databefore"),
         .caption = QStringLiteral("Before"),
         .getText = [this](const QVariant &value, int) { return DecodedText(value.toString()); }},
        {.name = QStringLiteral("colAfter"), .fieldName = QStringLiteral("dataafter"), .caption = QStringLiteral("After"),
         .getText = [this](const QVariant &value, int) { return DecodedText(value.toString()); }},
    });
    // Width changes reach the viewport as Resize events, which eventFilter uses to refit the data
    // columns.
    grdMain->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdMain);
    btnCancel->hide();
    btnApply->hide();
    resize(760, 380);
}

// Defined here because the header only declares TdnClientDataSet, and the unique_ptr members need
// the complete type to delete it.
TfrmOperHistory::~TfrmOperHistory() = default;

QString TfrmOperHistory::section() const
{
    return ParentName.isEmpty() ? QStringLiteral("fmOperLog") : ParentName;
}

void TfrmOperHistory::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(AdminText(section(), "DocHistory"));
    grdMain->setColumnCaption(QStringLiteral("colDate"), AdminText(section(), "OperDate"));
    grdMain->setColumnCaption(QStringLiteral("colUser"), AdminText(section(), "User"));
    grdMain->setColumnCaption(QStringLiteral("colBefore"), AdminText(section(), "DataBefore"));
    grdMain->setColumnCaption(QStringLiteral("colAfter"), AdminText(section(), "DataAfter"));
}

QString TfrmOperHistory::userNameOf(const QString &sysName) const
{
    // m_users is null until the first SetID. locate moves the current row of that set, although
    // this method is const.
    if (m_users && m_users->locate(QStringLiteral("sysname"), {sysName}))
        return m_users->fieldByName(u"name")->asString();
    return QStringLiteral("?");
}

QString TfrmOperHistory::DecodedText(const QString &dataList) const
{
    if (dataList.isEmpty())
        return QString();
    const OperLogDecoded decoded = DecodeOperLogData(OperLogLayoutOfTable(TabID), dataList,
                                                     AdminText(section(), "DocDate"), Profile().BaseCurrShortName);
    // The limit counts characters, with two for each CR LF, and may cut the last line short.
    return OperLogText(decoded, section()).join(QStringLiteral("\r\n")).left(DecodedTextLength);
}

void TfrmOperHistory::SetID(int id)
{
    ID = id;
    // The user list is read once and kept, since userNameOf searches it for each cell.
    if (!m_users)
        m_users = OpenProvider(Connection(), QStringLiteral("pSysUsers_List"));
    cdsMain->setConnection(&Connection());
    // The set is closed before its parameters are rebuilt, so that open reads the new record.
    // TabID goes in as it stands now; changing it later has no effect on the rows until the next
    // SetID.
    cdsMain->close();
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("tabid")).setValue(TabID);
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    cdsMain->open();
    // The rows run oldest first, so this goes to the newest one.
    cdsMain->last();
    fitDataColumns();
}

bool TfrmOperHistory::FormCloseQuery(int &)
{
    return true;
}

bool TfrmOperHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitDataColumns();
    return TBaseDlg::eventFilter(watched, event);
}

// The data columns share what the other columns leave of the grid's width.
void TfrmOperHistory::fitDataColumns()
{
    // With the starting widths 24, 150 and 110, others is 284; a viewport of 740 leaves (740 - 284
    // - 2) / 2 = 227 for each data column. In a narrow grid each keeps at least 40.
    int others = 0;
    for (const QString &name : {QStringLiteral("colOpCode"), QStringLiteral("colDate"), QStringLiteral("colUser")})
        others += grdMain->columnWidth(grdMain->sectionOf(name));
    // The viewport leaves out the scroll bar already.
    const int each = std::max(40, (grdMain->viewport()->width() - others - 2) / 2);
    grdMain->setColumnWidth(grdMain->sectionOf(QStringLiteral("colBefore")), each);
    grdMain->setColumnWidth(grdMain->sectionOf(QStringLiteral("colAfter")), each);
}
