#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

class QPlainTextEdit;

// A warehouse: name, address and notes. A new warehouse is granted to the
// user who makes it, at once for this session too; every save refreshes the
// open stock views.
class TfrmEditWHouse : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditWHouse(QWidget *parent = nullptr);

    QPlainTextEdit *edAdr;
    QPlainTextEdit *edNotes;

    void SetCaptions() override;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    void clearFields() override;
    void WriteRecord(int id, bool isNew) override;

private:
    void recordSaved(int id);

    bool m_grantedNew = false;
};
