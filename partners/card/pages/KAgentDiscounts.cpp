/*
 * Edits a partner's discounts: one for everything, and a table of discounts on single goods and
 * goods groups. Row n of the table belongs to child n of the card's Discounts entry, so the code
 * that adds, deletes or moves to a row keeps both in the same order. Groups are held under negated
 * ids and goods under plain ones, while 0 marks a row whose target is not chosen yet. The flags
 * m_discLoading and m_discEditing work by being switched off: the first then stops rows from being
 * shown, the second stops inputs from being written to the row. Save replaces what is stored with
 * the table's content.
 */
#include "partners/card/pages/KAgentDiscounts.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/StockRests.h"
#include "core/session/FrameKinds.h"
#include "core/session/KeyboardLanguage.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/InputValues.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/FocusMoves.h"
#include "kit/search/SlotErrors.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int DiscountsTag = -7;
const QString CardSettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\TfrmEditKAgent");
const QString FindFieldValue = QStringLiteral("FindField");
// The columns cbFindField searches, in the order of its items.
const QStringList FindFields{QStringLiteral("name"), QStringLiteral("artikul")};

// The pick windows of the two targets.
struct TargetList
{
    int frameKind;
    int viewType;
    const char *className;
};
constexpr TargetList GoodsList{fkGoods, 6, "TfmMaterials"};
constexpr TargetList GroupList{fkGoodsGroups, 12, "TfmMatGroup"};

QString framedDiscounts(const QString &text)
{
    return u' ' + text + u' ';
}

// A percentage as its field shows it: no trailing zeros.
QString percentText(double value)
{
    // Twelve significant digits also hide binary rounding: 12.50 shows as "12.5" and 0.1 + 0.2 as
    // "0.3".
    return QString::number(value, 'g', 12);
}

QIcon targetIcon(int mtype, bool enabled)
{
    const QIcon icon = ProgramIcon(mtype == dtGroup ? piFolder : piGoods);
    // The tree entry itself stays selectable when discounts are off, so the grey look has to come
    // from the picture.
    return enabled ? icon : QIcon(icon.pixmap(16, QIcon::Disabled));
}

QAction *pageAction(QObject *parent, const char *name, const QKeySequence &key)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The key works while the focus is in a widget the action was added to, or in one of that
    // widget's children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

QToolButton *actionButton(QWidget *parent, QAction *action)
{
    auto *button = new QToolButton(parent);
    // The leading "a" of the action's name is cut off, so aDiscAdd gives btnDiscAdd.
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

bool isCtrlKey(const QKeyEvent *key, int code)
{
    return key->key() == code && key->modifiers().testFlag(Qt::ControlModifier);
}

bool isEnterKey(const QKeyEvent *key)
{
    // No modifier is allowed, which leaves Ctrl+Return to aDiscProps. isCtrlKey is looser and
    // accepts further modifiers beside Ctrl.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
}

} // namespace

KAgentDiscounts::KAgentDiscounts(KAgentCardHost &card)
    : KAgentCardPage(card)
    , tsDiscounts(new QWidget)
    , gbDiscounts(new QGroupBox(tsDiscounts))
    , chbUseDiscount(new QCheckBox(gbDiscounts))
    , chbDiscAll(new QCheckBox(gbDiscounts))
    , edDiscAll(new TdnCalcEdit(gbDiscounts))
    , lDiscAllPercent(new QLabel(QStringLiteral("%"), gbDiscounts))
    , chbDiscCustom(new QCheckBox(gbDiscounts))
    , grdDisc(new TdnDBGrid(gbDiscounts))
    , lFindBy(new QLabel(gbDiscounts))
    , cbFindField(new QComboBox(gbDiscounts))
    , edFind(new QLineEdit(gbDiscounts))
    , btnFind(new QToolButton(gbDiscounts))
    , txtLang(new QLabel(gbDiscounts))
    , tsDiscount(new QWidget)
    , gbDiscount(new QGroupBox(tsDiscount))
    , lDiscOn(new QLabel(gbDiscount))
    , cbType(new QComboBox(gbDiscount))
    , lMat(new QLabel(gbDiscount))
    , edMat(new QLineEdit(gbDiscount))
    , btnMatRef(new QToolButton(gbDiscount))
    , lMatDiscPercent(new QLabel(gbDiscount))
    , edMatDiscPercent(new TdnCalcEdit(gbDiscount))
    , lMatPercent(new QLabel(QStringLiteral("%"), gbDiscount))
    , btnDiscLevelUp(new QToolButton(gbDiscount))
    , mdDisc(std::make_unique<TMemoryDataSet>())
{
    tsDiscounts->setObjectName(QStringLiteral("tsDiscounts"));
    tsDiscount->setObjectName(QStringLiteral("tsDiscount"));
    mdDisc->addField(QStringLiteral("id"), TFieldType::Integer);
    mdDisc->addField(QStringLiteral("name"), TFieldType::String, 255);
    mdDisc->addField(QStringLiteral("mtype"), TFieldType::Integer);
    mdDisc->addField(QStringLiteral("onvalue"), TFieldType::Float);
    mdDisc->addField(QStringLiteral("artikul"), TFieldType::String, 255);
    mdDisc->createDataSet();
    // The actions come before the pages, whose buttons, grid and picker button use them.
    // showSwitches runs last because it sets the state of controls on both pages.
    buildActions();
    buildListPage();
    buildDiscountPage();
    card.AddPage(tsDiscounts);
    card.AddPage(tsDiscount);
    showSwitches();
    updateActions();
}

