#pragma once

#include <QTabWidget>

// The page control of the forms; its tabs take the focus with Tab.
class TdnPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TdnPageControl(QWidget *parent = nullptr);
};
