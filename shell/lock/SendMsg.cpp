#include "shell/lock/SendMsg.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/diagnostics/WebRequests.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/Progress.h"
#include "shell/lock/ErrorReport.h"
#include "shell/lock/ReportPreview.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

const QString SendMsgOwnSection = QStringLiteral("frmSendMsg");
const QString SendMsgCommonSection = QStringLiteral("Common");
const QString ReportPath = QStringLiteral("/error.php");
constexpr int ReadTimeoutMs = 10000;
constexpr int ShortestText = 3;

QString ownText(const char *key)
{
    return GetLangText(SendMsgOwnSection, QLatin1StringView(key));
}

// The network of one sending, telling how much of the report went out.
class UploadWatchingNetwork : public QNetworkAccessManager
{
public:
    explicit UploadWatchingNetwork(std::function<void(qint64 sent)> onSent) : m_onSent(std::move(onSent)) {}

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, outgoing);
        connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64) { m_onSent(sent); });
        return reply;
    }

private:
    std::function<void(qint64)> m_onSent;
};

} // namespace

TfrmSendMsg::TfrmSendMsg(TfrmProgress &progress, QNetworkAccessManager *transport, QWidget *parent)
    : TBaseDlg(parent),
      lText(named(new QLabel(panMain), "lText")),
      gbMsg(named(new QGroupBox(panMain), "gbMsg")),
      lSubject(named(new QLabel(gbMsg), "lSubject")),
      edSubject(named(new QPlainTextEdit(gbMsg), "edSubject")),
      lMsg(named(new QLabel(gbMsg), "lMsg")),
      edMsg(named(new QPlainTextEdit(gbMsg), "edMsg")),
      lemail(named(new QLabel(gbMsg), "lemail")),
      edEmail(named(new QLineEdit(gbMsg), "edEmail")),
      lImp(named(new QLabel(gbMsg), "lImp")),
      lImpText(named(new QLabel(gbMsg), "lImpText")),
      m_progress(progress),
      m_transport(transport)
{
    setObjectName(QStringLiteral("frmSendMsg"));
    btnApply->hide();
    btnSendErrMessage->hide();
    aSendErrMessage->setEnabled(false);
    buildLayout();
    QString email;
    if (ReadFromRegStr(DornaKey, objectName(), email, RegRoot::HKCU) && !email.trimmed().isEmpty())
        edEmail->setText(email);
    connect(edSubject, &QPlainTextEdit::textChanged, this, &TfrmSendMsg::updateSendAction);
    connect(edMsg, &QPlainTextEdit::textChanged, this, &TfrmSendMsg::updateSendAction);
    SetCaptions();
    updateSendAction();
}

void TfrmSendMsg::buildLayout()
{
    lText->setTextFormat(Qt::RichText);
    lText->setWordWrap(true);
    lImpText->setWordWrap(true);
    QFont bold = lImp->font();
    bold.setBold(true);
    lImp->setFont(bold);
    edSubject->setFixedHeight(44);
    edSubject->setTabChangesFocus(true);
    edMsg->setTabChangesFocus(true);

    auto *fields = new QGridLayout(gbMsg);
    fields->addWidget(lSubject, 0, 0, Qt::AlignTop);
    fields->addWidget(edSubject, 0, 1);
    fields->addWidget(lMsg, 1, 0, Qt::AlignTop);
    fields->addWidget(edMsg, 1, 1);
    fields->addWidget(lemail, 2, 0);
    fields->addWidget(edEmail, 2, 1);
    fields->addWidget(lImp, 3, 0, Qt::AlignTop);
    fields->addWidget(lImpText, 3, 1);
    fields->setRowStretch(1, 1);
    auto *layout = new QVBoxLayout(panMain);
    layout->addWidget(lText);
    layout->addWidget(gbMsg, 1);
    resize(560, 480);
}

void TfrmSendMsg::setid(int) {}

