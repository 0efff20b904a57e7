#include "shell/lock/ReportPreview.h"

#include "common/LangText.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmReportPreview::TfrmReportPreview(const QString &reportText, const QString &host, QWidget *parent)
    : TfrmBaseIntfDlg(parent), lPreview(new QLabel(this)), memReport(new QPlainTextEdit(this)), m_host(host)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    btnApply->hide();
    lPreview->setObjectName(QStringLiteral("lPreview"));
    lPreview->setTextFormat(Qt::PlainText);
    lPreview->setWordWrap(true);
    memReport->setObjectName(QStringLiteral("memReport"));
    memReport->setReadOnly(true);
    memReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memReport->setPlainText(reportText);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(lPreview);
    layout->addWidget(memReport, 1);
    addBodyWidget(body, 1);
    resize(720, 520);
    SetCaptions();
}

void TfrmReportPreview::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    const QString section = QStringLiteral("frmSendMsg");
    setWindowTitle(GetLangText(section, QStringLiteral("PreviewTitle")));
    lPreview->setText(GetLangText(section, QStringLiteral("PreviewText")).arg(m_host));
    aOK->setText(GetLangText(section, QStringLiteral("Send")));
}
