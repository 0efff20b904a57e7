/*
 * Turns text changes into OnDelayedChange and keeps a small layout code label in the corner of the
 * editor. Each change either restarts a single-shot timer, whose timeout calls fire, or calls fire
 * at once when the delay is zero or nobody listens. The label is refreshed at construction, on a
 * change of the input locale and when ShowLang changes.
 */
#include "kit/search/vtTextEdit.h"

#include "core/session/KeyboardLanguage.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMetaMethod>
#include <QTimer>

TvtTextEdit::TvtTextEdit(QWidget *parent)
    : QLineEdit(parent), m_timer(new QTimer(this)), m_indicator(new QLabel(this))
{
    m_timer->setObjectName(QStringLiteral("tmChange"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_changeDelay);
    connect(m_timer, &QTimer::timeout, this, &TvtTextEdit::fire);
    connect(this, &QLineEdit::textChanged, this, &TvtTextEdit::textWasChanged);

    m_indicator->setObjectName(QStringLiteral("lLang"));
    QFont bold = m_indicator->font();
    bold.setBold(true);
    m_indicator->setFont(bold);
    m_indicator->move(0, 0);
    WMLayoutChanged();
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this, &TvtTextEdit::WMLayoutChanged);
}

void TvtTextEdit::setChangeDelay(int milliseconds)
{
    m_changeDelay = milliseconds;
    m_timer->setInterval(milliseconds);
}

void TvtTextEdit::setShowLang(bool show)
{
    if (show == m_showLang)
        return;
    m_showLang = show;
    WMLayoutChanged();
    m_indicator->move(0, 0);
}

void TvtTextEdit::WMLayoutChanged()
{
    ShowKbdLangCode(*m_indicator, GetKbdLangCode(), m_showLang);
}

bool TvtTextEdit::hasDelayedHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TvtTextEdit::OnDelayedChange));
}

void TvtTextEdit::textWasChanged()
{
    // Starting a running timer begins its count again: with a delay of 500 ms, changes at 0, 200
    // and 400 ms give one signal at about 900 ms.
    if (m_changeDelay != 0 && hasDelayedHandler())
        m_timer->start();
    else
        fire();
}

void TvtTextEdit::fire()
{
    // A direct call can come while an earlier count is still running; stopping it keeps that count
    // from raising a second signal.
    m_timer->stop();
    emit OnDelayedChange();
}

void ShowKbdLangCode(QLabel &indicator, const QString &code, bool wanted)
{
    indicator.setText(code);
    // The label is in no layout, so it has to be resized to each new code by hand.
    indicator.adjustSize();
    indicator.setVisible(wanted && IsKnownKbdLangCode(code));
}
