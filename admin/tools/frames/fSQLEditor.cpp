/*
 * Sends the typed SQL to the server and shows what comes back, rows in a grid or the outcome of a
 * script. The execute action runs aExecuteExecute, which takes its text from typedText and offers
 * it to the server as a query first. An answer with rows goes to runQuery, and a null one hands
 * the same text to runScript, which asks before it runs. Both report through the one result line
 * under the grid. Closing cdsSQL clears that line and hides the grid's header, so a result line
 * has to be written after the data set was closed or reopened.
 */
#include "admin/tools/frames/fSQLEditor.h"

#include "admin/tools/AdminTexts.h"
#include "admin/tools/ConsoleDataSet.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "core/data/CallStop.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names both the section of the language texts and the help topic that DoHelp opens.
const QString SQLEditorSection = QStringLiteral("fmSQLEditor");

QString sqlEditorText(const char *key)
{
    return AdminText(SQLEditorSection, key);
}

} // namespace

TfmSQLEditor::TfmSQLEditor(QWidget *parent)
    : TdnBaseFrame(parent),
      splitter(new QSplitter(Qt::Vertical, this)),
      memSQL(new QPlainTextEdit),
      aExecute(new QAction(QStringLiteral("Execute"), this)),
      btnExecute(new QToolButton),
      pcResult(new TdnPageControl),
      tsRes(new QWidget),
      grdMain(new TdnDBGrid),
      panRes(new QLabel),
      tsMessages(new QWidget),
      MemoMessages(new QPlainTextEdit),
      cdsSQL(new TConsoleDataSet(this))
{
    setObjectName(QStringLiteral("fmSQLEditor"));
    splitter->setObjectName(QStringLiteral("splitter"));
    memSQL->setObjectName(QStringLiteral("memSQL"));
    aExecute->setObjectName(QStringLiteral("aExecute"));
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    pcResult->setObjectName(QStringLiteral("pcResult"));
    tsRes->setObjectName(QStringLiteral("tsRes"));
    grdMain->setObjectName(QStringLiteral("grdMain"));
    panRes->setObjectName(QStringLiteral("panRes"));
    tsMessages->setObjectName(QStringLiteral("tsMessages"));
    MemoMessages->setObjectName(QStringLiteral("MemoMessages"));
    cdsSQL->setObjectName(QStringLiteral("cdsSQL"));

    aExecute->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Ctrl+E has to work while the focus is in memSQL, a child of the frame. This context covers
    // children, but just for the widget the action was added to, hence the addAction on the frame
    // itself.
    aExecute->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(aExecute);
    btnExecute->setDefaultAction(aExecute);
    btnExecute->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // aExecuteExecute catches CallCancelled alone; whatever else a server call throws passes
    // through to runReporting.
    connect(aExecute, &QAction::triggered, this, [this] { runReporting([this] { aExecuteExecute(); }); });

    memSQL->setFont(QFont(QStringLiteral("Monospace")));
    MemoMessages->setReadOnly(true);
    grdMain->setDataSet(cdsSQL);
    grdMain->setFrameShape(QFrame::NoFrame);
    connect(cdsSQL, &TDataSet::afterClose, this, [this] { cdsSQLAfterClose(); });

    auto *editor = new QWidget;
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(memSQL);
    editorLayout->addWidget(btnExecute, 0, Qt::AlignLeft);
    auto *resultLayout = new QVBoxLayout(tsRes);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(grdMain);
    resultLayout->addWidget(panRes);
    auto *messagesLayout = new QVBoxLayout(tsMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    messagesLayout->addWidget(MemoMessages);
    pcResult->addTab(tsRes, QStringLiteral("Result"));
    pcResult->addTab(tsMessages, QStringLiteral("Messages"));
    splitter->addWidget(editor);
    splitter->addWidget(pcResult);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // No close has happened yet, so the handler is called by hand to start with a hidden header
    // and an empty result line.
    cdsSQLAfterClose();
}

TfmSQLEditor::~TfmSQLEditor() = default;

void TfmSQLEditor::DoOpen(const QVariant &param)
{
    TdnBaseFrame::DoOpen(param);
    UpdateActionList();
}

void TfmSQLEditor::DoHelp()
{
    ShowHelpTopic(SQLEditorSection);
}

// Replaces the English captions set in the constructor. The tabs are looked up by their page, so
// their order in pcResult does not matter here.
void TfmSQLEditor::SetCaptions()
{
    setWindowTitle(sqlEditorText("Title"));
    pcResult->setTabText(pcResult->indexOf(tsRes), sqlEditorText("Result"));
    pcResult->setTabText(pcResult->indexOf(tsMessages), sqlEditorText("Messages"));
    aExecute->setText(sqlEditorText("Execute"));
    TdnBaseFrame::SetCaptions();
}

void TfmSQLEditor::UpdateActionList()
{
    for (QAction *action : {aNew, aPatternInsert, aProperties, aDel, aRefresh, aPrint})
        action->setEnabled(false);
    // The console is the administrator's; the server refuses it to anyone else.
    aExecute->setEnabled(Profile().UserID == 0);
    TdnBaseFrame::UpdateActionList();
}

QString TfmSQLEditor::typedText() const
{
    // QTextCursor separates the lines of a selection with U+2029 instead of a line feed, and the
    // server would get that character inside the SQL. A selection of nothing but white space
    // counts as none, and the whole text is taken.
    const QString selected = memSQL->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    return selected.trimmed().isEmpty() ? memSQL->toPlainText().trimmed() : selected.trimmed();
}

void TfmSQLEditor::aExecuteExecute()
{
    const QString sql = typedText();
    if (sql.isEmpty())
        return;
    MemoMessages->clear();
    try {
        // The server fills `out` beside the rows. Its first value says whether the rows were cut
        // at the limit; with an empty list value(0) is an invalid QVariant, which reads as false.
        QVariantList out;
        const QVariant rows =
            CallStoppableTask(Connection(), GetLangText(QStringLiteral("Common"), QStringLiteral("Executing")),
                              ServerMethods::sql_Select, {sql}, &out);
        // A null answer means that the text was not a query. The script call sits inside the same
        // try, so a stop of either call ends in showStopped.
        if (rows.isValid() && !rows.isNull())
            runQuery(rows, out.value(0).toBool());
        else
            runScript(sql);
    } catch (const CallCancelled &stopped) {
        showStopped(stopped);
    }
}

void TfmSQLEditor::runQuery(const QVariant &rows, bool capped)
{
    cdsSQL->openRows(rows.value<DataPacket>());
    // Comes after openRows because a close of the earlier rows would hide the header again and
    // clear the result line.
    grdMain->setHeaderHidden(false);
    QString result = u' ' + sqlEditorText("SelectedRecords").arg(cdsSQL->recordCount());
    if (capped)
        result += QStringLiteral("; ") + sqlEditorText("RowsCapped");
    showResult(result);
    pcResult->setCurrentWidget(tsRes);
}

void TfmSQLEditor::runScript(const QString &sql)
{
    // The rows of the last query go before the question is asked, so the grid is empty even if the
    // user then answers No.
    cdsSQL->close();
    if (ShowMessageDlg(sqlEditorText("ScriptConfirm"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    showResult(u' ' + sqlEditorText("ScriptExecuting") + QStringLiteral("..."));
    const QString answer =
        CallStoppableTask(Connection(), sqlEditorText("ScriptExecuting"), ServerMethods::sql_Script, {sql}).toString();
    // An empty answer is success; any other text is the server's error, shown whole on the
    // messages page. The result line says which of the two it was.
    if (answer.isEmpty()) {
        pcResult->setCurrentWidget(tsRes);
        showResult(u' ' + sqlEditorText("ScriptSuccess"));
        return;
    }
    pcResult->setCurrentWidget(tsMessages);
    showResult(u' ' + sqlEditorText("ScriptError"));
    MemoMessages->setPlainText(answer);
}

// What the server answered to the stop is the message.
void TfmSQLEditor::showStopped(const CallCancelled &stopped)
{
    // The page is switched here since a stopped call returns to neither runQuery nor runScript,
    // which would otherwise choose it.
    pcResult->setCurrentWidget(tsMessages);
    showResult(u' ' + sqlEditorText("Stopped"));
    MemoMessages->setPlainText(QString::fromUtf8(stopped.what()));
}

void TfmSQLEditor::showResult(const QString &line)
{
    panRes->setText(line);
}

// Runs on each close of cdsSQL and once from the constructor.
void TfmSQLEditor::cdsSQLAfterClose()
{
    grdMain->setHeaderHidden(true);
    panRes->clear();
}
