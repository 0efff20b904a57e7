#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

#include <QHash>

class QGroupBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdnDBGrid;
class TMemoryDataSet;

// The bank card: a bank with all its contact persons, which the card keeps in
// memory (mdContact) until the bank is saved. The tree on the left chooses the
// page: the bank (-1), the list of persons (-2) or one person.
//
// Saving writes the bank and its persons in one transaction, person by person
// in place: a person the card removed is deleted, a stored one keeps its id and
// is updated, a new one gets a key from the server's counter. A copy is a new
// bank with copies of the source's persons. Every person needs a name. The
// bank code is labelled and limited by the accounting rules in force. The
// opener is told the saved bank with code 6.
class TfrmEditBank : public RefBookDialog
{
    Q_OBJECT
public:
    static constexpr int MainInfoNode = -1;
    static constexpr int ContactsNode = -2;

    explicit TfrmEditBank(QWidget *parent = nullptr);

    QLineEdit *edMFO;
    QLineEdit *edAddress;
    QLineEdit *edWWW;
    QLineEdit *edCorAcc;
    QLabel *lMFO;
    QTreeWidget *tvMain;
    QStackedWidget *pcMain;
    QWidget *tsContact;
    QWidget *tsPerson;
    TMemoryDataSet *mdContact;
    TdnDBGrid *grdContacts;
    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QToolButton *btnUp;
    QGroupBox *gbPerson;
    QLineEdit *edFIO;
    QLineEdit *edJob;
    QLineEdit *edPhone;
    QLineEdit *edEMail;
    QLineEdit *edNotes;

    void setid(int id) override;
    void SetCaptions() override;
    // Selects the tree item of node `id` (MainInfoNode, ContactsNode or a person).
    void SelectNode(int id);

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    void clearFields() override;
    bool isComplete() const override;
    bool CheckInput() override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;

private:
    void setUpPersonActions();
    void layOutPages();
    QLineEdit *newEdit(QWidget *parent, const char *name, int maxLength);
    QWidget *buildContactsPage();
    QWidget *buildPersonPage();
    void rebuildTree();
    QTreeWidgetItem *contactsItem() const;
    QTreeWidgetItem *personItem(int personId) const;
    void nodeSelected();
    void showPerson(int personId);
    void showPersonCaption(const QString &name);
    void personEdited(const char *field, const QString &text);
    void addPerson();
    void deletePerson();
    int selectedPerson() const;
    // The persons are new rows of the card (after a copy, or once the bank they
    // were saved with is left for the next new one).
    void forgetStoredPersons();
    void writePersons(int bankId);
    void recordSaved();
    void updatePersonActions();

    QList<std::pair<QLabel *, QString>> m_personLabels;
    // The persons stored for the bank: those the card no longer holds are deleted.
    QList<int> m_storedPersons;
    // The ids the save in progress gives the card's new persons, taken over once committed.
    QHash<int, int> m_newPersonIds;
    // New persons are numbered down from below the fixed nodes until saved.
    int m_nextNewPerson = ContactsNode - 1;
    bool m_loadingPerson = false;
};
