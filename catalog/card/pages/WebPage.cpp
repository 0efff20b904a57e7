/*
 * Builds the widgets that show an item's web data: a group box around three tabs for the main
 * settings, marketing and catalogue groups. The constructor creates the tabs first and then calls
 * one build method for each, which creates the inputs and lays them out. Building sets no
 * captions; SetCaptions fills in titles, labels and tool tips from a language section and can run
 * again for another one. The group tree keeps each item's membership as a number in a data role
 * and shows it as a drawn check box. A double click on a group is only passed on as a signal and
 * changes nothing here.
 */
#include "catalog/card/pages/WebPage.h"

#include "common/LangText.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The data role that keeps an item's GroupImage. The icon is just a picture, so the membership is
// read back from this number and not from the icon.
constexpr int ImageRole = Qt::UserRole + 1;

// Used for group box titles, which get a space on either side: "Meta" becomes " Meta ".
QString framed(const QString &text)
{
    return u' ' + text + u' ';
}

// A check box's mark, ticked for a member.
QIcon membershipIcon(const QWidget &view, bool member)
{
    // The view is captured by reference, so it has to be alive whenever this function runs.
    return PaintedGlyph([&view, member](QPainter &painter) {
        QStyleOptionViewItem option;
        // initFrom copies the view's palette, font and direction, but also its rectangle and
        // state. Both are therefore set after it: the mark fills the painter's window, and only
        // the membership decides between ticked and unticked, not the view's focus or hover.
        option.initFrom(&view);
        option.rect = painter.window();
        option.state = QStyle::State_Enabled | (member ? QStyle::State_On : QStyle::State_Off);
        view.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, &view);
    });
}

QPlainTextEdit *newMemo(QWidget *parent, const char *name)
{
    auto *memo = named(new QPlainTextEdit(parent), name);
    // Tab moves on to the next input and is not typed into the text.
    memo->setTabChangesFocus(true);
    return memo;
}

QToolButton *newCopyButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(icon));
    // A click leaves the focus in the input being edited, and Tab passes the button by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, and each parent is used by the
// next: gbWWW holds pcWWW, which holds the three tabs. Declaring pcWWW after its tabs would hand
// them an unset pointer.
WebPage::WebPage(QWidget *parent)
    : QWidget(parent)
    , gbWWW(named(new QGroupBox(this), "gbWWW"))
    , pcWWW(named(new QTabWidget(gbWWW), "pcWWW"))
    , tsWWWMain(named(new QWidget(pcWWW), "tsWWWMain"))
    , tsWWWMarketing(named(new QWidget(pcWWW), "tsWWWMarketing"))
    , tsWWWGroups(named(new QWidget(pcWWW), "tsWWWGroups"))
{
    // The tabs stay without text until SetCaptions, which finds each one by its widget. Their
    // order here can change without touching the captions.
    pcWWW->addTab(tsWWWMain, QString());
    pcWWW->addTab(tsWWWMarketing, QString());
    pcWWW->addTab(tsWWWGroups, QString());
    buildMainTab();
    buildMarketingTab();
    buildGroupsTab();
    auto *inner = new QVBoxLayout(gbWWW);
    inner->addWidget(pcWWW);
    auto *layout = new QVBoxLayout(this);
    // The group box has its frame and inner margins already, so the page adds none around it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbWWW);
}

