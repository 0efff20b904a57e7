#pragma once

#include "core/session/PickCaller.h"
#include "kit/forms/frmBaseWizard.h"
#include "shell/wizard/FirstBooks.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;
class TdnSocketConnection;
struct MoveBoxes;
struct MoveChoices;

// The start and new-database wizard: creates a database on the application
// server (or registers an existing one there), optionally moves data into it
// from another registered database, and enters the own enterprise.
//
// The new database's administrator gets the password typed on the database
// page; the server makes the database and registers it in one step. Writing
// into the new database (the data move, the enterprise of a new database)
// goes through a connection of the wizard's own, logged in there as that
// administrator; the caller's connection SConn stays on its database.
//
// A database without a unit, a currency, goods or service groups or banks
// gets a page after the enterprise's that offers to make them, saved with
// the enterprise.
class TfrmStartWiz : public TfrmBaseWizard, public IPickCaller
{
    Q_OBJECT
public:
    explicit TfrmStartWiz(QWidget *parent = nullptr);
    ~TfrmStartWiz() override;

    // 0 choice between new and register, 1 new, 2 new from the main window,
    // 3 register an existing file, 4 new then the enterprise, 5 the
    // enterprise of the current database only.
    void SetWizType(int wizType);
    int WizType() const { return m_wizType; }
    void SetSConn(TdnSocketConnection *connection) { SConn = connection; }

    TdnSocketConnection *SConn = nullptr;
    // Close SConn when the wizard closes (types 1 to 4).
    bool CloseConnOnExit = false;
    // Log SConn in to the new database as its administrator once it exists.
    bool ConnectNewDB = false;
    bool PathSet = false;
    bool DBFileExists = false;
    int NewDBID = -1;

    QLabel *lMaster;
    QLabel *lMasterR;
    QLabel *lWelcome;
    QLabel *lMainInfo;
    QGroupBox *rgDB;
    QRadioButton *rbDBNew;
    QRadioButton *rbDBReg;
    QLabel *lMainNext;
    QLabel *lHeaderBold;
    QLabel *lHeaderNormal;

    QWidget *tsDB;
    QLabel *lDBText;
    QLabel *lDBName;
    QLineEdit *edDBName;
    QLabel *lDBPath;
    QLineEdit *edDBPath;
    QCheckBox *chbDBDef;
    QLabel *lDBDefText;
    QLabel *lAdminPass;
    QLineEdit *edAdminPass;
    QLabel *lAdminPassConfirm;
    QLineEdit *edAdminPassConfirm;

    QWidget *tsDBFinish;
    QLabel *lDBFinishText;
    QLabel *lDBFinishTextEx;

    QWidget *tsEnt;
    QLabel *lEnt;
    QLineEdit *edEntName;
    QToolButton *sbAddToFull;
    QLabel *lFullName;
    QLineEdit *edFullName;
    QLabel *lEntPhone;
    QLineEdit *edPhone;
    QLabel *lFax;
    QLineEdit *edFax;
    QLabel *lEMail;
    QLineEdit *edEMail;
    QLabel *lWWW;
    QLineEdit *edWWW;

    QWidget *tsAddr;
    QLabel *lEntAddr;
    QPlainTextEdit *edAddr;
    QLabel *lCountry;
    QLineEdit *edCountry;
    QLabel *lDistrict;
    QLineEdit *edDistrict;
    QLabel *LCity;
    QLineEdit *edCity;
    QLabel *lIndex;
    QLineEdit *edIndex;

    QWidget *tsContacts;
    QLabel *lContactText;
    QLabel *lDir;
    QLineEdit *edDir;
    QLabel *lBuh;
    QLineEdit *edBuh;

    QWidget *tsRekv;
    QLabel *lEntAccount;
    QLineEdit *edAccount;
    QLabel *lEntBank;
    QComboBox *cbBank;
    QToolButton *btnNewBank;
    QLabel *lEntOKPO;
    QLineEdit *edOKPO;
    QLabel *lKPP;
    QLineEdit *edKPP;

    QWidget *tsNDSPayer;
    QRadioButton *rbtnNDSPayer;
    QRadioButton *rbtnNDSNotPayer;
    QLabel *lEntINN;
    QLineEdit *edINN;
    QLabel *lEntCertNum;
    QLineEdit *edCertNum;

    QWidget *tsFirstBooks;
    QLabel *lFirstBooksText;
    QCheckBox *chbMakeUnit;
    QLineEdit *edUnitName;
    QLineEdit *edUnitShort;
    QCheckBox *chbMakeCurrency;
    QLineEdit *edCurrName;
    QLineEdit *edCurrShort;
    QCheckBox *chbMakeGoodsGroup;
    QLineEdit *edGoodsGroup;
    QCheckBox *chbMakeServiceGroup;
    QLineEdit *edServiceGroup;
    QCheckBox *chbMakeBank;
    QLineEdit *edBankName;
    QLineEdit *edBankCode;

