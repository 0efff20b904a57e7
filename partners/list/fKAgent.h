#pragma once

#include "kit/forms/fmBaseRef.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
struct GridColumn;
class TdnDBGrid;
class TdnPageControl;

// The list of business partners the navigation window shows: firms, private
// persons, employees and own enterprises, of one kind or of all, with their
// balance on the working date, and below the list the details of the current
// partner (main data, contacts, contact persons, bank accounts, identity
// document, notes). New, properties and copy open the partner card; the
// persons and accounts pages open their own dialogs. The bulk operations
// (delete, archive, balance recalculation, the default own enterprise) act on
// the selected rows (fKAgentBulk.cpp).
//
// In a pick window the list answers the current partner, never an archived
// one; the navigation window gives the employees picker the tag 100 and the
// own-enterprises picker 101, which set the frame kind of the answer.
class TfmKAgent : public TfmBaseRef
{
    Q_OBJECT
public:
    static constexpr int EmployeesPickerTag = 100;
    static constexpr int OwnEnterprisesPickerTag = 101;

    // What a refresh's parameter says of its id.
    enum RefreshCode {
        rcLocate = 0,        // stand on partner id (0: the current one)
        rcKindNode = 1,      // a kind node: id 1 every kind, 2-5 kinds 0-3
        rcAccountSaved = 2,  // the bank account id was saved
        rcPartnerSaved = 3,  // the partner card saved partner id
        rcPersonSaved = 4,   // the contact person id was saved
    };

    explicit TfmKAgent(QWidget *parent = nullptr);
    ~TfmKAgent() override;

    // 0 every kind, k + 1 partners of kind k.
    int KindFilter = 0;

    QFrame *panBottom;
    TdnPageControl *pcEditKAgent;
    QWidget *PageMain;
    QTableWidget *inspMain;
    QWidget *tsContacts;
    QTableWidget *inspAddr;
    QWidget *PagePersons;
    TdnClientDataSet *cdsPersons;
    TdnDBGrid *grdContact;
    QWidget *PageAccounts;
    TdnClientDataSet *cdsAcc;
    TdnDBGrid *grdAcc;
    QWidget *tsDoc;
    QTableWidget *inspDoc;
    QWidget *tsNotes;
    QPlainTextEdit *memNotes;
    QFrame *bvlBottomLine;
    QFrame *panFooter;
    QLabel *stCount;

    QAction *aTurnover;
    QAction *aOrdersInfo;
    QAction *aRecalc;
    QAction *aRecalcAll;
    QAction *aMakeDefEnt;
    QAction *aMoveTo;
    QAction *aToPersons;
    QAction *aToEnt;
    QAction *aToWorkers;
    QAction *aNewAcc;
    QAction *aDelAcc;
    QAction *aAccRefresh;
    QAction *aAccProps;
    QAction *aPersonNew;
    QAction *aPersonDel;
    QAction *aPersonRefresh;
    QAction *aPersonProps;
    QMenu *pmAcc;
    QMenu *pmPersons;

    // Sets the kind filter and the name column's caption.
    void SetKType(int value);
    // Re-reads the detail page shown when the partner changed since.
    void RefreshDetail();
    // Fills the identity-document page.
    void RefreshDoc();
    // Recalculates the balance of the current partner (count 1) or of every
    // listed one (any other count).
    void RecalcSaldo(int count);
    // Partner `kaid`'s balance at `date`; to a user who may not see balances
    // only whether there is one (1 or 0), which is all the server tells them.
    double GetKASaldo(int kaid, const QDateTime &date);

    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoShow() override;
    void DoSomething() override;
    void DoRefresh(int id, int param) override;
    void DoFunctionNode(int nodeId, bool made) override;
    void DoAfterFind() override;
    void DoSetFocus() override;
    void DoArchive() override;
    void DoDelete() override;
    void SetCaptions() override;
    void SetCurrentID(int id) override;
    void UpdateActionList() override;
    // In a pick window an archived partner has no id to answer.
    int GetIDForUpdate() override;
    int GetSubID(TBaseDlg &dialog, TdnFrameAction action) override;

    // The partner the list stands on: its id, name, kind and marks.
    struct Partner
    {
        int kaid = 0;
        QString name;
        int ktype = 0;
        bool isDefault = false;
        bool isArchived = false;
        bool isDefaultEnterprise() const;
    };
    // The selected rows in selection order; the focused one when none is.
    QList<Partner> SelectedPartners() const;
    std::optional<Partner> FocusedPartner() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createDetails();
    void createDetailGrids();
    void createActions();
    void createFooter();
    QList<GridColumn> listColumns() const;
    void cdsViewBeforeOpen();
    void showColumnsOfKind();
    void fitColumns();
    void showCount();
    void setDetailCaptions();
    void partnerSaved(int kaid);
    void srcViewDataChange();
    void fillMain();
    void fillContacts();
    void refreshAccounts(int accid);
    void refreshPersons(int personid);
    void markDetailsStale();
    void openDetailDialog(const QString &className, int id, int refreshCode);
    void deleteDetail(const QString &provider, const QString &keyField, TdnClientDataSet &rows);
    void showTurnover();
    void updateArchiveCaption();
    void makeDefaultEnterprise();
    Partner partnerAt(int row) const;
    // Why a partner was not deleted: documents name it, or another failure.
    struct DeleteFailure
    {
        bool referenced = false;
        QString reason;
    };
    // What the user wants after a partner could not be deleted among several.
    enum class GoOn { Yes, YesQuietly, No };
    std::optional<DeleteFailure> deletePartner(const Partner &partner);
    GoOn reportDeleteFailure(const Partner &partner, const DeleteFailure &failure, int count);
    // After a delete: the default own enterprise is replaced by another.
    void replaceDefaultEnterprise();
    void archive(const QList<Partner> &partners, bool restoring);
    void afterArchive();
};
