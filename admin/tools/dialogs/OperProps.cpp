/*
 * Shows one operation-log row in full: who, when, what, and the data before and after with the
 * values in bold. setid reads the row and keeps its data, ids, class name and code in members; the
 * two data boxes are filled later, when showEvent calls FormShow. From there a data list goes
 * through DecodeOperLogData, OperLogText and FormatLogData into its box. The kept members also
 * feed printing the document and opening the history of the same record, so both depend on setid
 * having run.
 */
#include "admin/tools/dialogs/OperProps.h"

#include "admin/tools/AdminTexts.h"
#include "admin/tools/dialogs/OperHistory.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "common/LangText.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/PrintCommand.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"

#include <QAction>
#include <QHash>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QToolButton *newToolButton(QWidget *toolBar, const char *name, QAction *action)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // A tool bar without a layout still becomes the button's parent, but the button is then not
    // placed.
    if (toolBar->layout())
        toolBar->layout()->addWidget(button);
    return button;
}

QTextEdit *newDataBox(QWidget *parent, const char *name)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMinimumHeight(90);
    return box;
}

} // namespace

QStringList OperLogText(const OperLogDecoded &decoded, const QString &section)
{
    QStringList lines;
    // The temporary from toLatin1 lives until the whole expression ends, so the pointer from
    // constData holds during the AdminText call.
    for (const OperLogLine &line : decoded.lines)
        lines.append(AdminText(section, line.labelKey.toLatin1().constData()) + QStringLiteral(": ") + line.value);
    return lines;
}

// Writes all lines in the plain format first and then searches the finished document for each bold
// value, so a value must be spelled in boldValues as it is in lines.
void FormatLogData(QTextEdit &box, const QStringList &lines, const QStringList &boldValues)
{
    box.clear();
    QTextCharFormat plain;
    plain.setForeground(QColor(0x80, 0, 0));
    QTextCursor cursor(box.document());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], plain);
    }
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const QString &value : boldValues) {
        // Trimmed because a date cut by shownDate keeps its last blank; an empty place of the data
        // list has nothing to mark.
        const QString wanted = value.trimmed();
        if (wanted.isEmpty())
            continue;
        // Each search goes on from the end of the last hit, and a null cursor ends the loop.
        // Merging changes the weight alone, so the dark red stays.
        for (QTextCursor hit = box.document()->find(wanted); !hit.isNull();
             hit = box.document()->find(wanted, hit.selectionEnd()))
            hit.mergeCharFormat(bold);
    }
    // Puts the box's own cursor back to the beginning, so that a long text shows from its top.
    box.moveCursor(QTextCursor::Start);
}

