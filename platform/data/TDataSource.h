#pragma once

#include "platform/data/TDataSet.h"

#include <QObject>
#include <QPointer>

// Passes a dataset's changes on to the controls bound to it. Switching datasets,
// or the dataset going away, counts as a change of all data.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TDataSource(QObject *parent = nullptr);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }

signals:
    void dataChanged();
    void stateChanged();
    void recordChanged(int row);
    void scrolled();

private:
    QPointer<TDataSet> m_dataSet;
};
