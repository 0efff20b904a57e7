/*
 * Makes the form a plain child widget and leaves Esc unhandled, so that the key goes on to the
 * parent.
 */
#include "kit/forms/MDIChild.h"

#include <QKeyEvent>

TMDIChild::TMDIChild(QWidget *parent) : TfrmBaseSkin(parent)
{
    setWindowFlags(Qt::Widget);
}

void TMDIChild::SetOnDate(const QDateTime &date)
{
    OnDate = date;
}

void TMDIChild::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TfrmBaseSkin::keyPressEvent(event);
}
