#pragma once

#include "kit/forms/BaseDlg.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The power of attorney of the person who receives the goods of a document:
// its number, its date of issue and the person.
struct PowerOfAttorney
{
    QString num;
    QDate date;  // invalid while none was given
    QString received;
};

// The dialog in which a document's power of attorney is entered. It reads and
// writes nothing on the server: the opener hands the values in and reads them
// back after confirm or Apply (EditPowerOfAttorney).
class TfrmEditAtt : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditAtt(QWidget *parent = nullptr);

    // Shows `attorney`: its date, or `docDate` while it has none, and
    // `persons` (the partner's persons) as the names offered for the receiver.
    void SetAttorney(const PowerOfAttorney &attorney, const QDate &docDate, const QStringList &persons);
    PowerOfAttorney Attorney() const;

    void setid(int) override {}
    void SetCaptions() override;

    QLineEdit *edAttNum;
    QDateEdit *edAttDate;
    QComboBox *cbReceived;
    QLabel *lNum;
    QLabel *lAttOndate;
    QLabel *lReceived;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ActionListUpdate() override;
};

// Runs the dialog as the document dialog does: on confirm or Apply `attorney`
// takes the values entered and the answer is true; otherwise it is left as it was.
bool EditPowerOfAttorney(QWidget *parent, PowerOfAttorney &attorney, const QDate &docDate,
                         const QStringList &persons);

// The power of attorney as the documents show and print it: its number and
// date after the words of the interface language.
QString AttorneyText(const QString &num, const QDate &date);
