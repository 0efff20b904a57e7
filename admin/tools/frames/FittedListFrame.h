#pragma once

#include "kit/forms/fmBaseRef.h"

// A reference-style list whose fill column is a chosen one rather than the
// first: the other columns keep their widths and FillColumn takes the rest.
class FittedListFrame : public TfmBaseRef
{
    Q_OBJECT
public:
    explicit FittedListFrame(QWidget *parent = nullptr);

    void DoShow() override;
    void DoRefresh(int id, int param) override;

protected:
    // The column that takes the width the others leave, and the column that
    // the base would stretch instead with its width to keep.
    QString FillColumn;
    QString FirstColumn;
    int FirstColumnWidth = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
};
