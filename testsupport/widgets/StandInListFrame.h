#pragma once

#include "kit/forms/vtFrameList.h"

#include <QString>
#include <QWidget>
#include <utility>

// A list frame that stands for one the navigation window shows: it has a
// class name and does nothing else.
class StandInListFrame : public QWidget, public IListFrame
{
public:
    explicit StandInListFrame(QString className, QWidget *host = nullptr)
        : QWidget(host), m_className(std::move(className))
    {
    }

    QWidget *widget() override { return this; }
    QString ClassName() const override { return m_className; }
    int Tag() const override { return 0; }
    void setActivated(bool) override {}
    void UpdateActionList() override {}
    void SetCaptions() override {}
    void SetOnDate(const QDateTime &) override {}
    void DoClose() override {}

private:
    QString m_className;
};
