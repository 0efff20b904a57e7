#pragma once

#include "refbooks/frames/RefBookList.h"

// The taxes that goods and lines carry besides VAT. The list also shows the
// VAT rate of the database as one row of its own (key -1), which is never
// stored, opened, copied or deleted.
class TfmTaxes : public RefBookList
{
    Q_OBJECT
public:
    static constexpr int VatRowKey = -1;

    explicit TfmTaxes(QWidget *parent = nullptr);

    // Only a real id moves the list.
    void SetCurrentID(int id) override;
    // The VAT row opens no dialog: the user is told where its rate is set.
    void DoProperties() override;

protected:
    bool isFixedRecord(int key) const override;
    bool isEditable(int key) const override;
    // The VAT row is grey.
    QColor textColor(int row, const QString &column) const override;

private:
    void appendVatRow();
};

// The list's text of whom a tax applies to (taxtype): all partners, natural
// persons, legal entities; another value as stored.
QString taxTypeText(const QVariant &taxType);
