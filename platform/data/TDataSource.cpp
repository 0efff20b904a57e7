/*
 * Relays the signals of one dataset at a time as its own, and sends dataChanged itself whenever
 * that dataset is exchanged.
 */
#include "platform/data/TDataSource.h"

TDataSource::TDataSource(QObject *parent) : QObject(parent) {}

void TDataSource::setDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TDataSet::dataChanged, this, &TDataSource::dataChanged);
        connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged);
        connect(dataSet, &TDataSet::recordChanged, this, &TDataSource::recordChanged);
        connect(dataSet, &TDataSet::afterScroll, this, &TDataSource::scrolled);
        // QPointer is already cleared when destroyed is emitted, so listeners find dataSet() null.
        connect(dataSet, &QObject::destroyed, this, &TDataSource::dataChanged);
    }
    emit dataChanged();
}
