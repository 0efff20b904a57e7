#pragma once

#include "kit/forms/BaseDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// One contact person of a partner, added or changed from the partner list.
// The opener sets KAID and the partner's name in lKAName before setid. The
// person is written at once under a key from the server's counter; the opener
// is told its id with code 4 (RecordSaved). Apply exists for a new person only
// and empties the inputs for the next one.
class TfrmEditKAPersons : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditKAPersons(QWidget *parent = nullptr);

    // The partner the person belongs to.
    int KAID = 0;

    QLabel *imgKAgent;
    QLabel *lKAName;
    QLineEdit *edFIO;
    QComboBox *cbJob;
    QLineEdit *edPhone;
    QLineEdit *edEMail;
    QPlainTextEdit *memNotes;

    void setid(int id) override;
    void SetCaptions() override;

protected:
    ProviderParams RecordParams(int id) const override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;

private:
    void GetJob();
    QLineEdit *addEdit(const char *name);
    void addRow(class QFormLayout *form, const char *labelKey, QWidget *input);
    void notesChange();
    void DataModified();
    void ActionListUpdate() override;

    QList<std::pair<QLabel *, QString>> m_labels;
    bool m_jobsRead = false;
};
