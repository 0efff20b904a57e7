#pragma once

#include "kit/forms/frmBaseSkin.h"

class QLabel;

// The client's about box: the branding picture with the version line, the
// rights line and the maker's web address over its lower part, without a
// window frame. A click on the picture closes it; a click on the address
// opens it in the browser when it is a web address (http or https).
class TfrmAbout : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *imgMain;
    QLabel *lVersion;
    QLabel *lRights;
    QLabel *lWWW;

    void SetCaptions() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