    QWidget *tsMoveData;
    QCheckBox *chbCopy;
    QComboBox *cbDB;
    QLabel *lMoveDBTo;
    QCheckBox *chbMWH;
    QCheckBox *chbMCountries;
    QCheckBox *chbMMeasures;
    QCheckBox *chbMPTypes;
    QCheckBox *chbMCurr;
    QCheckBox *chbMTaxes;
    QCheckBox *chbMMat;
    QCheckBox *chbMBanks;
    QCheckBox *chbMAccTypes;
    QCheckBox *chbMKA;
    QCheckBox *chbMKABal;
    QDateEdit *edMKABal;
    QCheckBox *chbMChargeTypes;
    QCheckBox *chbMServices;
    QCheckBox *chbMCashDesks;
    QCheckBox *chbMMoneyBal;
    QDateEdit *edMMoneyBal;
    QCheckBox *chbMRemains;
    QDateEdit *edMDateRemains;
    QRadioButton *rbtMWBIn;
    QRadioButton *rbtMWBRest;
    QCheckBox *chbWebStores;

    QWidget *tsMoveDataExec;
    QLabel *lProgressName;
    QProgressBar *pbMove;

    // Where a data move that failed ends: what failed, and the way on to the
    // enterprise pages.
    QWidget *tsMoveDataFail;
    QLabel *lMoveFailText;
    QLabel *lMoveFailError;

    QWidget *tsLast;
    QLabel *lFinishWork;
    QLabel *lFinishText;
    QLabel *lPressFinish;

    void SetCaptions() override;
    bool CreateDB();
    bool SaveParams();
    void UpdateMoveState();
    void DoMoveData();

    void reject() override;
    void done(int result) override;

public slots:
    // The bank picker answers with the bank chosen (refreshCode fkBanks).
    void WMRefresh(int id, int refreshCode) override;

signals:
    // The database registered by the wizard: its id.
    void databaseRegistered(int dbid);

protected:
    void ActionListUpdate() override;
    void aPriorExecute() override;
    void aNextExecute() override;
    // Enter moves to the next field of the page while the NextCtrlOnEnter
    // option is on, and past the last one (or with the option off) goes on.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A row of the first books' page; the groups have no short name.
    struct FirstBookRow
    {
        FirstBook book;
        QCheckBox *make;
        QLineEdit *name;
        QLineEdit *shortName;
    };

    QWidget *nextFieldOfPage() const;
    QWidget *newPage(const char *name);
    void buildMainPage();
    void buildDatabasePages();
    void buildEnterprisePages();
    void buildFirstBooksPage();
    void addFirstBookRow(QGridLayout *grid, FirstBook book, QCheckBox *&make, const char *makeName, QLineEdit *&name,
                         const char *nameName, QLineEdit **shortName, const char *shortNameName, int shortLength);
    void findMissingBooks();
    bool firstBooksComplete() const;
    QList<FirstBookRecord> firstBookRecords() const;
    void saveEnterprise();
    void buildMovePages();
    void buildLastPage();
    void pcMainChange();
    void setNextCaption();
    void showPage(QWidget *page);
    bool isPage(const QWidget *page) const;
    void rgDBClick();
    void rbtnNDSPayerClick();
    void fillSourceList();
    void fillBankList();
    void btnNewBankClick();
    bool canPickBanks();
    bool checkDatabaseFields();
    bool checkDatabaseName();
    bool registerExistingDatabase();
    bool createNewDatabase();
    bool connectNewDatabase(const QString &password);
    void runDatabaseStep();
    void writeEnterprise(TdnSocketConnection &connection, int kaid);
    TdnSocketConnection &enterpriseConnection();
    MoveBoxes moveBoxes() const;
    void applyMoveBoxes(const MoveBoxes &boxes);
    MoveChoices moveChoices() const;
    bool needsSourceConnection() const;
    void moveFailed(const QString &error);
    void keepAdministratorPassword(const QString &sourcePassword);

    int m_wizType = 0;
    bool m_moveFailed = false;
    QList<FirstBookRow> m_firstBookRows;
    // The books the enterprise's database lacks, as found when its last page showed.
    QList<FirstBook> m_missingBooks;
    // The wizard's own connection to the database it created.
    std::unique_ptr<TdnSocketConnection> secondaryConn;
    // The new administrator's password, held only until the data move has
    // copied the source's users over: it is then set again.
    QString m_newAdminPassword;
};
