#pragma once

#include "catalog/card/MatCardPage.h"
#include "core/session/ProgressScope.h"
#include "kit/forms/BaseDlg.h"

#include <QDateTime>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSource;
class TMemoryDataSet;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TdnPopupTreeEdit;

// The pages of pcMain, by index; tvMain's nodes lead to them.
enum class MatCardPageIndex {
    tsMain = 0,
    tsPrice = 1,
    tsPrices = 2,
    tsNotes = 3,
    tsMatChangeList = 4,
    tsMatChange = 5,
    tsTax = 6,
    tsImages = 7,
    tsWWW = 8,
    tsGoldProps = 9,
    tsBundle = 10,
};

// The top nodes of tvMain, in the order the tree shows them.
enum class MatCardNode { Main, Prices, Taxes, Analogues, Notes, Images, Web, Bundle };

// The columns of tvMain: the caption, then two hidden ones.
enum MatCardNodeColumn { ncCaption = 0, ncID = 1, ncThird = 2 };

// The kinds in cbType, by index.
enum MatCardKind { mkGoods = 0, mkGroup = 1, mkBundle = 2 };

// The goods card: one goods item, goods group or bundle, with its main data,
// its notes and its price rules per price type, and the pages of the page
// units (MatCardPage) beside them.
//
// The opener calls SetGrpID, SetParentName, SetOnDate (and chooses the kind in
// cbType for a new item), then setid, then SetCanModify(false) for a card that
// only shows the item. Confirm and Apply save the item and everything on its
// pages in one client transaction; a failed save keeps nothing, and the next
// confirm inserts a new item again. A goods item answers its opener with
// RecordSaved(id, group + 10) (0 with several goods), a group with
// RecordSaved(id, -1) and GroupSaved(id, parent).
class TfrmEditMaterials : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditMaterials(QWidget *parent = nullptr);
    ~TfrmEditMaterials() override;

    // Navigation and pages.
    QTreeWidget *tvMain;
    QStackedWidget *pcMain;

    // Main page.
    QComboBox *cbType;
    QLineEdit *edName;
    QLineEdit *edArtikul;
    QToolButton *btnCopyName;
    QToolButton *btnCopyArtikul;
    TdnDBLookupCombo *lcbMeasure;
    QToolButton *btnMeasure;
    TdnDBLookupCombo *lcbWarehouse;
    QToolButton *btnWarehouse;
    TdnPopupTreeEdit *lcbParent;
    QToolButton *btnGrp;
    TdnDBLookupCombo *lcbCountries;
    QToolButton *btnCountry;
    QComboBox *cbProducer;
    TdnCalcEdit *edWeight;
    TdnCalcEdit *edSize;
    QLineEdit *edBarCode;
    // Room beside the barcode for the barcode picture and its generator.
    QWidget *panBarCode;
    TdnCalcEdit *edMinReserv;
    QLabel *lMinReservMsr;
    QCheckBox *chbSerials;
    QComboBox *cbDemandCat;
    QLineEdit *edLabelDescr;
    QGroupBox *gbMainInfo;
    QGroupBox *gbAddInfo;
    QWidget *tsMat;   // the goods group selector
    QWidget *tsGrp;   // the parent choice of a group
    QRadioButton *rbtParent;
    QRadioButton *rbtNoParent;
    QLabel *lGrpParent;
    TdnPopupTreeEdit *lcbGrpParent;
    QToolButton *btnGrpParent;
    QToolButton *btnMatMove;
    QToolButton *btnMatRsv;

    // Notes page.
    QGroupBox *gbNotes;
    QPlainTextEdit *edNotes;

    // Price page (the rule of one price type) and the grid of all of them.
    QGroupBox *gbExtra;
    QCheckBox *chbDefineExtra;
    QRadioButton *rbtKoef;
    QRadioButton *rbtExtra;
    TdnCalcEdit *edKoef;
    QComboBox *cbExtra;
    TdnDBLookupCombo *lcbPTExtra;
    QRadioButton *rbtDisc;
    QLabel *lDiscText;
    TdnCalcEdit *edDisc;
    TdnDBLookupCombo *lcbPriceTypes;
    QRadioButton *rbtPrice;
    QLabel *lPrice;
    TdnCalcEdit *edPrice;
    TdnDBLookupCombo *lcbCurrency;
    QCheckBox *chbWithNDS;
    QLabel *lPriceNotes;
    QGroupBox *gbExtras;
    TdnDBGrid *grdPrices;

    QAction *aMIns;
    QAction *aMatMove;
    QAction *aMatRsv;

    // Lookup lists, opened when the card is created.
    TdnClientDataSet *cdsMeasures;
    TdnClientDataSet *cdsCurrency;
    TdnClientDataSet *cdsWarehouse;
    TdnClientDataSet *cdsParent;
    TdnClientDataSet *cdsPriceType;
    TdnClientDataSet *cdsPriceTypes;
    TdnClientDataSet *cdsCountries;
    // One row per price type: the rule in force for the item and where it comes from.
    TMemoryDataSet *mdPrices;

    bool CanModify = true;

    // The values offered when several goods are edited at once, taken from
    // the record loaded: country, producer, measure, group, warehouse, demand
    // category (-1 for none), size, weight, barcode, minimum reserve.
    struct MultiEditProposals
    {
        int cid = 0;
        QString producer;
        int mid = 0;
        int grpid = 0;
        int wid = 0;
        int demandcat = -1;
        double msize = 0;
        double weight = 0;
        QString barcode;
        double minreserv = 0;
    };
    MultiEditProposals Proposals;

    void setid(int id) override;
    void SetIDs(const QString &ids) override;
    void SetGrpID(int groupId) override;
    void SetCaptions() override;
    // Invokable by name, so that a window that opens the card by its class
    // name (ShowModalByClass) can make it read-only without linking to it.
    void SetCanModify(bool value) override;

    // Card state the page units read.
    bool IsGoods() const;          // goods or bundle (kinds 0 and 2)
    int StoredKind() const { return m_storedKind; }   // of goods: 0 plain, 1 bundle
    bool IsMultiEdit() const { return !IDs.isEmpty(); }
    bool IsLoading() const { return m_loading; }      // inside setid
    // The section of every text of the card (the opener's name).
    QString Section() const;
    // Sets the modified flag.
    void DataModified();

    // The page widget at `index`, which a page unit fills.
    QWidget *Page(MatCardPageIndex index) const;
    // A top node of tvMain; nothing while it is removed.
    QTreeWidgetItem *Node(MatCardNode node) const;
    // Adds a child of `parent` leading to page `page`, and returns it.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, const QVariant &id, MatCardPageIndex page,
                             int third = 0);
    // Puts a removed top node back in its place; removes one with its children.
    void ShowNode(MatCardNode node, bool shown);
    MatCardPageIndex PageOf(const QTreeWidgetItem *node) const;
    // Shows the progress of the save: one step, and the stage's text.
    void SaveProgress(const QString &text);

    const std::vector<std::unique_ptr<MatCardPage>> &Pages() const { return m_pages; }