void WebPage::buildMainTab()
{
    cbWWWPost = named(new QCheckBox(tsWWWMain), "cbWWWPost");
    gbWWWMainDescr = named(new QGroupBox(tsWWWMain), "gbWWWMainDescr");
    lWWWProdName = named(new QLabel(gbWWWMainDescr), "lWWWProdName");
    edWWWProdName = named(new QLineEdit(gbWWWMainDescr), "edWWWProdName");
    btnWWWCopyFromMain = newCopyButton(gbWWWMainDescr, "btnWWWCopyFromMain", QStyle::SP_ArrowRight);
    butWWWcopyDown = newCopyButton(gbWWWMainDescr, "butWWWcopyDown", QStyle::SP_ArrowDown);
    lWWWAlias = named(new QLabel(gbWWWMainDescr), "lWWWAlias");
    edWWWAlias = named(new QLineEdit(gbWWWMainDescr), "edWWWAlias");
    // The alias starts disabled, and the check box beside it has no connection in this class:
    // enabling the field is left to the code that uses the page.
    edWWWAlias->setEnabled(false);
    cbWWWCustomAlias = named(new QCheckBox(gbWWWMainDescr), "cbWWWCustomAlias");
    lWWWShortDescr = named(new QLabel(gbWWWMainDescr), "lWWWShortDescr");
    edWWWShortDescr = named(new QLineEdit(gbWWWMainDescr), "edWWWShortDescr");
    lWWWDescr = named(new QLabel(gbWWWMainDescr), "lWWWDescr");
    memoWWWDescr = newMemo(gbWWWMainDescr, "memoWWWDescr");
    lWWWDetails = named(new QLabel(gbWWWMainDescr), "lWWWDetails");
    memoWWWDetails = newMemo(gbWWWMainDescr, "memoWWWDetails");

    auto *name = new QHBoxLayout;
    // The stretch of 1 gives the input all the spare width, while the two buttons keep their own
    // size.
    name->addWidget(edWWWProdName, 1);
    name->addWidget(btnWWWCopyFromMain);
    name->addWidget(butWWWcopyDown);
    auto *alias = new QHBoxLayout;
    alias->addWidget(edWWWAlias, 1);
    alias->addWidget(cbWWWCustomAlias);
    auto *texts = new QFormLayout(gbWWWMainDescr);
    // Set explicitly because the default depends on the style, and some styles keep fields at
    // their preferred width.
    texts->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    texts->addRow(lWWWProdName, name);
    texts->addRow(lWWWAlias, alias);
    texts->addRow(lWWWShortDescr, edWWWShortDescr);
    texts->addRow(lWWWDescr, memoWWWDescr);
    texts->addRow(lWWWDetails, memoWWWDetails);

    auto *layout = new QVBoxLayout(tsWWWMain);
    layout->addWidget(cbWWWPost);
    // The spare height goes to the group box and so to its memos; the check box above keeps its
    // height.
    layout->addWidget(gbWWWMainDescr, 1);
}

void WebPage::buildMarketingTab()
{
    cbWWWSpecial = named(new QCheckBox(tsWWWMarketing), "cbWWWSpecial");
    lWWWPriceCategory = named(new QLabel(tsWWWMarketing), "lWWWPriceCategory");
    cbWWWPriceCategory = named(new QComboBox(tsWWWMarketing), "cbWWWPriceCategory");
    lWWWRetailPrice = named(new QLabel(tsWWWMarketing), "lWWWRetailPrice");
    edWWWRetailPrice = named(new TdnCalcEdit(tsWWWMarketing), "edWWWRetailPrice");
    edWWWRetailPrice->setDecimalPlaces(2);
    gbWWWMeta = named(new QGroupBox(tsWWWMarketing), "gbWWWMeta");
    lWWWMetaTitle = named(new QLabel(gbWWWMeta), "lWWWMetaTitle");
    edWWWMetaTitle = named(new QLineEdit(gbWWWMeta), "edWWWMetaTitle");
    lWWWMetaKeywords = named(new QLabel(gbWWWMeta), "lWWWMetaKeywords");
    edWWWMEtaKeywords = named(new QLineEdit(gbWWWMeta), "edWWWMEtaKeywords");
    lWWWMetaDescr = named(new QLabel(gbWWWMeta), "lWWWMetaDescr");
    memoWWWMETADescr = newMemo(gbWWWMeta, "memoWWWMETADescr");

    // This layout has no widget yet; the inputs belong to the tab already, and addLayout below
    // takes the layout in. The META layout is installed on its group box at once.
    auto *offer = new QFormLayout;
    offer->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A row with a single widget spans both columns, as the check box carries its own text.
    offer->addRow(cbWWWSpecial);
    offer->addRow(lWWWPriceCategory, cbWWWPriceCategory);
    offer->addRow(lWWWRetailPrice, edWWWRetailPrice);
    auto *meta = new QFormLayout(gbWWWMeta);
    meta->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    meta->addRow(lWWWMetaTitle, edWWWMetaTitle);
    meta->addRow(lWWWMetaKeywords, edWWWMEtaKeywords);
    meta->addRow(lWWWMetaDescr, memoWWWMETADescr);

    auto *layout = new QVBoxLayout(tsWWWMarketing);
    layout->addLayout(offer);
    layout->addWidget(gbWWWMeta, 1);
}

