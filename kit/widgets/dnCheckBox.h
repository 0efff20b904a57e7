#pragma once

#include <QCheckBox>

// The check box of the forms.
class TdnCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TdnCheckBox(QWidget *parent = nullptr);
};
