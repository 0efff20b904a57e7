#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdnCalcEdit;

// The web page of the goods card: what one shop publishes about the item in
// one of its languages (main settings and marketing), and the shop's
// catalogue groups with the item's memberships. The page only shows; the
// card's web unit (CardWeb) fills it and keeps the values.
class WebPage : public QWidget
{
    Q_OBJECT
public:
    // The pictures of a catalogue group's item: the item is a member or not.
    enum GroupImage { MemberImage = 31, NotMemberImage = 32 };

    explicit WebPage(QWidget *parent = nullptr);

    QGroupBox *gbWWW;
    QTabWidget *pcWWW;
    QWidget *tsWWWMain;
    QWidget *tsWWWMarketing;
    QWidget *tsWWWGroups;

    // Main settings.
    QCheckBox *cbWWWPost;
    QGroupBox *gbWWWMainDescr;
    QLabel *lWWWProdName;
    QLineEdit *edWWWProdName;
    QToolButton *btnWWWCopyFromMain;
    QToolButton *butWWWcopyDown;
    QLabel *lWWWAlias;
    QLineEdit *edWWWAlias;
    QCheckBox *cbWWWCustomAlias;
    QLabel *lWWWShortDescr;
    QLineEdit *edWWWShortDescr;
    QLabel *lWWWDescr;
    QPlainTextEdit *memoWWWDescr;
    QLabel *lWWWDetails;
    QPlainTextEdit *memoWWWDetails;

    // Marketing.
    QCheckBox *cbWWWSpecial;
    QLabel *lWWWPriceCategory;
    QComboBox *cbWWWPriceCategory;
    QLabel *lWWWRetailPrice;
    TdnCalcEdit *edWWWRetailPrice;
    QGroupBox *gbWWWMeta;
    QLabel *lWWWMetaTitle;
    QLineEdit *edWWWMetaTitle;
    QLabel *lWWWMetaKeywords;
    QLineEdit *edWWWMEtaKeywords;
    QLabel *lWWWMetaDescr;
    QPlainTextEdit *memoWWWMETADescr;

    // Catalogue groups.
    QLabel *lWWWGroups;
    QTreeWidget *tvGroups;

    void SetCaptions(const QString &section);

    // A group's item, sorted by its text among its siblings.
    QTreeWidgetItem *addGroupItem(QTreeWidgetItem *parent, const QString &name, GroupImage image);
    static GroupImage imageOf(const QTreeWidgetItem *item);
    void setImage(QTreeWidgetItem *item, GroupImage image);

signals:
    // A group's item was double-clicked.
    void groupDoubleClicked(QTreeWidgetItem *item);

private:
    void buildMainTab();
    void buildMarketingTab();
    void buildGroupsTab();
};
