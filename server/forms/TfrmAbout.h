#pragma once

#include <QDialog>

class QLabel;
namespace srv {
class TdmData;
}

// The about box: the branding picture "splash" with the version, the rights
// holder and the web address over it. A click on the picture closes it; a
// click on the address opens it in the browser.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(srv::TdmData &dmData, QWidget *parent = nullptr);

    void FillTexts();
    void imageStdClick();
    void lWWWClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    srv::TdmData &m_dmData;
    QLabel *imageStd;
    QLabel *lVersion;
    QLabel *lCopyright;
    QLabel *lWWW;
};

// Only an http or https address with a host is opened from the about box.
bool isWebAddress(const QString &address);
