/*
 * Shows the active users in a grid and turns the function id and the idle seconds of each row into
 * words. DoOpen switches refreshing on and starts a timer, whose ticks reload the list while
 * m_refreshing is set; DoClose undoes both. SetCaptions loads the function names in the current
 * language, and functionName looks them up whenever the grid asks for a cell's text.
 */
#include "admin/frames/fmUserMonitor.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/InWords.h"
#include "core/session/LangSettings.h"
#include "admin/RightsGrid.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>

namespace {

const QString UserMonitorSection = QStringLiteral("fmUserMonitor");

// The function and interval columns show words, though they hold numbers.
class LeftAlignedDelegate : public GridItemDelegate
{
public:
    LeftAlignedDelegate(const QStringList &columnNames, QObject *parent)
        : GridItemDelegate(parent), m_columnNames(columnNames)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first because it fills the option, which would otherwise overwrite
        // the alignment set here.
        GridItemDelegate::initStyleOption(option, index);
        // Columns are matched by name rather than by position, so the alignment does not depend on
        // their order.
        if (m_columnNames.contains(index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString()))
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

private:
    QStringList m_columnNames;
};

} // namespace

TfmUserMonitor::TfmUserMonitor(QWidget *parent) : TfmBaseRef(parent)
{
    setObjectName(QStringLiteral("fmUserMonitor"));
    setWindowTitle(QStringLiteral("Active users"));
    KeyField = QStringLiteral("userid");
    cdsMain->setProviderName(QStringLiteral("pSysActiveUsers_List"));
    cdsMain->setIndexFieldNames(QStringLiteral("name DESC"));
    grdMain->setColumns(
        {{.name = QStringLiteral("colLogin"), .fieldName = QStringLiteral("login"), .width = LoginWidth},
         {.name = QStringLiteral("colFullName"), .fieldName = QStringLiteral("name"), .width = 170},
         {.name = QStringLiteral("colFunction"),
          .fieldName = QStringLiteral("funid"),
          .getText = [this](const QVariant &value, int) { return functionName(value); }},
         {.name = QStringLiteral("colInterval"),
          .fieldName = QStringLiteral("interval"),
          .width = 150,
          .getText = [](const QVariant &value, int) { return SecondsToWords(value.toLongLong()); }}});
    grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMain->setItemDelegate(new LeftAlignedDelegate({QStringLiteral("colFunction"), QStringLiteral("colInterval")}, grdMain));
    keepColumnFitted(*grdMain, QStringLiteral("colFunction"));
    m_timer.setInterval(RefreshInterval);
    // StopProcess only clears the flag: the timer keeps ticking every 2000 ms without reading, and
    // StartProcess resumes the reloads at the next tick. Errors of a reload go through
    // runReporting, since no caller stands above a timer tick to handle them.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_refreshing)
            runReporting([this] { DoRefresh(0, 0); });
    });
}

TfmUserMonitor::~TfmUserMonitor() = default;

void TfmUserMonitor::DoOpen(const QVariant &param)
{
    StartProcess();
    TfmBaseRef::DoOpen(param);
    // Started only once the base has opened the frame, so an exception there leaves the timer off.
    m_timer.start();
}

// The function column takes the width the others leave.
void TfmUserMonitor::DoShow()
{
    TfmBaseRef::DoShow();
    // The login width goes back to 110 before the fit, because the function column gets what the
    // other columns leave.
    grdMain->setColumnWidth(grdMain->sectionOf(QStringLiteral("colLogin")), LoginWidth);
    grdMain->FitColumn(QStringLiteral("colFunction"));
}

void TfmUserMonitor::DoClose()
{
    m_timer.stop();
    StopProcess();
    // Without the names functionName answers the system text for every id until SetCaptions reads
    // them again.
    m_functionNames.reset();
    TfmBaseRef::DoClose();
}

void TfmUserMonitor::StartProcess()
{
    m_refreshing = true;
}

void TfmUserMonitor::StopProcess()
{
    m_refreshing = false;
}

void TfmUserMonitor::readFunctionNames()
{
    // The old names are replaced only after the provider call returns; if it throws, they stay in
    // use.
    m_functionNames = OpenProvider(Connection(), QStringLiteral("pUserTreeView_Get"),
                                   {{QStringLiteral("profid"), 0}, {QStringLiteral("lang"), CurrentLangSelection().Lang}});
}

QString TfmUserMonitor::functionName(const QVariant &funid) const
{
    const QString system = GetLangText(UserMonitorSection, QStringLiteral("System"));
    bool isNumber = false;
    const int id = funid.toString().toInt(&isNumber);
    // A null, non-numeric or zero id, or names not yet loaded, gives the system text. For example,
    // "abc" clears isNumber and "0" gives id 0, while "17" goes on to the lookup.
    if (funid.isNull() || !isNumber || id == 0 || !m_functionNames)
        return system;
    const QVariant name = m_functionNames->lookup(QStringLiteral("funid"), {id}, QStringLiteral("name"));
    // An id that the names do not contain also falls back to the system text.
    return name.isNull() ? system : name.toString();
}

// The function names follow the interface language.
void TfmUserMonitor::SetCaptions()
{
    setWindowTitle(GetLangText(UserMonitorSection, QStringLiteral("Title")));
    // Each word serves twice: "Login" selects the column colLogin and is also the key of its
    // caption.
    for (const char *column : {"Login", "FullName", "Function", "Interval"})
        grdMain->setColumnCaption(QStringLiteral("col") + QLatin1StringView(column),
                                  GetLangText(UserMonitorSection, QLatin1StringView(column)));
    runReporting([this] { readFunctionNames(); });
    TfmBaseRef::SetCaptions();
}

void TfmUserMonitor::UpdateActionList()
{
    // The list is read-only, so these actions stay off whether or not it has rows.
    for (QAction *action : {aNew, aPatternInsert, aProperties, aDel, aDynamic})
        action->setEnabled(false);
    TfmBaseRef::UpdateActionList();
}