void WebPage::buildGroupsTab()
{
    lWWWGroups = named(new QLabel(tsWWWGroups), "lWWWGroups");
    lWWWGroups->setWordWrap(true);
    tvGroups = named(new QTreeWidget(tsWWWGroups), "tvGroups");
    tvGroups->setColumnCount(1);
    tvGroups->header()->hide();
    // Neither editing nor expanding is bound to the double click, which leaves it to
    // groupDoubleClicked alone. Branches still open by their arrows.
    tvGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvGroups->setExpandsOnDoubleClick(false);
    // Siblings are ordered by their text, whatever the order of the addGroupItem calls, so an
    // index among them is no lasting key to a group.
    tvGroups->setSortingEnabled(true);
    tvGroups->sortByColumn(0, Qt::AscendingOrder);
    connect(tvGroups, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit groupDoubleClicked(item); });
    auto *layout = new QVBoxLayout(tsWWWGroups);
    layout->addWidget(lWWWGroups);
    layout->addWidget(tvGroups, 1);
}

// Each widget's language key is its object name, except for gbWWW, whose key is "WWW".
void WebPage::SetCaptions(const QString &section)
{
    const auto text = [&section](const char *key) { return GetLangText(section, QString::fromLatin1(key)); };
    gbWWW->setTitle(framed(text("WWW")));
    pcWWW->setTabText(pcWWW->indexOf(tsWWWMain), text("tsWWWMain"));
    pcWWW->setTabText(pcWWW->indexOf(tsWWWMarketing), text("tsWWWMarketing"));
    pcWWW->setTabText(pcWWW->indexOf(tsWWWGroups), text("tsWWWGroups"));
    gbWWWMainDescr->setTitle(framed(text("gbWWWMainDescr")));
    gbWWWMeta->setTitle(framed(text("gbWWWMeta")));
    cbWWWPost->setText(text("cbWWWPost"));
    cbWWWSpecial->setText(text("cbWWWSpecial"));
    cbWWWCustomAlias->setText(text("cbWWWCustomAlias"));
    // A label that is not listed here stays blank, since building gives it no text.
    const std::pair<QLabel *, const char *> labels[] = {
        {lWWWGroups, "lWWWGroups"},         {lWWWAlias, "lWWWAlias"},
        {lWWWDetails, "lWWWDetails"},       {lWWWProdName, "lWWWProdName"},
        {lWWWShortDescr, "lWWWShortDescr"}, {lWWWDescr, "lWWWDescr"},
        {lWWWMetaTitle, "lWWWMetaTitle"},   {lWWWMetaKeywords, "lWWWMetaKeywords"},
        {lWWWMetaDescr, "lWWWMetaDescr"},   {lWWWPriceCategory, "lWWWPriceCategory"},
        {lWWWRetailPrice, "lWWWRetailPrice"},
    };
    for (const auto &[label, key] : labels)
        label->setText(text(key));
    butWWWcopyDown->setToolTip(text("butWWWcopyDown"));
    btnWWWCopyFromMain->setToolTip(text("btnWWWCopyFromMain"));
}

QTreeWidgetItem *WebPage::addGroupItem(QTreeWidgetItem *parent, const QString &name, GroupImage image)
{
    // The constructor inserts the item as well: under the parent, or at the top level when there
    // is none. The parent item or the tree then owns it and deletes it.
    auto *item = parent ? new QTreeWidgetItem(parent, {name}) : new QTreeWidgetItem(tvGroups, {name});
    setImage(item, image);
    return item;
}

// An item that never went through setImage reads as 0, which is neither of the two pictures.
WebPage::GroupImage WebPage::imageOf(const QTreeWidgetItem *item)
{
    return GroupImage(item->data(0, ImageRole).toInt());
}

// Number and icon are set together so that imageOf agrees with what is shown: MemberImage stores
// 31 and draws a tick, NotMemberImage stores 32 and draws an empty box.
void WebPage::setImage(QTreeWidgetItem *item, GroupImage image)
{
    item->setData(0, ImageRole, int(image));
    item->setIcon(0, membershipIcon(*tvGroups, image == MemberImage));
}
