#pragma once

#include "kit/forms/frmBaseSkin.h"

#include <QDateTime>

// The base of the windows that live inside the main window's MDI area (the
// navigation window among them). The MDI area gives it its frame; Esc does not
// close it.
class TMDIChild : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TMDIChild(QWidget *parent = nullptr);

    // The working date of the window.
    QDateTime OnDate;

    // Stores the date; descendants pass it on to their frames.
    virtual void SetOnDate(const QDateTime &date);
    void SetCaptions() override = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
