#pragma once

#include "admin/RightsTree.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/UserAccountDialog.h"
#include "platform/data/TMemoryDataSet.h"

#include <QHash>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class RightsGrid;
class TdnDBGrid;
class TdnPageControl;

// One account: its login, full name and password, its rights on every
// function of the navigation tree, the two extra permissions (purchase prices,
// the balance with a partner) and the warehouses it may work with.
//
// Record ids: -1 a new account, 0 the administrator, otherwise the user. A new
// account holds no right and no warehouse until they are ticked. A save writes
// the account, then the rights of each function the tree reaches and the
// permission of each warehouse listed, one by one, so that rights and
// warehouses the editor does not show stay as they are. The server decides who
// may write what; its refusal is shown and the dialog stays open. One's own
// password changes only with the current one, which the dialog then asks for.
class TfrmUsersEdit : public TBaseDlg, public IUserAccountDialog
{
    Q_OBJECT
public:
    explicit TfrmUsersEdit(QWidget *parent = nullptr);
    ~TfrmUsersEdit() override;

    static constexpr int NewAccount = -1;

    QListWidget *lbNavigation;
    QStackedWidget *pcMain;
    QWidget *tsMain;
    QWidget *tsRights;
    QLabel *lName;
    QLabel *lFullName;
    QLabel *lOldPass;
    QLabel *lPassword;
    QLabel *lConfirm;
    QLineEdit *edName;
    QLineEdit *edFullName;
    QLineEdit *edOldPass;
    QLineEdit *edPass;
    QLineEdit *edConfirm;
    QLabel *lWarning;
    QLabel *lWarning1;
    QCheckBox *chbShowPrices;
    QCheckBox *chbShowBallance;
    TdnPageControl *pcRights;
    QWidget *tsGeneral;
    QWidget *tsWHPerm;
    RightsGrid *tlRights;
    TdnDBGrid *grdWH;
    QAction *aCheckAll;
    QAction *aUnCheckAll;
    QAction *aCheckGroup;
    QAction *aUnCheckGroup;
    QAction *aWHCheckAll;
    QAction *aWHUnCheckAll;

    // -1 a new account, 0 the administrator, otherwise a user; with CopyMode
    // the user's values become a new account.
    void setid(int id) override;
    void SetParentName(const QString &name) override;
    void SetCaptions() override;
    // The login as typed, without blanks around it.
    QString getLogin() const override;
    void setFullName(const QString &name) override;

    int RecordID() const { return m_recordId; }
    // The allow cell of the warehouse in row `row` ("1" or "0").
    QString warehouseCode(int row) const;
    int warehouseCount() const;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    bool CheckInput() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildMainPage();
    QWidget *buildRightsPage();
    QWidget *buildWarehousePage();
    void buildNavigation();
    QString text(const QString &key) const;

    void LoadRights();
    void LoadWHPerm();
    void loadWarehouses();
    RightsHolder holder() const;
    // The account of the user logged in, whose password takes the current one.
    bool isOwnAccount() const;
    bool changesOwnPassword() const;
    void setWarehouseCode(int row, const QString &code);
    void setAllWarehouses(const QString &code);
    void whCellClicked(const QModelIndex &index);
    void setChecked(bool checked, bool wholeTree);
    void setModified();

    bool save(int modalResult);
    // Writes everything in the save's transaction; answers the saved id.
    int writeAccount();
    void writeRights(int userId);
    void writeWarehouses(int userId);

    QFormLayout *m_accountForm = nullptr;
    int m_recordId = NewAccount;
    // The functions of the two extra permissions, by their class names.
    QHash<QString, int> m_extraFunctions;
    TMemoryDataSet m_warehouses;
};