public slots:
    // The answer of a pick window: the chosen id and the list's frame kind.
    void WMRefresh(int id, int frameKind) override;

signals:
    // A group was saved: its id and its parent (its own id at the top level).
    void GroupSaved(int groupId, int parentId);

protected:
    bool CheckInput() override;
    int TakeNewID() override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class PriceLock;
    struct LabelText
    {
        QLabel *label;
        QString key;
        bool colon;
    };

    void buildMainPage();
    void buildNotesPage();
    void buildPricePages();
    void wireMainPage();
    void wirePricePages();
    void makePages();
    QLabel *label(QWidget *parent, const char *name, const QString &key, bool colon = true);
    QString text(const QString &key) const;
    void fillItems(QComboBox *combo, const QStringList &keys);
    void rebuildTree();
    void retitleNodes();
    void updateTitle();
    void pageCaptions();
    void focusNeighbourNode(bool next);
    void tvMainSelectionChanged(QTreeWidgetItem *node);
    void cbTypeChange();

    void openLists();
    void showOpenerGroup();
    static int defaultKey(const TDataSet &list, const QString &key);
    void GetProducers();
    void loadRecord(int id);
    void loadGroup(int id);
    void loadGoods(int id);
    void loadPriceRules(int id, bool goods);

    void GetPrices();
    void srcPricesDataChange();
    void showPriceSource();
    void SetPriceType(bool computed);
    void enablePriceEditor(bool computed);
    void writePriceRow(bool computed);
    static int chosenBase(const TdnDBLookupCombo *priceTypes);
    void chbDefineExtraClick();
    void showPriceNodeStates();
    void showPriceNodeIcon(QTreeWidgetItem *node, bool applies);
    QString priceRuleText(int row) const;
    bool CheckPrices();

    void aMInsExecute();
    void pickFrom(QToolButton *button);
    QToolButton *refButtonOf(QObject *input) const;
    void btnCopyNameClick();
    void btnCopyArtikulClick();
    void measureChange();
    void rbtParentClick();
    void groupParentChange();
    void rbtGroupParentEnabling();
    int parentOfGroup(int id) const;
    void openItemDialog(const QString &className);
    void ActionListUpdate() override;

    bool articleAccepted();
    void writeGoods(const MatCardSave &save);
    void writeGroup(const MatCardSave &save);
    int maxNumIn(int group);
    ProviderParams goodsParams(int id, int position) const;
    void afterSave(int id);

    struct Sources
    {
        TDataSource *measures = nullptr;
        TDataSource *warehouses = nullptr;
        TDataSource *groups = nullptr;
        TDataSource *countries = nullptr;
        TDataSource *priceTypes = nullptr;
        TDataSource *currencies = nullptr;
    } m_sources;
    QLabel *lArtikul = nullptr;
    QLabel *lMeasure = nullptr;
    QLabel *lWarehouse = nullptr;
    QFormLayout *m_mainForm = nullptr;
    QList<LabelText> m_labels;
    std::vector<std::unique_ptr<MatCardPage>> m_pages;
    std::vector<QWidget *> m_pageWidgets;
    QTreeWidgetItem *m_nodes[8] = {};
    QToolButton *m_refButton = nullptr;
    // The progress window while the card saves, ended once it is stored.
    std::optional<ProgressScope> m_saveProgress;
    QString m_parentText;
    QVariant m_loadedNds;
    QDateTime m_dateAdded;
    int m_storedKind = 0;
    int m_loadedNum = 0;
    int m_loadedGroup = 0;
    int m_savedNum = 0;
    int m_priceLock = 0;
    bool m_priceReady = true;
    bool m_savingNew = false;
    bool m_loading = false;
    bool m_listsOpen = false;
    bool m_producersRead = false;
    bool m_shownOnce = false;
    bool m_treeBuilt = false;
};
