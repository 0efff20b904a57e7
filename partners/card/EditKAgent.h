#pragma once

#include "kit/forms/BaseDlg.h"
#include "partners/card/KAgentCardPage.h"

#include <QDate>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class OptionalDateEdit;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;

// The kind of a partner (kagent.ktype), by the items of cbKType.
enum PartnerKind { pkFirm = 0, pkPerson = 1, pkEmployee = 2, pkOwnEnt = 3 };

// The fixed tags of the card's top tree entries.
enum KAgentCardTag {
    ktMain = -1,
    ktContact = -2,
    ktAccounts = -3,
    ktPersons = -4,
    ktNotes = -5,
    ktDoc = -6,
    ktDiscounts = -7,
    ktAddInfo = -8,
};

// What the card tells its opener after each save: the partner and its kind,
// so that a list switches its kind filter and stands on it.
struct SavedPartnerNotice
{
    int kaid = 0;
    int ktype = 0;
};

// The opener's refresh code of a saved partner.
constexpr int SavedPartnerCode = 3;

// The card of one business partner: a firm, a private person, an employee or
// an own enterprise. A tree on the left leads to the pages on the right: the
// main data, additional information (price category), contacts, the identity
// document of a person, notes, and the pages of the page units
// (KAgentCardPage), which the card calls at each step of its life.
//
// Confirm and Apply write the partner, its addresses, start balance and
// identity document and every unit's data in one client transaction; a failed
// save keeps nothing, and the next confirm inserts a new partner again. After
// the commit the card tells its opener (RecordSaved with SavedPartnerCode, and
// PartnerSaved).
class TfrmEditKAgent : public TBaseDlg, public KAgentCardHost
{
    Q_OBJECT
    // The opener's tag: 100 from the employees picker keeps the kind.
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TfrmEditKAgent(QWidget *parent = nullptr);
    ~TfrmEditKAgent() override;

    // The kind and role last chosen in a shown card, until the program ends.
    static inline int LastKType = 0;
    static inline int LastKAKind = 0;

    QTreeWidget *tvMain;
    QStackedWidget *pcEditKAgent;
    // The tree's pop-up: add and delete the person or account focused.
    QAction *aNew;
    QAction *aDel;
    QWidget *PageMain;
    QWidget *tsAddInfo;
    QWidget *PageContact;
    QWidget *tsDoc;
    QWidget *PageNotes;

    // Main page.
    QGroupBox *gbMain;
    QComboBox *cbKType;
    QComboBox *cbKAKind;
    QStackedWidget *pcName;
    QWidget *tsEnt;
    QWidget *tsPerson;
    QLineEdit *edName;
    QToolButton *sbAddToFull;
    QLineEdit *edFIO;
    OptionalDateEdit *edBirthDate;
    QLabel *lJob;
    QComboBox *cbJob;
    QRadioButton *rbtDirector;
    QRadioButton *rbtBuh;
    QRadioButton *rbtOther;
    QLabel *lUser;
    TdnDBLookupCombo *lcbUser;
    QToolButton *btnAddUser;
    QPlainTextEdit *edFullName;
    QLineEdit *edINN;
    QLineEdit *edOKPO;
    QLineEdit *edKPP;
    QCheckBox *chbNDSPayer;
    QLabel *lCertNum;
    QLineEdit *edCertNum;
    QToolButton *btnBallance;
    QGroupBox *gbStartSaldo;
    QCheckBox *chbStartSaldo;
    TdnCalcEdit *edStartSaldo;
    QLabel *lCurrency;
    QRadioButton *rbtSSDebt;
    QRadioButton *rbtSSCredit;
    QLabel *lStartSaldoDate;
    OptionalDateEdit *edStartSaldoDate;

    // Additional information.
    QGroupBox *gbAddInfo;
    QLabel *lPriceType;
    TdnDBLookupCombo *lcbPriceType;

    // Contacts.
    QGroupBox *gbAddr;
    QLineEdit *edCountry;
    QLineEdit *edDistrict;
    QLineEdit *edCity;
    QPlainTextEdit *edAddress;
    QLineEdit *edIndex;
    QToolButton *btnCopyAddr;
    QGroupBox *gbFactAddr;
    QLineEdit *edFCountry;
    QLineEdit *edFDistrict;
    QLineEdit *edFCity;
    QPlainTextEdit *edFAddr;
    QLineEdit *edFIndex;
    QGroupBox *gbContact;
    QLineEdit *edPhone;
    QLineEdit *edFax;
    QLineEdit *edEmail;
    QToolButton *btnEMail;
    QLineEdit *edWWW;
    QToolButton *btnWWW;

