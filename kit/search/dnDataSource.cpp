#include "kit/search/dnDataSource.h"

#include <QMetaMethod>
#include <QTimer>

TdnDataSource::TdnDataSource(QObject *parent) : TDataSource(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmChange"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(DefaultChangeDelay);
    connect(m_timer, &QTimer::timeout, this, &TdnDataSource::fire);
    connect(this, &TDataSource::dataChanged, this, &TdnDataSource::dataWasChanged);
    connect(this, &TDataSource::scrolled, this, &TdnDataSource::dataWasChanged);
    connect(this, &TDataSource::recordChanged, this, &TdnDataSource::dataWasChanged);
}

int TdnDataSource::ChangeDelay() const
{
    return m_timer->interval();
}

void TdnDataSource::SetChangeDelay(int milliseconds)
{
    const bool running = m_timer->isActive();
    m_timer->stop();
    m_timer->setInterval(milliseconds);
    if (running)
        m_timer->start();
}

void TdnDataSource::ReportPendingChange()
{
    if (m_timer->isActive())
        fire();
}

bool TdnDataSource::hasDelayedHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TdnDataSource::OnDelayedDataChange));
}

void TdnDataSource::dataWasChanged()
{
    if (m_timer->interval() != 0 && hasDelayedHandler())
        m_timer->start();
    else
        fire();
}

void TdnDataSource::fire()
{
    m_timer->stop();
    emit OnDelayedDataChange();
}
