#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

class QLabel;
class QPlainTextEdit;

// The error report exactly as it will be sent, for the user to read before
// agreeing to send it: OK sends, Cancel goes back to the report dialog.
class TfrmReportPreview : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    TfrmReportPreview(const QString &reportText, const QString &host, QWidget *parent = nullptr);

    QLabel *lPreview;
    QPlainTextEdit *memReport;

    void SetCaptions() override;

private:
    QString m_host;
};
