/*
 * Sets a window up on its first show and, while it is shown, watches the application's input to
 * keep its actions current. Input inside the window queues one request, which goes through the
 * throttle to ActionListUpdate.
 */
#include "kit/forms/frmBaseSkin.h"

#include "kit/forms/FormColors.h"

#include <QApplication>
#include <QEvent>

TfrmBaseSkin::TfrmBaseSkin(QWidget *parent) : QDialog(parent), m_actionUpdates([this] { ActionListUpdate(); }) {}

TfrmBaseSkin::~TfrmBaseSkin()
{
    // qApp is null when the window outlives the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString TfrmBaseSkin::ClassName() const
{
    // metaObject is virtual, so this names the most derived class that has Q_OBJECT.
    return QString::fromLatin1(metaObject()->className());
}

void TfrmBaseSkin::SetCaptions() {}

void TfrmBaseSkin::requestActionUpdate()
{
    m_actionUpdates.request();
}

void TfrmBaseSkin::LoadSkin()
{
    ApplySkinColor(*this);
}

void TfrmBaseSkin::ActionListUpdate() {}

void TfrmBaseSkin::showEvent(QShowEvent *event)
{
    // Done here and not in the constructor, where the virtual calls would not reach a descendant's
    // overrides.
    if (!m_skinLoaded) {
        m_skinLoaded = true;
        LoadSkin();
        SetCaptions();
    }
    // The user's input reaches the controls of the window, not the window:
    // the application's filter sees it on the way.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    requestActionUpdate();
}

void TfrmBaseSkin::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TfrmBaseSkin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
        // After the control has handled the input, as the actions may depend on it.
        if (isInside(watched) && !m_inputUpdateQueued) {
            // A click that also moves the focus gives several events but one queued request. The
            // flag falls before the request, so later input can queue another.
            m_inputUpdateQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_inputUpdateQueued = false;
                requestActionUpdate();
            }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmBaseSkin::isInside(const QObject *object) const
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget == this || isAncestorOf(widget);
}
