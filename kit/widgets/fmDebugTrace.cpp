/*
 * Builds a dialog with a read-only text above a row of two buttons, and fills the text from the
 * trace functions. The constructor leaves the text empty, so a caller picks the content with
 * SetMode(). Each call fetches the text once, and it does not follow later trace entries.
 */
#include "kit/widgets/fmDebugTrace.h"

#include "common/Trace.h"
#include "kit/widgets/xButton.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The trace entries the dump shows.
constexpr int DumpedEntries = 1000;

// The parent owns the button and its layout places it; only the size is fixed here.
TxButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new TxButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setFixedSize(89, 25);
    return button;
}

} // namespace

TfmDebugTrace::TfmDebugTrace(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDebugTrace"));
    setWindowTitle(QStringLiteral("fmDebugTrace"));
    resize(855, 579);

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    m_debugOut = new QPlainTextEdit(panel1);
    m_debugOut->setObjectName(QStringLiteral("debugOut"));
    m_debugOut->setReadOnly(true);
    // Each entry stays on one line, which keeps columns aligned in the fixed-width font.
    m_debugOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospace.setPointSize(11);
    m_debugOut->setFont(monospace);
    auto *panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(m_debugOut);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    // Less the margins of 4 above and below, 26 pixels remain for buttons 25 high.
    panel2->setFixedHeight(34);
    m_butOK = newButton(panel2, QStringLiteral("ButOK"), QStringLiteral("OK"));
    m_butCancel = newButton(panel2, QStringLiteral("ButCancel"), QStringLiteral("Cancel"));
    auto *panel2Layout = new QHBoxLayout(panel2);
    panel2Layout->setContentsMargins(8, 4, 8, 4);
    // The stretch takes the free width and so pushes both buttons to the right.
    panel2Layout->addStretch();
    panel2Layout->addWidget(m_butOK);
    panel2Layout->addWidget(m_butCancel);
    connect(m_butOK, &QPushButton::clicked, this, &TfmDebugTrace::ButOKClick);
    connect(m_butCancel, &QPushButton::clicked, this, &TfmDebugTrace::ButCancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With stretch 1 the text takes all extra height, while the button row keeps its own.
    layout->addWidget(panel1, 1);
    layout->addWidget(panel2);
}

// Replaces the whole text. The parameter is a plain int, so numbers outside Mode can arrive and
// take the default branch.
void TfmDebugTrace::SetMode(int mode)
{
    switch (mode) {
    case TraceDump:
        m_debugOut->setPlainText(GetTraceDump(false, DumpedEntries));
        break;
    case TopByTime:
        m_debugOut->setPlainText(GetTopByTime());
        break;
    case TopByCalls:
        m_debugOut->setPlainText(GetTopByCalls());
        break;
    default:
        m_debugOut->clear();
        break;
    }
}

// Both buttons only close the dialog; they differ in the result code the caller gets.
void TfmDebugTrace::ButOKClick()
{
    accept();
}

void TfmDebugTrace::ButCancelClick()
{
    reject();
}
