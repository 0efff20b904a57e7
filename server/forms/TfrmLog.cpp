/*
 * Shows the server log as it stood when the dialog was created. The constructor builds the
 * controls, lets FormCreate() copy the log text into the upper memo and set the captions, and then
 * connects the button. Nothing refreshes the text afterwards, so later log lines appear only in a
 * newly created dialog.
 */
#include "server/forms/TfrmLog.h"

#include "server/SrvLog.h"
#include "server/TdmData.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString LogSection = QStringLiteral("frmLog");

// Without wrapping, each log entry stays on one row, and the fixed-width font keeps columns
// aligned from row to row.
QPlainTextEdit *logMemo(const QString &name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

} // namespace

TfrmLog::TfrmLog(srv::TdmData &dmData, QWidget *parent) : QDialog(parent), m_dmData(dmData)
{
    setObjectName(QStringLiteral("frmLog"));
    // Must run before FormCreate(): the control pointers have no initial value, and FormCreate()
    // already writes through them.
    createControls();
    FormCreate();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The layouts realign the controls when the viewer is resized (FormResize).
void TfrmLog::createControls()
{
    gbLog = new QGroupBox(this);
    gbLog->setObjectName(QStringLiteral("gbLog"));
    Splitter1 = new QSplitter(Qt::Vertical, gbLog);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    MemoLog = logMemo(QStringLiteral("MemoLog"), Splitter1);
    memoDebug = logMemo(QStringLiteral("memoDebug"), Splitter1);
    Splitter1->addWidget(MemoLog);
    Splitter1->addWidget(memoDebug);
    auto *group = new QVBoxLayout(gbLog);
    group->addWidget(Splitter1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    // The stretch factor gives extra height to the log group, while the button row keeps its own
    // height.
    layout->addWidget(gbLog, 1);
    layout->addLayout(buttons);
    resize(700, 450);
}

// The debug memo stays hidden, so the log fills the group.
void TfrmLog::FormCreate()
{
    QString lines = GetLogText(false, 0);
    // Each CR LF pair becomes a single LF before the memo gets the text; replace() changes only
    // the local string.
    MemoLog->setPlainText(lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    memoDebug->hide();
    SetCaptions();
}

// Needs the group box and the button to exist. It touches only texts that depend on the language,
// so calling it again leaves the displayed log alone.
void TfrmLog::SetCaptions()
{
    const TxLngManager &lng = m_dmData.Lng();
    setWindowTitle(BrandProductName() + QStringLiteral(": ") + lng.GetText(LogSection, QStringLiteral("Title"), false));
    gbLog->setTitle(lng.GetText(LogSection, QStringLiteral("gbLog"), false));
    btnOK->setText(lng.GetText(LogSection, QStringLiteral("btnOK"), false));
}