// Each tool button takes its action while the members are being initialised, in the order the
// class declares them; an action must therefore be declared before its button.
TfrmOperProps::TfrmOperProps(QWidget *parent)
    : TBaseDlg(parent),
      lUser(newLabel(panMain, "lUser")),
      txtUser(newLabel(panMain, "txtUser")),
      lOperDate(newLabel(panMain, "lOperDate")),
      txtOperDate(newLabel(panMain, "txtOperDate")),
      lOperTime(newLabel(panMain, "lOperTime")),
      txtOperTime(newLabel(panMain, "txtOperTime")),
      lOperType(newLabel(panMain, "lOperType")),
      txtOperType(newLabel(panMain, "txtOperType")),
      lFunction(newLabel(panMain, "lFunction")),
      txtFunction(newLabel(panMain, "txtFunction")),
      lDataBefore(newLabel(panMain, "lDataBefore")),
      reBefore(newDataBox(panMain, "reBefore")),
      lDataAfter(newLabel(panMain, "lDataAfter")),
      reAfter(newDataBox(panMain, "reAfter")),
      aDocHistory(new QAction(this)),
      btnDocHistory(newToolButton(panToolBar, "btnDocHistory", aDocHistory)),
      aPrint(new QAction(this)),
      btnPrint(newToolButton(panToolBar, "btnPrint", aPrint))
{
    setObjectName(QStringLiteral("frmOperProps"));
    aDocHistory->setObjectName(QStringLiteral("aDocHistory"));
    aDocHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(aDocHistory);
    connect(aDocHistory, &QAction::triggered, this, [this] { aDocHistoryExecute(); });
    aPrint->setObjectName(QStringLiteral("aPrint"));
    aPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    SetActionProgramImage(aPrint, piPrint);
    addAction(aPrint);
    connect(aPrint, &QAction::triggered, this, [this] { aPrintExecute(); });
    btnCancel->hide();
    btnApply->hide();
    auto *grid = new QGridLayout(panMain);
    const QList<std::pair<QLabel *, QLabel *>> facts{
        {lUser, txtUser}, {lOperDate, txtOperDate}, {lOperTime, txtOperTime}, {lOperType, txtOperType},
        {lFunction, txtFunction}};
    // The label and its value share a row, and row++ in the second call steps on. The five facts
    // take rows 0 to 4, the data labels and boxes rows 5 to 8 across both columns.
    int row = 0;
    for (const auto &[label, value] : facts) {
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->addWidget(lDataBefore, row++, 0, 1, 2);
    grid->addWidget(reBefore, row++, 0, 1, 2);
    grid->addWidget(lDataAfter, row++, 0, 1, 2);
    grid->addWidget(reAfter, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    resize(460, 440);
}

QString TfrmOperProps::section() const
{
    return ParentName.isEmpty() ? QStringLiteral("fmOperLog") : ParentName;
}

void TfrmOperProps::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aDocHistory->setText(AdminText(section(), "DocHistory"));
    aDocHistory->setToolTip(aDocHistory->text());
    aPrint->setText(GetLangText(QStringLiteral("fmWMat"), QStringLiteral("DocPreview")));
    // Runs again because updatePrint passes on the action's text, which has just changed.
    updatePrint();
    const QList<std::pair<QLabel *, const char *>> labels{
        {lUser, "User"}, {lOperDate, "OperDate"}, {lOperTime, "OperTime"}, {lOperType, "OperType"},
        {lFunction, "Function"}, {lDataBefore, "DataBefore"}, {lDataAfter, "DataAfter"}};
    for (const auto &[label, key] : labels)
        label->setText(AdminText(section(), key) + u':');
}

QString TfrmOperProps::userNameOf(const QString &sysName)
{
    // The list is opened anew for each call, which is once per loaded row; the history dialog
    // keeps its list instead.
    const auto users = OpenProvider(Connection(), QStringLiteral("pSysUsers_List"));
    return users->locate(QStringLiteral("sysname"), {sysName}) ? users->fieldByName(u"name")->asString()
                                                               : QStringLiteral("?");
}

void TfrmOperProps::setid(int id)
{
    setWindowTitle(AdminText(section(), CopyMode || id == 0 ? "TitleAdd" : "TitleEdit"));
    // In copy mode ID keeps its value, although the row of the given id is still read below.
    if (!CopyMode)
        ID = id;
    if (id == 0)
        return;
    const auto row = OpenProvider(Connection(), QStringLiteral("pOperLog_Get"),
                                  {{QStringLiteral("opid"), id}, {QStringLiteral("shortname"), InterfaceLanguageCode()}});
    // Without such a row the fields and the kept members stay as they were.
    if (row->eof())
        return;
    const QLocale locale;
    const QDateTime when = row->fieldByName(u"ondate")->asDateTime();
    txtUser->setText(userNameOf(row->fieldByName(u"username")->asString()));
    txtOperDate->setText(locale.toString(when.date(), QLocale::ShortFormat));
    txtOperTime->setText(locale.toString(when.time(), QLocale::ShortFormat));
    // Trimmed here once, so that a padded code finds its entry in the table below.
    m_opcode = row->fieldByName(u"opcode")->asString().trimmed();
    static const QHash<QString, const char *> operations{
        {QStringLiteral("I"), "Insert"}, {QStringLiteral("U"), "Update"}, {QStringLiteral("D"), "Delete"},
        {QStringLiteral("S"), "Statement"}, {QStringLiteral("C"), "Cleared"}};
    // A code outside the table is labelled as an update.
    txtOperType->setText(AdminText(section(), operations.value(m_opcode, "Update")));
    txtFunction->setText(row->fieldByName(u"name")->asString());
    // From here on the values are kept for later: FormShow decodes the data, and the print and
    // history commands use the ids.
    m_tabid = row->fieldByName(u"tabid")->asInteger();
    m_recordId = row->fieldByName(u"id")->asInteger();
    m_dataBefore = row->fieldByName(u"databefore")->asString();
    m_dataAfter = row->fieldByName(u"dataafter")->asString();
    m_className = row->fieldByName(u"classname")->asString().trimmed();
    // Must come after m_recordId, m_className and m_opcode are set, since they decide whether
    // printing is enabled.
    updatePrint();
}

void TfrmOperProps::updatePrint()
{
    EnablePrintCommand(*aPrint, m_recordId != 0, LoggedDocumentPrintKind(m_className, m_opcode), aPrint->text());
}

void TfrmOperProps::aPrintExecute()
{
    // The kind is worked out again from the same members as in updatePrint, so the empty result of
    // a deleted or unprintable record is never dereferenced.
    if (const std::optional<int> kind = LoggedDocumentPrintKind(m_className, m_opcode); kind && m_recordId != 0)
        PrintDocument(*kind, m_recordId);
}

void TfrmOperProps::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The boxes are filled at each showing from the kept members. A setid on a dialog that is
    // already visible does not refresh them by itself.
    FormShow();
}

void TfrmOperProps::showData(QTextEdit &box, const QString &dataList)
{
    // The layout follows the row's class name here, whereas the history dialog goes by the table
    // id.
    const OperLogDecoded decoded = DecodeOperLogData(OperLogLayoutOfClass(m_className), dataList,
                                                     AdminText(section(), "DocDate"), Profile().BaseCurrShortName);
    FormatLogData(box, OperLogText(decoded, section()), decoded.boldValues);
}

void TfrmOperProps::FormShow()
{
    reBefore->clear();
    reAfter->clear();
    // No data before leaves its box empty, while no data after puts the "Deleted" text in the
    // other one.
    if (!m_dataBefore.isEmpty())
        showData(*reBefore, m_dataBefore);
    if (!m_dataAfter.isEmpty())
        showData(*reAfter, m_dataAfter);
    else
        FormatLogData(*reAfter, {AdminText(section(), "Deleted")}, {});
}

bool TfrmOperProps::FormCloseQuery(int &)
{
    return true;
}

void TfrmOperProps::aDocHistoryExecute()
{
    TfrmOperHistory history;
    history.setConnection(&Connection());
    history.SetParentName(section());
    // TabID must be set before SetID, which reads it as a query parameter at once. The connection
    // comes earlier still, because SetID opens its data through it.
    history.TabID = m_tabid;
    history.SetID(m_recordId);
    RunModal(history);
}