void TfrmSendMsg::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(GetLangText(SendMsgCommonSection, QStringLiteral("SendErrMessage")));
    lSubject->setText(ownText("MsgSbj") + u':');
    gbMsg->setTitle(u' ' + ownText("SendMsg") + u' ');
    lMsg->setText(ownText("MsgBody") + u':');
    aOK->setText(ownText("Send"));
    aCancel->setText(GetLangText(SendMsgCommonSection, QStringLiteral("Cancel")));
    aLock->setToolTip(GetLangText(SendMsgCommonSection, QStringLiteral("Lock")));
    lText->setText(ownText("Text"));
    lImp->setText(ownText("Imp") + u'!');
    lImpText->setText(ownText("ImpText"));
    lemail->setText(ownText("lemail"));
}

void TfrmSendMsg::SetMessage(const QString &text)
{
    edMsg->setPlainText(text);
}

void TfrmSendMsg::ActionListUpdate()
{
    TBaseDlg::ActionListUpdate();
    updateSendAction();
}

void TfrmSendMsg::updateSendAction()
{
    aOK->setEnabled(edSubject->toPlainText().size() > ShortestText || edMsg->toPlainText().size() > ShortestText);
}

bool TfrmSendMsg::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    if (!aOK->isEnabled())
        return false;
    const QString host = MakerWebHost();
    if (host.isEmpty()) {
        ShowMessageDlg(ownText("SendError") + QStringLiteral("\r\n") + GetLangText(SendMsgCommonSection, QStringLiteral("WebHostNotSet")),
                       mdkError, mdbOk);
        return false;
    }
    ErrorReportParts parts = CollectErrorReport(Connection(), this);
    parts.email = edEmail->text();
    parts.subject = edSubject->toPlainText();
    parts.message = edMsg->toPlainText();
    const QString report = ErrorReportText(parts);
    TfrmReportPreview preview(report, host);
    if (RunModal(preview) != mrOk)
        return false;
    QString answer;
    const bool delivered = send(report, answer);
    rememberEmail();
    if (!delivered) {
        ShowMessageDlg(ownText("SendError") + QStringLiteral("\r\n") + answer, mdkError, mdbOk);
        return false;
    }
    ShowMessageDlg(ownText("SendOk"), mdkInformation, mdbOk);
    return true;
}

bool TfrmSendMsg::send(const QString &reportText, QString &answer)
{
    const QString body = ErrorReportBody(edEmail->text(), reportText);
    QElapsedTimer clock;
    clock.start();
    auto showSent = [this, &clock](qint64 sent) {
        m_progress.SetDetailText(TransferProgressText(sent, clock.elapsed() / 1000));
        m_progress.pbDet->setValue(int(std::min<qint64>(sent, m_progress.pbDet->maximum())));
    };
    std::unique_ptr<QNetworkAccessManager> ownNetwork;
    if (!m_transport)
        ownNetwork = std::make_unique<UploadWatchingNetwork>(showSent);

    m_progress.Reset();
    m_progress.setWindowTitle(ownText("Sending"));
    m_progress.pbMain->setRange(0, 1);
    m_progress.pbMain->setValue(0);
    m_progress.ShowDetail();
    m_progress.SetText(GetLangText(SendMsgOwnSection, QStringLiteral("SendingTo"), 1) + MakerWebHost());
    m_progress.SetDetailText(QStringLiteral("..."));
    m_progress.pbDet->setRange(0, int(body.toUtf8().size()));
    m_progress.show();
    const bool delivered = HttpRequest(ReportPath, body, {}, ReadTimeoutMs, answer,
                                       m_transport ? m_transport : ownNetwork.get());
    m_progress.StepIt();
    m_progress.hide();
    return delivered;
}

void TfrmSendMsg::rememberEmail()
{
    const QString email = edEmail->text().trimmed();
    if (!email.isEmpty())
        WriteToRegStr(DornaKey, objectName(), email, RegRoot::HKCU);
}