    // Identity document.
    QGroupBox *gbDoc;
    QComboBox *cbDocName;
    QLineEdit *edDocSeries;
    QLineEdit *edDocNum;
    QPlainTextEdit *memDocWhoProduce;
    OptionalDateEdit *edDocDate;

    // Notes.
    QGroupBox *gbNotes;
    QPlainTextEdit *edNotes;

    TdnClientDataSet *cdsPriceTypes;
    TdnClientDataSet *cdsUsers;

    bool IsDefaultEnt = false;
    int Tag = 0;

    void setid(int id) override;
    void SetSubID(int subId) override;
    void SetCaptions() override;

    // KAgentCardHost
    QString LangSection() const override;
    TdnSocketConnection &Connection() const override;
    QWidget *Window() const override;
    IPickCaller *PickCaller() const override;
    int ID() const override;
    int Kind() const override;
    QDateTime WorkingDate() const override { return OnDate; }
    QTreeWidgetItem *Entry(int tag) const override;
    void AddPage(QWidget *page) override;
    QWidget *AddInfoPage() const override;
    void ShowPage(QWidget *page) override;
    void FocusNextEntry(bool forward) override;
    void SetModified() override;

    // The start balance as stored: negative when the partner owes us.
    static double SignedStartSaldo(double amount, bool partnerOwesUs);

public slots:
    void WMRefresh(int id, int frameKind) override;

signals:
    void PartnerSaved(const SavedPartnerNotice &notice);

protected:
    bool CheckInput() override;
    int TakeNewID() override;
    QVariantList EditedContent() const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;
    void ActionListUpdate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LabelText
    {
        QLabel *label;
        QString key;
        bool colon;
    };

    void buildTree();
    void fitTreeWidth();
    void buildMainPage();
    void buildNamePages();
    void buildStartSaldo();
    void buildAddInfoPage();
    void buildContactPage();
    void buildDocPage();
    void buildNotesPage();
    QWidget *newPage(const char *name);
    QLabel *label(QWidget *parent, const char *name, const QString &key, bool colon = true);
    void wireControls();
    void makePages();

    QString text(const QString &key) const;
    void fillTree();
    void fillKinds();
    void fillRoles();
    void retitle();

    void cbKTypeChange();
    void cbKAKindChange();
    void showDocEntry(bool shown);
    void jobChoiceChange();
    void certNumEnabling();
    void startSaldoEnabling();
    void checkDocumentsForStartSaldo(int kaid);
    void tvMainChange(QTreeWidgetItem *item);
    KAgentCardPage *unitOfTreeActions() const;
    void updateTreeActions();
    QTreeWidgetItem *entryShowing(const QWidget *page) const;

    void openLists();
    void loadPartner(int id);
    void loadAddresses(int id);
    void loadDocument(int id);
    void GetJobs();
    void GetDocNames();

    void writePartner(int id, bool isNew);
    void writeUser(int id);
    void writeAddresses(int id, bool isNew);
    void writeStartSaldo(int id);
    void writeDocument(int id, bool isNew);
    QVariant chosenUser() const;
    bool userChanged() const;
    void afterSave(int id);

    void btnAddUserClick();
    void btnBallanceClick();
    void btnCopyAddrClick();
    void openEmail();
    void openWeb();
    bool ctrlUpDown(QObject *watched, bool down);
    static bool stepsClosedList(const QKeyEvent &key);

    std::vector<std::unique_ptr<KAgentCardPage>> m_pages;
    QList<LabelText> m_labels;
    QTreeWidgetItem *m_docEntry = nullptr;
    QVariant m_loadedUser;
    QDate m_startSaldoDate;
    int m_lastJobChoice = -1;
    int m_savedKind = 0;
    bool m_firstEnt = false;
    bool m_startSaldoWritten = false;
    bool m_hasDocuments = false;
    bool m_listsOpen = false;
    bool m_usersOpen = false;
    bool m_loading = false;
};
