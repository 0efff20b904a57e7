#pragma once

#include "partners/card/pages/KAgentRowsUnit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

// The contact persons of the partner card: the list page (PagePersons), the
// page of one person (PageEditPerson) and a tree entry per person. Persons are
// edited in mdKontakt and, when they changed, written again as a whole by the
// card's save, each under a new key from the server's counter.
class KAgentPersons : public KAgentRowsUnit
{
    Q_OBJECT
public:
    explicit KAgentPersons(KAgentCardHost &card);

    QLabel *lNamePerson;
    QLineEdit *edNamePerson;
    QRadioButton *rbtPDir;
    QRadioButton *rbtPBuh;
    QRadioButton *rbtPOther;
    QLabel *lPost;
    QComboBox *cbPost;
    QLabel *lPhonePerson;
    QLineEdit *edPhonePerson;
    QLabel *lEmailPerson;
    QLineEdit *edEmailPerson;
    // Writes to the person, only to a plain e-mail address.
    QToolButton *btnEMainPerson;
    QLabel *lNotes;
    QPlainTextEdit *memNotes;

    TMemoryDataSet &mdKontakt() const { return *table; }

    void SetCaptions() override;
    void Load(const KAgentCardLoad &load) override;
    QString Check() const override;
    void Save(const KAgentCardSave &save) override;
    void Clear() override;

protected:
    QString entryText() const override;
    void showRow() override;
    bool offersAddOn(QWidget *page) const override;
    bool treeServesKey(int key) const override;
    void addRow() override;
    void deleteRow() override;

private:
    void buildEditControls();
    void fillPosts();
    bool CheckContacts() const;
    void jobChosen();
    void notesChange();
    void btnEMainPersonClick();
    QString postCaption(const QVariant &post, int row) const;
};
