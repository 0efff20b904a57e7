#pragma once

#include "refbooks/frames/RefBookList.h"

// The price types, in the order of their position numbers, with the method of
// each in words.
class TfmPriceTypes : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmPriceTypes(QWidget *parent = nullptr);

protected:
    // numex: the row's position in the list.
    void calcFields(TDataSet &row) override;
    // The position is grey, the default record blue.
    QColor textColor(int row, const QString &column) const override;

private:
    QString methodText(int row) const;
    QString percentText(const QVariant &percent, int row) const;
};
