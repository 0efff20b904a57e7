#pragma once

#include "kit/forms/BaseDlg.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class TfrmProgress;

// A message or an error report to the maker. Sending builds the report (the
// open windows, the server's last error, the usage and technical blocks and
// the trace, with secrets taken out), shows it whole for the user to agree,
// and posts it over HTTPS to the maker's web host ("/error.php"). Nothing is
// sent while that host is not set. The dialog closes once the report was
// delivered; after a failure it stays open to try again.
//
// Send needs a subject or a message of more than three characters. The
// e-mail is optional and kept for the next report after every sending.
class TfrmSendMsg : public TBaseDlg
{
    Q_OBJECT
public:
    // `transport` replaces the network (tests).
    explicit TfrmSendMsg(TfrmProgress &progress, QNetworkAccessManager *transport = nullptr,
                         QWidget *parent = nullptr);

    QLabel *lText;
    QGroupBox *gbMsg;
    QLabel *lSubject;
    QPlainTextEdit *edSubject;
    QLabel *lMsg;
    QPlainTextEdit *edMsg;
    QLabel *lemail;
    QLineEdit *edEmail;
    QLabel *lImp;
    QLabel *lImpText;

    void setid(int id) override;
    void SetCaptions() override;
    // The message field's text.
    void SetMessage(const QString &text);

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;

private:
    void buildLayout();
    void updateSendAction();
    // Sends `reportText`; false with the reason in `answer`.
    bool send(const QString &reportText, QString &answer);
    void rememberEmail();

    TfrmProgress &m_progress;
    QNetworkAccessManager *m_transport;
};