KAgentDiscounts::~KAgentDiscounts()
{
    // The search column is saved first, since the combo is a child of the page deleted next.
    SettingsStore(SettingsScope::User).setValue(CardSettingsKey, FindFieldValue, cbFindField->currentIndex());
    // The pages go while mdDisc still exists, because the grid on the first page reads from it and
    // members are destroyed only after this body.
    delete tsDiscounts.data();
    delete tsDiscount.data();
}

void KAgentDiscounts::buildActions()
{
    aDiscAdd = pageAction(this, "aDiscAdd", QKeySequence(Qt::Key_Insert));
    aDiscProps = pageAction(this, "aDiscProps", QKeySequence(Qt::CTRL | Qt::Key_Return));
    aDiscDel = pageAction(this, "aDiscDel", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aMatRef = pageAction(this, "aMatRef", QKeySequence());
    SetActionProgramImage(aDiscAdd, piAddLine);
    SetActionProgramImage(aDiscProps, piLineProperties);
    SetActionProgramImage(aDiscDel, piDeleteLine);
    connect(aDiscAdd, &QAction::triggered, this, [this] { runReporting(this, [this] { aDiscAddExecute(); }); });
    connect(aDiscProps, &QAction::triggered, this, &KAgentDiscounts::aDiscPropsExecute);
    connect(aDiscDel, &QAction::triggered, this, &KAgentDiscounts::aDiscDelExecute);
    connect(aMatRef, &QAction::triggered, this, [this] { runReporting(this, [this] { aMatRefExecute(); }); });
    // Both pages carry the three actions, so adding and deleting by key also works while a single
    // discount is being edited.
    for (QWidget *page : {tsDiscounts.data(), tsDiscount.data()})
        page->addActions({aDiscAdd, aDiscProps, aDiscDel});
}

void KAgentDiscounts::buildListPage()
{
    gbDiscounts->setObjectName(QStringLiteral("gbDiscounts"));
    chbUseDiscount->setObjectName(QStringLiteral("chbUseDiscount"));
    chbDiscAll->setObjectName(QStringLiteral("chbDiscAll"));
    edDiscAll->setObjectName(QStringLiteral("edDiscAll"));
    lDiscAllPercent->setObjectName(QStringLiteral("lDiscAllPercent"));
    chbDiscCustom->setObjectName(QStringLiteral("chbDiscCustom"));
    grdDisc->setObjectName(QStringLiteral("grdDisc"));
    lFindBy->setObjectName(QStringLiteral("lFindBy"));
    cbFindField->setObjectName(QStringLiteral("cbFindField"));
    edFind->setObjectName(QStringLiteral("edFind"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    txtLang->setObjectName(QStringLiteral("txtLang"));
    edDiscAll->setDecimalPlaces(2);
    edDiscAll->setMaximumWidth(90);
    btnFind->setIcon(ProgramIcon(piFind));
    lFindBy->setBuddy(cbFindField);

    grdDisc->setDataSet(mdDisc.get());
    grdDisc->setKeyFieldName(QStringLiteral("id"));
    // Rows and tree entries stand in the same order: the grid never sorts.
    grdDisc->setAllowSorting(false);
    // Qt builds this context menu from the grid's own action list, which is why the actions are
    // added to the grid as well as to the page.
    grdDisc->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdDisc->addActions({aDiscAdd, aDiscProps, aDiscDel});
    grdDisc->setColumns(
        {{.name = QStringLiteral("colType"), .fieldName = QStringLiteral("mtype"), .width = 24,
          .icon = [](const QVariant &value) { return targetIcon(value.toInt(), true); }},
         {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 260},
         {.name = QStringLiteral("colDiscount"), .fieldName = QStringLiteral("onvalue"), .width = 90,
          .getText = [](const QVariant &value, int) { return percentText(value.toDouble()) + u'%'; }},
         {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("id"), .visible = false},
         {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 120}});
    grdDisc->installEventFilter(this);
    edFind->installEventFilter(this);

    auto *allRow = new QHBoxLayout;
    allRow->addWidget(chbDiscAll);
    allRow->addWidget(edDiscAll);
    allRow->addWidget(lDiscAllPercent);
    allRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    for (QAction *action : {aDiscAdd, aDiscProps, aDiscDel})
        buttons->addWidget(actionButton(gbDiscounts, action));
    buttons->addStretch(1);
    auto *find = new QHBoxLayout;
    find->addWidget(lFindBy);
    find->addWidget(cbFindField);
    find->addWidget(edFind, 1);
    find->addWidget(btnFind);
    find->addWidget(txtLang);
    auto *inner = new QVBoxLayout(gbDiscounts);
    inner->addWidget(chbUseDiscount);
    inner->addLayout(allRow);
    inner->addWidget(chbDiscCustom);
    inner->addLayout(buttons);
    inner->addWidget(grdDisc, 1);
    inner->addLayout(find);
    auto *page = new QVBoxLayout(tsDiscounts);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(gbDiscounts);

    const QString language = GetKbdLangCode();
    txtLang->setText(language);
    txtLang->setVisible(IsKnownKbdLangCode(language));

    // clicked is raised by the user and not by setChecked, so Load can set the boxes one by one
    // and call showSwitches once at the end.
    connect(chbUseDiscount, &QCheckBox::clicked, this, &KAgentDiscounts::showSwitches);
    connect(chbDiscAll, &QCheckBox::clicked, this, &KAgentDiscounts::showSwitches);
    connect(chbDiscCustom, &QCheckBox::clicked, this, &KAgentDiscounts::showSwitches);
    connect(edFind, &QLineEdit::textChanged, this, &KAgentDiscounts::edFindChange);
    connect(btnFind, &QToolButton::clicked, this, &KAgentDiscounts::btnFindClick);
    connect(grdDisc, &QAbstractItemView::doubleClicked, this, &KAgentDiscounts::aDiscPropsExecute);
    // Moving to another row, by the user or by code, refreshes the editor page. Code that goes
    // through many rows switches m_discLoading off first.
    connect(mdDisc.get(), &TDataSet::afterScroll, this, &KAgentDiscounts::showCurrentRow);
}

void KAgentDiscounts::buildDiscountPage()
{
    gbDiscount->setObjectName(QStringLiteral("gbDiscount"));
    lDiscOn->setObjectName(QStringLiteral("lDiscOn"));
    cbType->setObjectName(QStringLiteral("cbType"));
    lMat->setObjectName(QStringLiteral("lMat"));
    edMat->setObjectName(QStringLiteral("edMat"));
    btnMatRef->setObjectName(QStringLiteral("btnMatRef"));
    lMatDiscPercent->setObjectName(QStringLiteral("lMatDiscPercent"));
    edMatDiscPercent->setObjectName(QStringLiteral("edMatDiscPercent"));
    lMatPercent->setObjectName(QStringLiteral("lMatPercent"));
    btnDiscLevelUp->setObjectName(QStringLiteral("btnDiscLevelUp"));
    edMat->setReadOnly(true);
    edMatDiscPercent->setDecimalPlaces(2);
    edMatDiscPercent->setMaximumWidth(90);
    btnDiscLevelUp->setArrowType(Qt::UpArrow);
    btnMatRef->setDefaultAction(aMatRef);
    lDiscOn->setBuddy(cbType);
    lMat->setBuddy(edMat);
    lMatDiscPercent->setBuddy(edMatDiscPercent);
    cbType->installEventFilter(this);
    edMat->installEventFilter(this);
    edMatDiscPercent->installEventFilter(this);

    auto *grid = new QGridLayout(gbDiscount);
    grid->addWidget(lDiscOn, 0, 0);
    grid->addWidget(cbType, 0, 1);
    grid->addWidget(btnDiscLevelUp, 0, 4, Qt::AlignRight);
    grid->addWidget(lMat, 1, 0);
    grid->addWidget(edMat, 1, 1, 1, 3);
    grid->addWidget(btnMatRef, 1, 4);
    grid->addWidget(lMatDiscPercent, 2, 0);
    grid->addWidget(edMatDiscPercent, 2, 1);
    grid->addWidget(lMatPercent, 2, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    auto *page = new QVBoxLayout(tsDiscount);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(gbDiscount);

    // This signal and the textChanged below are also raised when code sets the value. Their
    // handlers therefore test m_discEditing before they touch the row.
    connect(cbType, &QComboBox::currentIndexChanged, this,
            [this](int index) { runReporting(this, [this, index] { cbTypeChange(index); }); });
    connect(edMatDiscPercent, &QLineEdit::textChanged, this, &KAgentDiscounts::edMatDiscPercentChange);
    connect(btnDiscLevelUp, &QToolButton::clicked, this, &KAgentDiscounts::btnDiscLevelUpClick);
}

void KAgentDiscounts::SetCaptions()
{
    const QString section = card().LangSection();
    const QString common = QStringLiteral("Common");
    auto text = [&section](const char *key) { return GetLangText(section, QString::fromLatin1(key)); };
    chbUseDiscount->setText(text("UseDiscount"));
    chbDiscAll->setText(text("DiscAll"));
    chbDiscCustom->setText(text("DiscCustom") + u':');
    lFindBy->setText(text("FindBy") + u':');
    lDiscOn->setText(text("DiscOn") + u':');
    lMatDiscPercent->setText(text("Discount") + u':');
    btnDiscLevelUp->setToolTip(text("DiscList"));
    grdDisc->setColumnCaption(QStringLiteral("colType"), QStringLiteral(" "));
    grdDisc->setColumnCaption(QStringLiteral("colName"), text("MatOrGrp"));
    grdDisc->setColumnCaption(QStringLiteral("colDiscount"), text("Discount") + QStringLiteral(", %"));
    grdDisc->setColumnCaption(QStringLiteral("colArtikul"), text("ArtikulD"));
    aDiscAdd->setText(GetLangText(common, QStringLiteral("Add")));
    aDiscProps->setText(GetLangText(common, QStringLiteral("Properties")));
    aDiscDel->setText(GetLangText(common, QStringLiteral("Del")));
    {
        // Clearing and refilling the combo would otherwise run cbTypeChange, which could change
        // the type of the current row.
        const QSignalBlocker quiet(cbType);
        const int type = cbType->count() > 0 ? cbType->currentIndex() : dtGroup;
        cbType->clear();
        // The order matters: the item's index is used directly as the row's mtype and compared
        // with dtGroup.
        cbType->addItems({text("Mat"), text("MatGrpD")});
        cbType->setCurrentIndex(type);
    }
    // When the captions are set again, the choice in the combo is kept. The stored setting counts
    // only the first time, while the combo is still empty.
    const int findField = cbFindField->count() > 0
        ? cbFindField->currentIndex()
        : SettingsStore(SettingsScope::User).value(CardSettingsKey, FindFieldValue, 0).toInt();
    cbFindField->clear();
    cbFindField->addItems({text("MatNameD"), text("ArtikulD")});
    // A stored index outside the list, say 5 with two columns to search, falls back to the name.
    cbFindField->setCurrentIndex(findField >= 0 && findField < FindFields.size() ? findField : 0);
    showTypeLabels();
    // The card built its tree anew.
    rebuildEntries();
    if (QTreeWidgetItem *entry = discountsEntry())
        gbDiscounts->setTitle(framedDiscounts(entry->text(0)));
    updateActions();
}

QVariantList KAgentDiscounts::Content() const
{
    return RowValues(*mdDisc);
}

void KAgentDiscounts::Load(const KAgentCardLoad &load)
{
    // With both flags off, filling the controls can't write to a row and half-read rows aren't
    // shown. The rollbacks restore the flags even when a read throws.
    const QScopedValueRollback<bool> editing(m_discEditing, false);
    const QScopedValueRollback<bool> loading(m_discLoading, false);
    removeAllRows();
    chbUseDiscount->setChecked(false);
    chbDiscAll->setChecked(false);
    chbDiscCustom->setChecked(false);
    edDiscAll->setValue(0);
    // A copy needs no special treatment: a row holds the id of its target and none of its own, and
    // Save writes it under the id of the partner being saved.
    if (load.id != 0) {
        TdnSocketConnection &connection = card().Connection();
        const ProviderParams kaid{{QStringLiteral("kaid"), load.id}};
        auto header = OpenProvider(connection, QStringLiteral("pKADiscount_Get"), kaid);
        if (!header->isEmpty()) {
            chbUseDiscount->setChecked(true);
            chbDiscAll->setChecked(header->fieldByName(u"discforall")->asInteger() == 1);
            chbDiscCustom->setChecked(header->fieldByName(u"disccustom")->asInteger() == 1);
            edDiscAll->setValue(header->fieldByName(u"onvalue")->asFloat());
        }
        // The discounts on goods and groups are read whether or not a header
        // exists: a partner whose header is missing keeps them.
        auto groups = OpenProvider(connection, QStringLiteral("pKAMatGroupDiscount_Get"), kaid);
        for (groups->first(); !groups->eof(); groups->next()) {
            const QString name = groups->fieldByName(u"name")->asString();
            // The sign keeps group 7 and goods 7 apart as -7 and 7 in the same key field. A
            // group's name also fills artikul, so a search in that column can find groups.
            appendRow(-groups->fieldByName(u"grpid")->asInteger(), name, name,
                      groups->fieldByName(u"onvalue")->asFloat(), dtGroup);
        }
        auto goods = OpenProvider(connection, QStringLiteral("pKAMatDiscount_Get"), kaid);
        for (goods->first(); !goods->eof(); goods->next())
            appendRow(goods->fieldByName(u"matid")->asInteger(), goods->fieldByName(u"name")->asString(),
                      goods->fieldByName(u"artikul")->asString(), goods->fieldByName(u"onvalue")->asFloat(),
                      dtGoods);
    }
    mdDisc->first();
    // Runs after the last row is read, so that the entries follow the final order: groups first,
    // then goods.
    rebuildEntries();
    showSwitches();
}

QTreeWidgetItem *KAgentDiscounts::discountsEntry() const
{
    return card().Entry(DiscountsTag);
}

bool KAgentDiscounts::isDiscountEntry(const QTreeWidgetItem *entry) const
{
    // The entry's parent is tested for null first. When the card has no Discounts entry, a
    // top-level item would otherwise match, as both sides would be null.
    return entry && entry->parent() && entry->parent() == discountsEntry();
}

// Rows and entries stand in the same order, so the row's entry is found by
// its place even while several rows have no target yet.
QTreeWidgetItem *KAgentDiscounts::entryOfRow() const
{
    QTreeWidgetItem *parent = discountsEntry();
    // recNo counts from 1 and tree children from 0, so record 3 belongs to child 2. The bounds
    // test covers an empty table and a tree without entries.
    const int place = mdDisc->recNo() - 1;
    return parent && place >= 0 && place < parent->childCount() ? parent->child(place) : nullptr;
}

QString KAgentDiscounts::entryText() const
{
    // A discount of 12.5 on "Paint" reads "(12.5%) Paint".
    return u'(' + percentText(mdDisc->fieldByName(u"onvalue")->asFloat()) + QStringLiteral("%) ")
        + mdDisc->fieldByName(u"name")->asString();
}

void KAgentDiscounts::addEntry(int id, int mtype, const QString &text)
{
    QTreeWidgetItem *parent = discountsEntry();
    if (!parent)
        return;
    // A new item goes to the end of its parent's children, just as appendRow puts the new row at
    // the end of the table.
    auto *entry = new QTreeWidgetItem(parent, {text});
    entry->setData(0, KAgentCardHost::TagRole, id);
    // The entries share one editor page; currentEntryChanged decides which row it shows.
    entry->setData(0, KAgentCardHost::PageRole, QVariant::fromValue(quintptr(tsDiscount.data())));
    showEntryLook(entry, mtype);
}

void KAgentDiscounts::rebuildEntries()
{
    QTreeWidgetItem *parent = discountsEntry();
    if (!parent)
        return;
    // This method runs again with each load and each change of captions. The unique connection
    // keeps one change of the tree from being handled several times.
    connect(parent->treeWidget(), &QTreeWidget::currentItemChanged, this, &KAgentDiscounts::currentEntryChanged,
            Qt::UniqueConnection);
    parent->setData(0, KAgentCardHost::PageRole, QVariant::fromValue(quintptr(tsDiscounts.data())));
    qDeleteAll(parent->takeChildren());
    const QScopedValueRollback<bool> loading(m_discLoading, false);
    // The loop below leaves the table past its last row, so the place is kept and restored. The
    // flag stays off meanwhile, and the editor page doesn't follow the walk.
    const int current = mdDisc->recNo();
    for (mdDisc->first(); !mdDisc->eof(); mdDisc->next())
        addEntry(mdDisc->fieldByName(u"id")->asInteger(), mdDisc->fieldByName(u"mtype")->asInteger(), entryText());
    if (current > 0)
        mdDisc->setRecNo(current);
}

void KAgentDiscounts::showEntryLook(QTreeWidgetItem *entry, int mtype) const
{
    // The grid's own state decides the look, so a caller that switches the grid on or off must do
    // so before calling this.
    const bool enabled = grdDisc->isEnabled();
    entry->setIcon(0, targetIcon(mtype, enabled));
    entry->setForeground(0, enabled ? QBrush() : grdDisc->palette().brush(QPalette::Disabled, QPalette::Text));
}

void KAgentDiscounts::appendRow(int id, const QString &name, const QString &artikul, double onvalue, int mtype)
{
    // append makes the new row current before its fields are filled; with the flag off, that empty
    // state doesn't reach the editor page.
    const QScopedValueRollback<bool> loading(m_discLoading, false);
    mdDisc->append();
    mdDisc->fieldByName(u"id")->setAsInteger(id);
    mdDisc->fieldByName(u"name")->setAsString(name);
    mdDisc->fieldByName(u"mtype")->setAsInteger(mtype);
    mdDisc->fieldByName(u"onvalue")->setAsFloat(onvalue);
    mdDisc->fieldByName(u"artikul")->setAsString(artikul);
    mdDisc->post();
}

void KAgentDiscounts::removeAllRows()
{
    // The entries go before the rows, so no entry is left pointing at a row that no longer exists.
    if (QTreeWidgetItem *parent = discountsEntry())
        qDeleteAll(parent->takeChildren());
    const QScopedValueRollback<bool> loading(m_discLoading, false);
    mdDisc->emptyDataSet();
}

bool KAgentDiscounts::holdsOtherRow(int id) const
{
    const int idField = mdDisc->fieldByName(u"id")->index();
    for (int row = 0; row < mdDisc->recordCount(); ++row) {
        // The current row is skipped, so choosing the same target again for its own row isn't a
        // duplicate. Signed ids are compared, which keeps a group from clashing with goods of the
        // same number.
        if (row != mdDisc->recNo() - 1 && mdDisc->valueAt(row, idField).toInt() == id)
            return true;
    }
    return false;
}

KAgentDiscounts::Target KAgentDiscounts::rowTarget() const
{
    return {mdDisc->fieldByName(u"id")->asInteger(), mdDisc->fieldByName(u"name")->asString(),
            mdDisc->fieldByName(u"artikul")->asString()};
}

// Gives the current row another target and leaves its percentage alone. The row, the name field,
// the tree entry and the title change together, because showing the row is switched off during the
// write.
void KAgentDiscounts::setRowTarget(const Target &target, int mtype)
{
    QTreeWidgetItem *entry = entryOfRow();
    {
        const QScopedValueRollback<bool> loading(m_discLoading, false);
        mdDisc->edit();
        mdDisc->fieldByName(u"id")->setAsInteger(target.id);
        mdDisc->fieldByName(u"name")->setAsString(target.name);
        mdDisc->fieldByName(u"artikul")->setAsString(mtype == dtGroup ? target.name : target.artikul);
        mdDisc->fieldByName(u"mtype")->setAsInteger(mtype);
        mdDisc->post();
    }
    edMat->setText(target.name);
    if (entry) {
        entry->setText(0, entryText());
        entry->setData(0, KAgentCardHost::TagRole, target.id);
        showEntryLook(entry, mtype);
        gbDiscount->setTitle(framedDiscounts(entry->text(0)));
    }
}

// The first box governs the other two, and chbDiscCustom governs the table and the editor
// controls. Switching off disables the dependent controls but leaves their ticks and values, so
// ticking the first box again brings the former state back.
void KAgentDiscounts::showSwitches()
{
    const bool used = chbUseDiscount->isChecked();
    const bool forAll = used && chbDiscAll->isChecked();
    const bool custom = used && chbDiscCustom->isChecked();
    chbDiscAll->setEnabled(used);
    chbDiscCustom->setEnabled(used);
    edDiscAll->setEnabled(forAll);
    lDiscAllPercent->setEnabled(forAll);
    for (QWidget *control : std::initializer_list<QWidget *>{grdDisc, lDiscOn, cbType, lMat, edMat, btnMatRef,
                                                             lMatDiscPercent, edMatDiscPercent, lMatPercent, lFindBy,
                                                             cbFindField, edFind, btnFind, txtLang})
        control->setEnabled(custom);
    aMatRef->setEnabled(custom);
    // Comes after the loop above because the entries take their look from the grid's enabled
    // state. Child and row share an index here.
    if (QTreeWidgetItem *parent = discountsEntry()) {
        for (int child = 0; child < parent->childCount(); ++child)
            showEntryLook(parent->child(child), mdDisc->valueAt(child, mdDisc->fieldByName(u"mtype")->index()).toInt());
    }
    updateActions();
}

void KAgentDiscounts::updateActions()
{
    const bool custom = chbUseDiscount->isChecked() && chbDiscCustom->isChecked();
    const bool hasRows = !mdDisc->isEmpty();
    const QTreeWidgetItem *focused = discountsEntry() ? discountsEntry()->treeWidget()->currentItem() : nullptr;
    aDiscAdd->setEnabled(custom);
    // Properties leads to the editor page, so it is disabled while the tree already stands on a
    // discount.
    aDiscProps->setEnabled(custom && hasRows && !isDiscountEntry(focused));
    aDiscDel->setEnabled(custom && hasRows);
}

void KAgentDiscounts::currentEntryChanged(QTreeWidgetItem *entry)
{
    if (isDiscountEntry(entry)) {
        // Choosing child 0 moves to record 1. The row is then shown explicitly, as the table may
        // already stand there, in which case there is no scroll to trigger it.
        mdDisc->setRecNo(discountsEntry()->indexOfChild(entry) + 1);
        showCurrentRow();
        gbDiscount->setTitle(framedDiscounts(entry->text(0)));
    }
    updateActions();
}

void KAgentDiscounts::showCurrentRow()
{
    if (!m_discLoading || mdDisc->isEmpty())
        return;
    // Setting the combo and the percentage raises their change signals; with the flag off these
    // can't write the values back into the row.
    const QScopedValueRollback<bool> editing(m_discEditing, false);
    // A row without a target leaves the combo as it stands.
    if (mdDisc->fieldByName(u"id")->asInteger() != 0)
        cbType->setCurrentIndex(mdDisc->fieldByName(u"mtype")->asInteger());
    edMat->setText(mdDisc->fieldByName(u"name")->asString());
    edMatDiscPercent->setValue(mdDisc->fieldByName(u"onvalue")->asFloat());
}

void KAgentDiscounts::showTypeLabels()
{
    const QString section = card().LangSection();
    const bool group = cbType->currentIndex() == dtGroup;
    aMatRef->setToolTip(GetLangText(section, group ? QStringLiteral("MatGrpRef") : QStringLiteral("MatRef")));
    aMatRef->setIcon(targetIcon(group ? dtGroup : dtGoods, true));
    lMat->setText(GetLangText(section, group ? QStringLiteral("MatGrp") : QStringLiteral("Mat")) + u':');
}

void KAgentDiscounts::cbTypeChange(int index)
{
    showTypeLabels();
    QTreeWidgetItem *focused = discountsEntry() ? discountsEntry()->treeWidget()->currentItem() : nullptr;
    if (!isDiscountEntry(focused) || mdDisc->isEmpty())
        return;
    showEntryLook(focused, index);
    const int rowType = mdDisc->fieldByName(u"mtype")->asInteger();
    // Up to here only labels and icons have changed. The row itself changes only when the user
    // chose a type it doesn't have yet.
    if (!m_discEditing || rowType == index)
        return;
    // The choice the row leaves is remembered for its type; the row takes the
    // one remembered for the new type, unless another row holds that already.
    (rowType == dtGroup ? m_lastGroup : m_lastGoods) = rowTarget();
    Target target = index == dtGroup ? m_lastGroup : m_lastGoods;
    // Say the row leaves goods 15 for the type group and group 4 was remembered: it takes -4, or 0
    // if another row holds -4. The row then waits for a choice, and Check refuses to save it until
    // then. An empty target skips the test, since several rows may have none.
    if (target.id != 0 && holdsOtherRow(target.id))
        target = {};
    setRowTarget(target, index);
}

void KAgentDiscounts::edMatDiscPercentChange()
{
    if (!m_discEditing || mdDisc->isEmpty())
        return;
    {
        // Runs as the user types. If the row were shown again during the write, the percentage
        // field would be refilled while it is being edited.
        const QScopedValueRollback<bool> loading(m_discLoading, false);
        mdDisc->edit();
        mdDisc->fieldByName(u"onvalue")->setAsFloat(edMatDiscPercent->Value());
        mdDisc->post();
    }
    if (QTreeWidgetItem *entry = entryOfRow()) {
        entry->setText(0, entryText());
        gbDiscount->setTitle(framedDiscounts(entry->text(0)));
    }
}

bool KAgentDiscounts::PickAnswered(int id, int frameKind)
{
    if (frameKind != fkGoods && frameKind != fkGoodsGroups)
        return false;
    // Still answers true: the pick was for goods or groups, even though there is no row to put it
    // in.
    if (!m_discEditing || mdDisc->isEmpty())
        return true;
    const QString section = card().LangSection();
    if (frameKind == fkGoodsGroups) {
        // Tested before the name is read, with the sign the table uses. A duplicate leaves the row
        // as it was.
        if (holdsOtherRow(-id)) {
            ShowMessageDlg(GetLangText(section, QStringLiteral("MatGrpDiscError")), mdkError, mdbOk);
            return true;
        }
        setRowTarget({-id, MatGrpName(card().Connection(), id), {}}, dtGroup);
        return true;
    }
    if (holdsOtherRow(id)) {
        ShowMessageDlg(GetLangText(section, QStringLiteral("MatDiscError")), mdkError, mdbOk);
        return true;
    }
    const MatNames goods = MatName(card().Connection(), id);
    setRowTarget({id, goods.name, goods.article}, dtGoods);
    return true;
}

void KAgentDiscounts::aDiscAddExecute()
{
    if (!aDiscAdd->isEnabled())
        return;
    // The current row must have a target before another is added.
    if (!mdDisc->isEmpty() && mdDisc->fieldByName(u"id")->asInteger() == 0) {
        ShowMessageDlg(GetLangText(card().LangSection(), QStringLiteral("EmptyDiscError")), mdkError, mdbOk);
        return;
    }
    const int mtype = cbType->currentIndex() == dtGroup ? dtGroup : dtGoods;
    appendRow(0, QString(), QString(), 0, mtype);
    // Row and entry are both added at the end before entryOfRow is asked, as it finds the entry by
    // the row's place. Selecting that entry then makes currentEntryChanged show the new row.
    addEntry(0, mtype, QString());
    if (QTreeWidgetItem *entry = entryOfRow()) {
        discountsEntry()->setExpanded(true);
        entry->treeWidget()->setCurrentItem(entry);
    }
    cbType->setFocus();
    updateActions();
}

void KAgentDiscounts::aDiscPropsExecute()
{
    QTreeWidgetItem *entry = entryOfRow();
    // Double click and Enter in the grid call this directly, so the state is tested here. It looks
    // at aDiscAdd, whose state depends on the two boxes alone.
    if (!entry || !aDiscAdd->isEnabled())
        return;
    discountsEntry()->setExpanded(true);
    entry->treeWidget()->setCurrentItem(entry);
    cbType->setFocus();
}

void KAgentDiscounts::aDiscDelExecute()
{
    QTreeWidgetItem *entry = entryOfRow();
    if (!entry || !aDiscDel->isEnabled())
        return;
    if (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")), mdkConfirmation,
                       mdbYes | mdbNo)
        != mrYes)
        return;
    const int place = discountsEntry()->indexOfChild(entry);
    QTreeWidget *tree = entry->treeWidget();
    // The selection leaves the entry before it is deleted. Above the first discount is the
    // Discounts entry itself, which shows the list page.
    if (tree->currentItem() == entry)
        tree->setCurrentItem(tree->itemAbove(entry));
    {
        const QScopedValueRollback<bool> loading(m_discLoading, false);
        // Moving the selection may have moved the current row too, so it is set again. To delete
        // the third entry, place is 2, the selection goes to the second and record 3 is made
        // current before the deletion.
        mdDisc->setRecNo(place + 1);
        mdDisc->deleteRecord();
    }
    delete entry;
    // Row and entry are gone now, so places agree again and the current row can be matched to the
    // selected entry.
    if (isDiscountEntry(tree->currentItem()))
        currentEntryChanged(tree->currentItem());
    showCurrentRow();
    updateActions();
}

void KAgentDiscounts::aMatRefExecute()
{
    if (mdDisc->isEmpty() || !aMatRef->isEnabled())
        return;
    const bool group = cbType->currentIndex() == dtGroup;
    const TargetList &list = group ? GroupList : GoodsList;
    const int id = mdDisc->fieldByName(u"id")->asInteger();
    // The window works with real ids, so a group held as -4 starts it at 4. Its answer comes back
    // through PickAnswered.
    ShowModalRef(card().PickCaller(), list.frameKind, list.viewType, QString::fromLatin1(list.className),
                 card().WorkingDate(), group ? -id : id, 0);
}

QString KAgentDiscounts::Check() const
{
    const int idField = mdDisc->fieldByName(u"id")->index();
    // Rows are checked even when discounts are switched off, because Save writes them in that case
    // too.
    for (int row = 0; row < mdDisc->recordCount(); ++row) {
        if (mdDisc->valueAt(row, idField).toInt() == 0)
            return QStringLiteral("ErrorDisc");
    }
    return {};
}

void KAgentDiscounts::Save(const KAgentCardSave &save)
{
    TdnSocketConnection &connection = card().Connection();
    const std::pair<QString, QVariant> kaid{QStringLiteral("kaid"), save.id};
    // Rows carry no mark of what changed, so the stored discounts are deleted and written anew.
    // This relies on the card's transaction: if an insert fails, the rollback brings the deleted
    // ones back.
    if (!save.isNew) {
        ExecuteProvider(connection, QStringLiteral("pKADiscount_Del"), {kaid});
        ExecuteProvider(connection, QStringLiteral("pKAMatDiscount_Del"), {kaid});
        ExecuteProvider(connection, QStringLiteral("pKAMatGroupDiscount_Del"), {kaid});
    }
    if (chbUseDiscount->isChecked())
        ExecuteProvider(connection, QStringLiteral("pKADiscount_Ins"),
                        {kaid,
                         {QStringLiteral("discforall"), chbDiscAll->isChecked() ? 1 : 0},
                         {QStringLiteral("disccustom"), chbDiscCustom->isChecked() ? 1 : 0},
                         {QStringLiteral("onvalue"), edDiscAll->Value()}});
    // The discounts on goods and groups are kept also while discounts are not
    // used: without a header they count for nothing, and ticking the box again
    // brings them back.
    const int idField = mdDisc->fieldByName(u"id")->index();
    const int typeField = mdDisc->fieldByName(u"mtype")->index();
    const int valueField = mdDisc->fieldByName(u"onvalue")->index();
    for (int row = 0; row < mdDisc->recordCount(); ++row) {
        const int id = mdDisc->valueAt(row, idField).toInt();
        const QVariant onvalue = mdDisc->valueAt(row, valueField);
        // Turns the sign back for the database: row -7 is written as group 7, while goods keep
        // their id.
        if (mdDisc->valueAt(row, typeField).toInt() != dtGoods)
            ExecuteProvider(connection, QStringLiteral("pKAMatGroupDiscount_Ins"),
                            {kaid, {QStringLiteral("grpid"), -id}, {QStringLiteral("onvalue"), onvalue}});
        else
            ExecuteProvider(connection, QStringLiteral("pKAMatDiscount_Ins"),
                            {kaid, {QStringLiteral("matid"), id}, {QStringLiteral("onvalue"), onvalue}});
    }
}

void KAgentDiscounts::edFindChange()
{
    const QString text = edFind->text();
    // An emptied field leaves the last search text alone. Typing "a", clearing it and typing "a"
    // again therefore goes on from the last hit.
    if (text.isEmpty())
        return;
    findFrom(text == m_lastFindText ? m_lastFoundRow : -1);
}

void KAgentDiscounts::btnFindClick()
{
    // With the text unchanged a click looks for the next hit; -1 starts a new search from the top.
    if (!edFind->text().isEmpty())
        findFrom(edFind->text() == m_lastFindText ? m_lastFoundRow : -1);
}

void KAgentDiscounts::findFrom(int row)
{
    m_lastFindText = edFind->text();
    const QModelIndex found =
        FindNode(grdDisc, FindFields.value(cbFindField->currentIndex()), m_lastFindText, SearchBeginning, row, true);
    if (!found.isValid()) {
        ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("FindError")) + QStringLiteral(",\n")
                           + GetLangText(QStringLiteral("Common"), QStringLiteral("DSEnd")),
                       mdkInformation, mdbOk);
        return;
    }
    m_lastFoundRow = found.row();
    // The grid doesn't sort, so its row index plus one is the record number. The move also shows
    // the row on the editor page.
    mdDisc->setRecNo(found.row() + 1);
}

void KAgentDiscounts::btnDiscLevelUpClick()
{
    // Selecting the Discounts entry is enough, as its PageRole holds the list page.
    if (QTreeWidgetItem *parent = discountsEntry())
        parent->treeWidget()->setCurrentItem(parent);
}

void KAgentDiscounts::focusAfterPercent()
{
    QTreeWidgetItem *current = discountsEntry() ? discountsEntry()->treeWidget()->currentItem() : nullptr;
    // At the bottom of the tree there is no entry to go on to, so the focus moves to the next
    // control instead.
    QTreeWidget *tree = current ? current->treeWidget() : nullptr;
    if (tree && tree->itemBelow(current))
        card().FocusNextEntry(true);
    else
        focusNextControl(edMatDiscPercent);
}

bool KAgentDiscounts::eventFilter(QObject *watched, QEvent *event)
{
    const bool isRefKey = watched == edMat && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && isCtrlKey(static_cast<QKeyEvent *>(event), Qt::Key_Insert);
    // Accepting the ShortcutOverride makes Qt deliver the key to the field instead of firing a
    // shortcut. The KeyPress that follows opens the picker, so both events are needed.
    if (isRefKey) {
        // The card's own reference key serves the goods choice here.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            aMatRef->trigger();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return KAgentCardPage::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // While the combo's list is open, Ctrl+Up and Ctrl+Down are left to the list.
    if (watched == cbType && !cbType->view()->isVisible()) {
        if (isCtrlKey(key, Qt::Key_Up)) {
            card().FocusNextEntry(false);
            return true;
        }
        if (isCtrlKey(key, Qt::Key_Down)) {
            focusNextControl(cbType);
            return true;
        }
    }
    if (watched == edMatDiscPercent) {
        if (isCtrlKey(key, Qt::Key_Up)) {
            focusNextControl(edMatDiscPercent, false);
            return true;
        }
        if (isCtrlKey(key, Qt::Key_Down)) {
            focusAfterPercent();
            return true;
        }
    }
    if (watched == grdDisc && isEnterKey(key) && !mdDisc->isEmpty()) {
        aDiscPropsExecute();
        return true;
    }
    // The search has already run while typing, so Enter only moves on to the grid.
    if (watched == edFind && isEnterKey(key)) {
        grdDisc->setFocus();
        return true;
    }
    return KAgentCardPage::eventFilter(watched, event);
}
