/*
 * Edits either a discount card or a group of cards in one dialog, with the discount terms shared
 * by both pages. setGroupMode picks the page and the table, and setid then loads the record or
 * prepares a new one; on saving, WriteRecord sends it to the matching providers. The threshold
 * rows live in the memory data set mdAccum until then. A new card may draw a number from its
 * group's sequence, which is held in m_drawn and given back if the card is not stored. While
 * m_loading is set, changes made by code do not count as the user's.
 */
#include "partners/cards/EditDiscCards.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "partners/cards/DCTurnover.h"
#include "partners/dialogs/EditorParts.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString Section = QStringLiteral("fmDiscCards");
constexpr double DefaultPercent = 5;
constexpr int GroupPickerViewType = 30;
constexpr int CardGroupsOffset = 10;
// Far below 2^53, up to which a double holds whole numbers exactly, so a number within this limit
// turns from the editor's double into a qint64 in writeGroup without loss or overflow.
constexpr double MaxCurrentNumber = 1e12;
// The same spelling names the field of mdAccum, the column read in loadThresholds and the
// parameter sent in writeThresholds, so it cannot be changed in one place alone.
const QString ThresholdField = QStringLiteral("treshold");
const QString PercentField = QStringLiteral("onvalue");

// The values are at once the item positions in cbDiscType and the stored disctype, since the
// writers send currentIndex() as it is. Reordering the items or the enumerators would change the
// meaning of stored records.
enum DiscType { dtSimple = 0, dtAccumulative = 1 };
// These are positions in cbLimit only. What is stored is the expiry date itself, with null for
// unlimited.
enum Validity { vlUntilDate = 0, vlUnlimited = 1 };

TdnCalcEdit *newNumber(QWidget *parent, const char *name, int decimals)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(decimals);
    return edit;
}

QToolButton *rowButton(QWidget *parent, const char *name, QAction &action)
{
    QToolButton *button = NewActionToolButton(parent, QString::fromLatin1(name), action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

TfrmEditDiscCards::TfrmEditDiscCards(QWidget *parent)
    : TBaseDlg(parent), pcMain(named(new QStackedWidget(panMain), "pcMain")), tsCard(named(new QWidget, "tsCard")),
      tsGroup(named(new QWidget, "tsGroup")),
      aAdd(NewFormAction(this, QStringLiteral("aAdd"), QString(), ProgramIcon(piAdd))),
      aDel(NewFormAction(this, QStringLiteral("aDel"), QString(), ProgramIcon(piDelete))),
      aEdit(NewFormAction(this, QStringLiteral("aEdit"), QString(), ProgramIcon(piProperties))),
      aDCInfo(NewFormAction(this, QStringLiteral("aDCInfo"), QString(), ProgramIcon(piDocuments))),
      aDCG(NewFormAction(this, QStringLiteral("aDCG"), QStringLiteral("…"))),
      cdsParent(NewListDataSet(this, "cdsParent", QStringLiteral("pDCG_List"))), mdAccum(new TMemoryDataSet(this)),
      m_groups(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditDiscCards"));
    AsksToSaveChanges = true;
    FormStorage.Active = true;
    m_groups->setDataSet(cdsParent);
    mdAccum->setObjectName(QStringLiteral("mdAccum"));
    mdAccum->addField(ThresholdField, TFieldType::Float);
    mdAccum->addField(PercentField, TFieldType::Float);
    mdAccum->setRequiredFieldsChecked(false);
    // Runs before each post, also those of loadThresholds, and refuses a negative threshold or
    // percent by throwing to whoever posts. Null passes on purpose: aAddExecute and the Down key
    // post an empty row first and let the user fill it in, and thresholdsComplete finds what is
    // still missing before saving.
    mdAccum->beforePost = [](TDataSet &row) {
        for (const QString &field : {ThresholdField, PercentField}) {
            const QVariant value = row.fieldByName(field)->value();
            if (!value.isNull() && value.toDouble() < 0) {
                const QString column = field == ThresholdField ? QStringLiteral("TresholdValue")
                                                                : QStringLiteral("DiscPercent");
                throw std::runtime_error(GetLangText(Section, QStringLiteral("DefineValue"))
                                             .arg(GetLangText(Section, column))
                                             .toStdString());
            }
        }
    };
    // The row number the grid shows; the grid keys nothing by it.
    mdAccum->addCalculatedField(QStringLiteral("id"), TFieldType::Integer);
    mdAccum->createDataSet();
    connect(mdAccum, &TDataSet::afterPost, this, [this] {
        if (!m_loading)
            DataModified();
    });
    connect(mdAccum, &TDataSet::afterDelete, this, &TfrmEditDiscCards::DataModified);

    // The builders come after the fields of mdAccum and after the actions exist: buildDiscount
    // binds the grid to mdAccum, and the tool buttons take their actions by reference.
    buildCardPage();
    buildGroupPage();
    pcMain->addWidget(tsCard);
    pcMain->addWidget(tsGroup);
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pcMain);
    layout->addWidget(buildDiscount(), 1);
    buildActions();

    edExpireDate->setDate(QDate::currentDate().addYears(1));
    edOnValue->setValue(DefaultPercent);
    // The four handlers are called by hand because the controls got their first state before their
    // signals were connected, so nothing has yet shown, hidden or enabled the widgets that depend
    // on them.
    discTypeChanged();
    limitChanged();
    autoNumChanged();
    parentKindChanged();
    setGroupMode(false);
    // The number of a stored card is no longer one to give back.
    connect(this, &TBaseDlg::RecordSaved, this, [this](int id, int) {
        if (m_groupMode)
            return;
        m_drawn.reset();
        DoRecalcDC(Connection(), id);
    });
    resize(520, 470);
}

TfrmEditDiscCards::~TfrmEditDiscCards() = default;

void TfrmEditDiscCards::buildCardPage()
{
    edNum = named(new QLineEdit(tsCard), "edNum");
    edNum->setMaxLength(64);
    edKAgent = named(new TvtKASearchEdit(tsCard), "edKAgent");
    lcbParent = NewGroupTreeEdit(tsCard, QStringLiteral("lcbParent"), QStringLiteral("grpid"), m_groups);
    lcbParent->setAllowEmpty(false);
    btnDCG = NewActionToolButton(tsCard, QStringLiteral("btnDCG"), *aDCG);
    edStartSaldo = newNumber(tsCard, "edStartSaldo", 2);
    lCurr = named(new QLabel(tsCard), "lCurr");
    auto *saldo = new QHBoxLayout;
    saldo->setContentsMargins(0, 0, 0, 0);
    saldo->addWidget(edStartSaldo);
    saldo->addWidget(lCurr);
    saldo->addStretch(1);
    auto *saldoRow = new QWidget(tsCard);
    saldoRow->setLayout(saldo);

    auto *form = new QFormLayout(tsCard);
    form->setContentsMargins(0, 0, 0, 0);
    lNum = AddLabeledRow(form, QStringLiteral("lNum"), edNum);
    lHolder = AddLabeledRow(form, QStringLiteral("lHolder"), edKAgent);
    lDependTo = AddLabeledRow(form, QStringLiteral("lDependTo"), WithPickButton(lcbParent, btnDCG));
    lDependTo->setBuddy(lcbParent);
    lStartSaldo = AddLabeledRow(form, QStringLiteral("lStartSaldo"), saldoRow);
    lStartSaldo->setBuddy(edStartSaldo);

    gbStat = named(new QGroupBox(tsCard), "gbStat");
    lTotalPos = named(new QLabel(gbStat), "lTotalPos");
    txtPosCount = named(new QLabel(gbStat), "txtPosCount");
    lTotalSumm = named(new QLabel(gbStat), "lTotalSumm");
    txtTotal = named(new QLabel(gbStat), "txtTotal");
    btnDCInfo = rowButton(gbStat, "btnDCInfo", *aDCInfo);
    auto *stat = new QHBoxLayout(gbStat);
    stat->addWidget(lTotalPos);
    stat->addWidget(txtPosCount);
    stat->addSpacing(16);
    stat->addWidget(lTotalSumm);
    stat->addWidget(txtTotal);
    stat->addStretch(1);
    stat->addWidget(btnDCInfo);
    form->addRow(gbStat);

    connect(edNum, &QLineEdit::textEdited, this, &TfrmEditDiscCards::DataModified);
    connect(edKAgent, &TvtSearchEdit::OnChange, this, &TfrmEditDiscCards::DataModified);
    connect(edStartSaldo, &QLineEdit::textEdited, this, &TfrmEditDiscCards::DataModified);
    // The text can change while the key stays the same, so the key is compared with m_cardGroup,
    // the group last taken over, and groupChanged runs only for a real change of group. The
    // actions are updated in either case, because ActionListUpdate tests the text as well as the
    // key.
    connect(lcbParent, &QLineEdit::textChanged, this, [this] {
        if (!m_loading && lcbParent->KeyValue() != m_cardGroup)
            groupChanged();
        ActionListUpdate();
    });
}

void TfrmEditDiscCards::buildGroupPage()
{
    edGrpName = named(new QLineEdit(tsGroup), "edGrpName");
    edGrpName->setMaxLength(64);
    rbtParent = named(new QRadioButton(tsGroup), "rbtParent");
    rbtNoParent = named(new QRadioButton(tsGroup), "rbtNoParent");
    lcbGrpParent = NewGroupTreeEdit(tsGroup, QStringLiteral("lcbGrpParent"), QStringLiteral("grpid"), m_groups);
    lcbGrpParent->setAllowEmpty(false);
    chbAutoNum = named(new QCheckBox(tsGroup), "chbAutoNum");
    edPrefix = named(new QLineEdit(tsGroup), "edPrefix");
    edCurrNum = newNumber(tsGroup, "edCurrNum", 0);
    edSuffix = named(new QLineEdit(tsGroup), "edSuffix");
    for (QLineEdit *edit : {edPrefix, edSuffix})
        edit->setMaxLength(20);
    // Checked before the signals are connected below. parentKindChanged ends in ActionListUpdate,
    // which reads cbDiscType, and that box is only made later in buildDiscount.
    rbtParent->setChecked(true);
    chbAutoNum->setChecked(true);

    auto *form = new QFormLayout(tsGroup);
    form->setContentsMargins(0, 0, 0, 0);
    lGrpName = AddLabeledRow(form, QStringLiteral("lGrpName"), edGrpName);
    auto *parent = new QHBoxLayout;
    parent->addWidget(rbtParent);
    parent->addWidget(lcbGrpParent, 1);
    form->addRow(parent);
    form->addRow(rbtNoParent);
    form->addRow(chbAutoNum);
    auto *numbering = new QHBoxLayout;
    lPrefix = named(new QLabel(tsGroup), "lPrefix");
    lCurrNum = named(new QLabel(tsGroup), "lCurrNum");
    lSuffix = named(new QLabel(tsGroup), "lSuffix");
    for (auto [label, edit] : {std::pair<QLabel *, QLineEdit *>{lPrefix, edPrefix}, {lCurrNum, edCurrNum},
                               {lSuffix, edSuffix}}) {
        label->setBuddy(edit);
        numbering->addWidget(label);
        numbering->addWidget(edit, 1);
    }
    form->addRow(numbering);

    for (QLineEdit *edit : {edGrpName, edPrefix, static_cast<QLineEdit *>(edCurrNum), edSuffix})
        connect(edit, &QLineEdit::textEdited, this, &TfrmEditDiscCards::DataModified);
    connect(chbAutoNum, &QCheckBox::toggled, this, [this] {
        autoNumChanged();
        DataModified();
    });
    for (QRadioButton *button : {rbtParent, rbtNoParent})
        connect(button, &QRadioButton::toggled, this, [this] {
            parentKindChanged();
            DataModified();
        });
    connect(lcbGrpParent, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            DataModified();
    });
}

QWidget *TfrmEditDiscCards::buildDiscount()
{
    auto *discount = named(new QWidget(panMain), "panDiscount");
    cbDiscType = named(new QComboBox(discount), "cbDiscType");
    cbDiscType->addItems({QString(), QString()});
    edOnValue = newNumber(discount, "edOnValue", 2);
    lPercent = named(new QLabel(QStringLiteral("%"), discount), "lPercent");
    cbLimit = named(new QComboBox(discount), "cbLimit");
    cbLimit->addItems({QString(), QString()});
    edExpireDate = named(new OptionalDateEdit(discount), "edExpireDate");
    lDefineDisc = named(new QLabel(discount), "lDefineDisc");
    grdAccum = named(new TdnDBGrid(discount), "grdAccum");
    btnAdd = rowButton(discount, "btnAdd", *aAdd);
    btnDel = rowButton(discount, "btnDel", *aDel);
    btnEdit = rowButton(discount, "btnEdit", *aEdit);

    // With sorting off, a row of the grid has the same position as its record in mdAccum.
    // thresholdsComplete and eventFilter count on this when they turn a record's position into a
    // cell.
    grdAccum->setAllowSorting(false);
    grdAccum->setMinimumHeight(130);
    grdAccum->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::DoubleClicked);
    grdAccum->setColumns({
        {.name = QStringLiteral("colNo"), .fieldName = QStringLiteral("id"), .tag = 2, .caption = QStringLiteral("#"),
         .width = 32, .getText = [](const QVariant &, int row) { return QString::number(row + 1); }},
        {.name = QStringLiteral("colTreshold"), .fieldName = ThresholdField, .width = 150,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
         }},
        {.name = QStringLiteral("colOnValue"), .fieldName = PercentField, .width = 110,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), QStringLiteral("0.##")) + QStringLiteral(" %");
         }},
    });
    grdAccum->setDataSet(mdAccum);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    auto *type = new QHBoxLayout;
    type->addWidget(cbDiscType);
    type->addSpacing(12);
    type->addWidget(edOnValue);
    type->addWidget(lPercent);
    type->addStretch(1);
    lDiscType = named(new QLabel(discount), "lDiscType");
    lDiscType->setBuddy(cbDiscType);
    form->addRow(lDiscType, type);
    auto *validity = new QHBoxLayout;
    validity->addWidget(cbLimit);
    validity->addWidget(edExpireDate);
    validity->addStretch(1);
    lValidPeriod = named(new QLabel(discount), "lValidPeriod");
    lValidPeriod->setBuddy(cbLimit);
    form->addRow(lValidPeriod, validity);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lDefineDisc);
    buttons->addStretch(1);
    for (QToolButton *button : {btnAdd, btnEdit, btnDel})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(discount);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grdAccum, 1);

    // Connected after addItems, whose first item moves the index from -1 to 0 and would otherwise
    // run the handler while the dialog is half built.
    connect(cbDiscType, &QComboBox::currentIndexChanged, this, [this] {
        discTypeChanged();
        DataModified();
    });
    connect(cbLimit, &QComboBox::currentIndexChanged, this, [this] {
        limitChanged();
        DataModified();
    });
    connect(edExpireDate, &QLineEdit::textEdited, this, &TfrmEditDiscCards::DataModified);
    connect(edExpireDate, &OptionalDateEdit::dateChanged, this, &TfrmEditDiscCards::DataModified);
    connect(edOnValue, &QLineEdit::textEdited, this, &TfrmEditDiscCards::DataModified);
    return discount;
}

void TfrmEditDiscCards::buildActions()
{
    aAdd->setShortcut(QKeySequence(Qt::Key_Insert));
    aDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Together with adding the actions to grdAccum, this limits the shortcuts to the time when the
    // grid or one of its children has the focus, so Insert or Ctrl+Delete typed in another input
    // does not touch the thresholds.
    for (QAction *action : {aAdd, aDel, aEdit})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grdAccum->addActions({aAdd, aDel, aEdit});
    connect(aAdd, &QAction::triggered, this, &TfrmEditDiscCards::aAddExecute);
    connect(aDel, &QAction::triggered, this, &TfrmEditDiscCards::aDelExecute);
    connect(aEdit, &QAction::triggered, this, &TfrmEditDiscCards::aEditExecute);
    connect(aDCInfo, &QAction::triggered, this, &TfrmEditDiscCards::aDCInfoExecute);
    connect(aDCG, &QAction::triggered, this, &TfrmEditDiscCards::aDCGExecute);
    // Down on the last row adds a row.
    grdAccum->installEventFilter(this);
    grdAccum->header()->setStretchLastSection(true);
}

QString TfrmEditDiscCards::text(const char *key) const
{
    return GetLangText(Section, QString::fromLatin1(key));
}

// Must run before setid, which chooses between loadCard and loadGroup by m_groupMode. It also sets
// KeyTable and KeyField, from which TakeNewID draws the key of a new record, so the mode and the
// table always change together.
void TfrmEditDiscCards::setGroupMode(bool group)
{
    m_groupMode = group;
    pcMain->setCurrentWidget(group ? tsGroup : tsCard);
    // The page not shown takes no room.
    tsCard->setSizePolicy(QSizePolicy::Preferred, group ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    tsGroup->setSizePolicy(QSizePolicy::Preferred, group ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // A stacked widget asks for the room of its largest page, so the height is fixed to the hint
    // of the page shown. It has to be set again on each change of mode.
    pcMain->setFixedHeight(pcMain->currentWidget()->sizeHint().height());
    aDCInfo->setVisible(!group);
    KeyTable = group ? QStringLiteral("disccardgrp") : QStringLiteral("disccards");
    KeyField = group ? QStringLiteral("grpid") : QStringLiteral("cardid");
    RefreshClassName = group ? QString() : QStringLiteral("TfmDiscCards");
    ActionListUpdate();
}

// Does its work once: a connection already set on cdsParent means that the groups are open. Both
// trees start at GrpID, or at the first group listed when GrpID is 0, or at 0 when there are no
// groups.
void TfrmEditDiscCards::openGroups()
{
    if (cdsParent->connection())
        return;
    cdsParent->setConnection(&Connection());
    cdsParent->open();
    edKAgent->SetRemoteServer(&Connection());
    const int first = cdsParent->isEmpty() ? 0 : cdsParent->fieldByName(u"grpid")->asInteger();
    // setid calls this before it sets m_loading, so the signals of lcbParent are blocked;
    // otherwise setting the key would reach groupChanged as if the user had chosen the group.
    const QSignalBlocker quiet(lcbParent);
    for (TdnPopupTreeEdit *tree : {lcbParent, lcbGrpParent})
        tree->SetKeyValue(GrpID != 0 ? GrpID : first);
    m_cardGroup = lcbParent->KeyValue();
}

// A group of 0 means that a new group belongs to no other, and leaves both trees as they are. With
// any other group, m_cardGroup is set along with the blocked tree, so that the next text change is
// compared with the right group.
void TfrmEditDiscCards::SetGrpID(int groupId)
{
    TBaseDlg::SetGrpID(groupId);
    if (groupId != 0) {
        rbtParent->setChecked(true);
        const QSignalBlocker quiet(lcbParent);
        for (TdnPopupTreeEdit *tree : {lcbParent, lcbGrpParent})
            tree->SetKeyValue(groupId);
        m_cardGroup = groupId;
    } else {
        rbtNoParent->setChecked(true);
    }
}

void TfrmEditDiscCards::SetParentName(const QString &name)
{
    TBaseDlg::SetParentName(name);
    SetCaptions();
}

// Loads record id, or prepares a new one when id is 0. In copy mode the source is read by id but
// ID becomes 0, so the result is saved as a new record. Everything from emptying the rows to
// filling them runs under m_loading, and Modified is cleared at the end, after the last setter
// that could have raised it.
void TfrmEditDiscCards::setid(int id)
{
    openGroups();
    m_loading = true;
    mdAccum->emptyDataSet();
    edOnValue->setValue(DefaultPercent);
    ID = CopyMode ? 0 : id;
    if (id != 0 && m_groupMode)
        loadGroup(id);
    else if (id != 0)
        loadCard(id);
    if (ID == 0 && !m_groupMode) {
        // A wholly new card takes validity, discount type and thresholds from its group. A copy
        // keeps those of its source, which loadCard has just read, and takes only a new number.
        if (id == 0)
            GetFromGroup();
        // A copy gets a number of its own, never the source's.
        edNum->clear();
        GetNextNum();
    }
    // A new record without thresholds starts with one row, threshold 0 at 5 percent, even while
    // its type is simple. When the user switches to accumulative, ActionListUpdate thus finds a
    // row, and StartPercent gives 5 for a new card left with it.
    if (ID == 0 && mdAccum->isEmpty()) {
        mdAccum->append();
        mdAccum->fieldByName(ThresholdField)->setValue(0);
        mdAccum->fieldByName(PercentField)->setValue(DefaultPercent);
        mdAccum->post();
    }
    mdAccum->first();
    m_loading = false;
    SetCaptions();
    Modified = false;
    ActionListUpdate();
}

void TfrmEditDiscCards::loadCard(int id)
{
    const auto card = OpenProvider(Connection(), QStringLiteral("pDiscCards_Get"), {{QStringLiteral("cardid"), id}});
    // A card not found leaves the inputs as they were; the caller gets no sign of it.
    if (card->isEmpty())
        return;
    edNum->setText(card->fieldByName(u"num")->asString());
    edKAgent->SetID(card->fieldByName(u"kaid")->asInteger());
    {
        // Setting the tree must not run groupChanged. m_cardGroup follows by hand, so that only a
        // later choice by the user differs from it.
        const QSignalBlocker quiet(lcbParent);
        lcbParent->SetKeyValue(card->fieldByName(u"grpid")->asInteger());
        m_cardGroup = lcbParent->KeyValue();
    }
    showValidity(card->fieldByName(u"expiredate")->value());
    // Any stored value other than 1 is shown as simple. The same reading is used for groups in
    // loadGroup and GetFromGroup.
    cbDiscType->setCurrentIndex(card->fieldByName(u"disctype")->asInteger() == dtAccumulative ? dtAccumulative : dtSimple);
    edOnValue->setValue(card->fieldByName(u"onvalue")->asFloat());
    edStartSaldo->setValue(card->fieldByName(u"startsaldo")->asFloat());
    txtPosCount->setText(QString::number(card->fieldByName(u"poscount")->asInteger()));
    txtTotal->setText(formatNumber(card->fieldByName(u"total")->asFloat(), CurrentDisplayFormats().PriceFormat));
    if (cbDiscType->currentIndex() == dtAccumulative)
        loadThresholds(QStringLiteral("pDiscCards_AccumGet"), QStringLiteral("cardid"), id);
}

void TfrmEditDiscCards::loadGroup(int id)
{
    const auto group = OpenProvider(Connection(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), id}});
    if (group->isEmpty())
        return;
    edGrpName->setText(group->fieldByName(u"name")->asString());
    showValidity(group->fieldByName(u"expiredate")->value());
    cbDiscType->setCurrentIndex(group->fieldByName(u"disctype")->asInteger() == dtAccumulative ? dtAccumulative : dtSimple);
    edOnValue->setValue(group->fieldByName(u"onvalue")->asFloat());
    chbAutoNum->setChecked(group->fieldByName(u"autonum")->asInteger() == 1);
    // A group that is its own parent is a top-level one: group 7 with pid 7 selects rbtNoParent,
    // while pid 3 selects rbtParent and group 3 in the tree. writeGroup stores it the same way.
    const int pid = group->fieldByName(u"pid")->asInteger();
    if (pid == id) {
        rbtNoParent->setChecked(true);
    } else {
        rbtParent->setChecked(true);
        lcbGrpParent->SetKeyValue(pid);
    }
    edPrefix->setText(group->fieldByName(u"prefix")->asString());
    edSuffix->setText(group->fieldByName(u"suffix")->asString());
    // The number read is remembered so that writeGroup can tell whether the user changed it. A
    // copy does not read the sequence of its source, as it is to have one of its own.
    if (!CopyMode) {
        const auto current = OpenProvider(Connection(), QStringLiteral("pDCG_NumGet"), {{QStringLiteral("grpid"), id}});
        m_loadedCurrNum = current->isEmpty() ? 0 : current->field(0)->asLargeInt();
    }
    edCurrNum->setValue(double(m_loadedCurrNum));
    if (cbDiscType->currentIndex() == dtAccumulative)
        loadThresholds(QStringLiteral("pDCG_AccumGet"), QStringLiteral("grpid"), id);
}

// Replaces the rows of mdAccum with those of a card or a group, depending on the provider and key
// field. Callers set m_loading first, otherwise each post here would mark the record as modified.
// A negative value from the provider makes beforePost throw, which leaves the rows loaded up to
// that point.
void TfrmEditDiscCards::loadThresholds(const QString &provider, const QString &keyField, int id)
{
    const auto rows = OpenProvider(Connection(), provider, {{keyField, id}});
    mdAccum->emptyDataSet();
    for (rows->first(); !rows->eof(); rows->next()) {
        mdAccum->append();
        mdAccum->fieldByName(ThresholdField)->setValue(rows->fieldByName(ThresholdField)->asFloat());
        mdAccum->fieldByName(PercentField)->setValue(rows->fieldByName(PercentField)->asFloat());
        mdAccum->post();
    }
    mdAccum->first();
}

// Turns the stored date into the two controls: null selects unlimited and empties the date,
// anything else selects the date without its time of day. expireValue makes the opposite step on
// saving.
void TfrmEditDiscCards::showValidity(const QVariant &expiredate)
{
    if (expiredate.isNull()) {
        cbLimit->setCurrentIndex(vlUnlimited);
        edExpireDate->setDate(QDate());
    } else {
        cbLimit->setCurrentIndex(vlUntilDate);
        edExpireDate->setDate(expiredate.toDateTime().date());
    }
}

// Copies the group's terms into the card's inputs and records the group in m_cardGroup. It sets
// the controls without blocking their signals, so the caller must hold m_loading, or DataModified
// would take the copied terms for the user's edits.
void TfrmEditDiscCards::GetFromGroup()
{
    const BusyCursor cursor;
    m_cardGroup = lcbParent->KeyValue();
    if (m_cardGroup == 0)
        return;
    const auto group = OpenProvider(Connection(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), m_cardGroup}});
    if (group->isEmpty())
        return;
    showValidity(group->fieldByName(u"expiredate")->value());
    cbDiscType->setCurrentIndex(group->fieldByName(u"disctype")->asInteger() == dtAccumulative ? dtAccumulative : dtSimple);
    edOnValue->setValue(group->fieldByName(u"onvalue")->asFloat());
    if (cbDiscType->currentIndex() == dtAccumulative)
        loadThresholds(QStringLiteral("pDCG_AccumGet"), QStringLiteral("grpid"), m_cardGroup);
}

// Draws a number only when the card's group numbers its cards itself; otherwise edNum and m_drawn
// stay untouched. Each call takes a further number from the sequence, so a number still held must
// be given back first, as groupChanged does.
void TfrmEditDiscCards::GetNextNum()
{
    const int group = lcbParent->KeyValue();
    if (group == 0)
        return;
    const auto row = OpenProvider(Connection(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), group}});
    if (row->isEmpty() || row->fieldByName(u"autonum")->asInteger() != 1)
        return;
    const auto next = OpenProvider(Connection(), QStringLiteral("pDCG_NumNext"), {{QStringLiteral("grpid"), group}});
    if (next->isEmpty())
        return;
    // The bare number is kept beside the group because the text shown cannot be given back: with
    // prefix "A", number 42 and suffix "-K", edNum shows "A42-K" while m_drawn holds 42.
    m_drawn = Drawn{group, next->field(0)->asLargeInt()};
    edNum->setText(CardNumber(row->fieldByName(u"prefix")->asString(), m_drawn->num,
                              row->fieldByName(u"suffix")->asString()));
}

void TfrmEditDiscCards::giveNumberBack()
{
    if (!m_drawn)
        return;
    // m_drawn is emptied before the provider is called, so a number is given back at most once,
    // even when the call throws and the dialog is closed afterwards.
    const Drawn drawn = *std::exchange(m_drawn, std::nullopt);
    ExecuteProvider(Connection(), QStringLiteral("pDCG_NumGiveBack"),
                    {{QStringLiteral("grpid"), drawn.grpid}, {QStringLiteral("num"), drawn.num}});
}

std::optional<qint64> TfrmEditDiscCards::DrawnNumber() const
{
    return m_drawn ? std::optional<qint64>(m_drawn->num) : std::nullopt;
}

// Only a new card takes over what its new group hands out, and only when the
// user wants it.
void TfrmEditDiscCards::groupChanged()
{
    const int previous = std::exchange(m_cardGroup, lcbParent->KeyValue());
    // Without a question only the change is noted: before the dialog is shown, for a stored card,
    // in group mode, with no group chosen or with the group unchanged. m_cardGroup has already
    // moved on by then, so the next change is compared with the new group.
    if (!isVisible() || ID != 0 || m_groupMode || lcbParent->KeyValue() == 0 || previous == m_cardGroup) {
        DataModified();
        return;
    }
    lcbParent->hidePopup();
    try {
        const bool takeOver = ShowMessageDlg(text("SetFromGroup").arg(lcbParent->text()), mdkWarning, mdbYes | mdbNo) == mrYes;
        // Has to come before GetNextNum, which overwrites m_drawn; the number of the former group
        // could not be returned after that.
        giveNumberBack();
        if (takeOver) {
            m_loading = true;
            GetFromGroup();
            GetNextNum();
            m_loading = false;
        }
    } catch (const std::exception &e) {
        // An exception skips the reset above. With m_loading left on, DataModified would ignore
        // every later edit.
        m_loading = false;
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    DataModified();
}

// Unlimited needs no date. Otherwise the text typed must be a valid date, which expireValue relies
// on when it builds the value to save.
bool TfrmEditDiscCards::validityCorrect() const
{
    return cbLimit->currentIndex() == vlUnlimited || edExpireDate->typedDate().isValid();
}

QVariant TfrmEditDiscCards::expireValue() const
{
    // A null that still carries the date-time type stands for unlimited. For a date, the invalid
    // QTime() makes Qt use midnight at the start of that day.
    if (cbLimit->currentIndex() == vlUnlimited)
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(edExpireDate->typedDate(), QTime());
}

// Reads the rows by position, so the cursor of mdAccum and the grid's current row do not move. The
// result is sorted by threshold: rows entered as 1000, 0, 500 come back as 0, 500, 1000. An empty
// cell would read as 0, which is why CheckInput runs thresholdsComplete for accumulative
// discounts.
QList<AccumThreshold> TfrmEditDiscCards::Thresholds() const
{
    QList<AccumThreshold> rows;
    const int threshold = mdAccum->fieldByName(ThresholdField)->index();
    const int percent = mdAccum->fieldByName(PercentField)->index();
    for (int row = 0; row < mdAccum->recordCount(); ++row)
        rows.append({mdAccum->valueAt(row, threshold).toDouble(), mdAccum->valueAt(row, percent).toDouble()});
    std::sort(rows.begin(), rows.end(), [](const AccumThreshold &a, const AccumThreshold &b) { return a.threshold < b.threshold; });
    return rows;
}

double TfrmEditDiscCards::GetNewDiscValue(double turnover) const
{
    // The leading :: is needed, since this method hides the free function of the same name.
    return ::GetNewDiscValue(Thresholds(), turnover, edOnValue->Value());
}

// A row left without a threshold or a percent is named, and its cell opened.
bool TfrmEditDiscCards::thresholdsComplete()
{
    // A row still being edited is posted first, so that the check below covers what was typed
    // last. beforePost may throw here when that value is negative.
    if (mdAccum->state() == TDataSetState::Edit || mdAccum->state() == TDataSetState::Insert)
        mdAccum->post();
    for (int row = 0; row < mdAccum->recordCount(); ++row) {
        for (const QString &field : {ThresholdField, PercentField}) {
            if (!mdAccum->valueAt(row, mdAccum->fieldByName(field)->index()).isNull())
                continue;
            const QString column = field == ThresholdField ? QStringLiteral("colTreshold") : QStringLiteral("colOnValue");
            ShowMessageDlg(text("DefineValue").arg(grdAccum->columnCaption(column)), mdkError, mdbOk);
            const QModelIndex cell = grdAccum->model()->index(row, grdAccum->sectionOf(column));
            grdAccum->setFocus();
            grdAccum->setCurrentIndex(cell);
            grdAccum->edit(cell);
            return false;
        }
    }
    return true;
}

// Thresholds matter only for the accumulative type. With a simple discount, incomplete rows do not
// stop the save, and the writers do not store them.
bool TfrmEditDiscCards::CheckInput()
{
    return cbDiscType->currentIndex() != dtAccumulative || thresholdsComplete();
}

int TfrmEditDiscCards::TakeNewID()
{
    return GetMaxID(Connection(), KeyTable, KeyField);
}

void TfrmEditDiscCards::WriteRecord(int id, bool isNew)
{
    if (m_groupMode)
        writeGroup(id, isNew);
    else
        writeCard(id, isNew);
}

void TfrmEditDiscCards::writeCard(int id, bool isNew)
{
    const bool accumulative = cbDiscType->currentIndex() == dtAccumulative;
    double percent = edOnValue->Value();
    // For an accumulative card the percent follows from the thresholds instead of being typed. A
    // new card has no purchases yet and takes the row of threshold 0: with 0 at 3 percent and 1000
    // at 5 percent it starts with 3. A stored card is worked out anew from the total in its
    // statistics, or from 0 when it has none, so edited thresholds take effect at once.
    if (accumulative && isNew) {
        percent = StartPercent(Thresholds());
    } else if (accumulative) {
        const auto stat = OpenProvider(Connection(), QStringLiteral("pDC_Stat_Get"), {{QStringLiteral("cardid"), id}});
        percent = GetNewDiscValue(stat->isEmpty() ? 0 : stat->fieldByName(u"total")->asFloat());
    }
    ExecuteProvider(Connection(), isNew ? QStringLiteral("pDiscCards_Ins") : QStringLiteral("pDiscCards_Upd"),
                    {{QStringLiteral("cardid"), id},
                     {QStringLiteral("num"), edNum->text().trimmed()},
                     {QStringLiteral("kaid"), edKAgent->KAID()},
                     {QStringLiteral("grpid"), lcbParent->KeyValue()},
                     {QStringLiteral("startsaldo"), edStartSaldo->Value()},
                     {QStringLiteral("notes"), QString()},
                     {QStringLiteral("expiredate"), expireValue()},
                     {QStringLiteral("disctype"), cbDiscType->currentIndex()},
                     {QStringLiteral("onvalue"), percent}});
    // The stored thresholds are deleted and written anew instead of being compared. The deletion
    // does not depend on the type, so a card changed from accumulative to simple keeps no old
    // rows.
    if (!isNew)
        ExecuteProvider(Connection(), QStringLiteral("pDC_Accum_Del"), {{QStringLiteral("cardid"), id}});
    if (accumulative)
        writeThresholds(QStringLiteral("pDC_Accum_Ins"), QStringLiteral("cardid"), id);
    if (isNew) {
        ExecuteProvider(Connection(), QStringLiteral("pDC_Stat_Ins"),
                        {{QStringLiteral("cardid"), id}, {QStringLiteral("poscount"), 0}, {QStringLiteral("total"), 0}});
    }
    // The refresh code is the card's group shifted by 10, so group 7 gives 17.
    RefreshCode = lcbParent->KeyValue() + CardGroupsOffset;
}

void TfrmEditDiscCards::writeGroup(int id, bool isNew)
{
    const bool accumulative = cbDiscType->currentIndex() == dtAccumulative;
    // A group without a parent stores its own id as pid, which loadGroup reads back as a top-level
    // group. This is also what is stored when rbtParent is checked but the tree has no key.
    const int parent = rbtParent->isChecked() && lcbGrpParent->KeyValue() != 0 ? lcbGrpParent->KeyValue() : id;
    ExecuteProvider(Connection(), isNew ? QStringLiteral("pDCG_Ins") : QStringLiteral("pDCG_Upd"),
                    {{QStringLiteral("grpid"), id},
                     {QStringLiteral("pid"), parent},
                     {QStringLiteral("name"), edGrpName->text().trimmed()},
                     {QStringLiteral("notes"), QString()},
                     {QStringLiteral("expiredate"), expireValue()},
                     {QStringLiteral("disctype"), cbDiscType->currentIndex()},
                     {QStringLiteral("onvalue"), accumulative ? 0 : edOnValue->Value()},
                     {QStringLiteral("autonum"), chbAutoNum->isChecked() ? 1 : 0},
                     {QStringLiteral("prefix"), edPrefix->text()},
                     {QStringLiteral("suffix"), edSuffix->text()}});
    // The sequence is set only when the user changed its value: setting it
    // back to the value read would hand out again the numbers drawn since.
    const auto currentNumber = qint64(edCurrNum->Value());
    // With 120 read and 120 still shown, nothing is sent; with 200 typed, 200 is sent. A new group
    // sends its number in both cases.
    if (currentNumber != m_loadedCurrNum || isNew) {
        ExecuteProvider(Connection(), QStringLiteral("pDCG_NumSet"),
                        {{QStringLiteral("grpid"), id}, {QStringLiteral("num"), currentNumber}});
    }
    if (!isNew)
        ExecuteProvider(Connection(), QStringLiteral("pDCG_Accum_Del"), {{QStringLiteral("grpid"), id}});
    if (accumulative)
        writeThresholds(QStringLiteral("pDCG_Accum_Ins"), QStringLiteral("grpid"), id);
    RefreshCode = isNew ? -1 : -2;
}

void TfrmEditDiscCards::writeThresholds(const QString &provider, const QString &keyField, int id)
{
    for (const AccumThreshold &row : Thresholds()) {
        ExecuteProvider(Connection(), provider,
                        {{keyField, id}, {ThresholdField, row.threshold}, {PercentField, row.percent}});
    }
}

// The actions are set again after the base has run, because ActionListUpdate reads Modified and
// ID, which saving on the way out may have changed.
bool TfrmEditDiscCards::FormCloseQuery(int &modalResult)
{
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    ActionListUpdate();
    return closes;
}

// Apply on a new record: the next new one, with a number of its own.
void TfrmEditDiscCards::ClearInputs()
{
    edNum->clear();
    // The holder is emptied before setid and not after it: the change may reach DataModified, and
    // setid clears Modified at its end. setid(0) also draws the next number for a card whose group
    // numbers its cards.
    edKAgent->SetID(0);
    setid(0);
    (m_groupMode ? static_cast<QWidget *>(edGrpName) : edNum)->setFocus();
}

bool TfrmEditDiscCards::eventFilter(QObject *watched, QEvent *event)
{
    // The test for at least one record is needed: in an empty grid the current row is -1, which
    // equals recordCount() - 1, and Down would add a row there. Keys with modifiers go on to the
    // base class.
    if (watched == grdAccum && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier
        && mdAccum->recordCount() > 0
        && grdAccum->currentIndex().row() == mdAccum->recordCount() - 1) {
        mdAccum->last();
        mdAccum->append();
        // The row is posted while still empty, so that the grid has a cell to open. Returning true
        // then keeps the grid from handling the same key and moving on.
        mdAccum->post();
        const QModelIndex cell = grdAccum->model()->index(mdAccum->recordCount() - 1, grdAccum->sectionOf(QStringLiteral("colTreshold")));
        grdAccum->setCurrentIndex(cell);
        grdAccum->edit(cell);
        return true;
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TfrmEditDiscCards::done(int modalResult)
{
    // Leaving without OK gives back a number that no card uses. After Apply this does no harm to
    // the stored card, since the RecordSaved handler has emptied m_drawn. A failure is shown to
    // the user, and the dialog closes all the same.
    if (modalResult != mrOk) {
        try {
            giveNumberBack();
        } catch (const std::exception &e) {
            ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        }
    }
    TBaseDlg::done(modalResult);
}

// Swaps the single percent for the grid of thresholds. The hidden edOnValue keeps its value and is
// still used: GetNewDiscValue passes it on along with the thresholds.
void TfrmEditDiscCards::discTypeChanged()
{
    const bool accumulative = cbDiscType->currentIndex() == dtAccumulative;
    edOnValue->setVisible(!accumulative);
    lPercent->setVisible(!accumulative);
    for (QWidget *widget : std::initializer_list<QWidget *>{lDefineDisc, grdAccum, btnAdd, btnDel, btnEdit})
        widget->setVisible(accumulative);
    for (QAction *action : {aAdd, aDel, aEdit})
        action->setVisible(accumulative);
    // The dialog is as high as what it shows, once the layout knows it.
    QMetaObject::invokeMethod(this, [this] { resize(width(), sizeHint().height()); }, Qt::QueuedConnection);
    ActionListUpdate();
}

void TfrmEditDiscCards::limitChanged()
{
    edExpireDate->setVisible(cbLimit->currentIndex() == vlUntilDate);
    ActionListUpdate();
}

// Disabled inputs keep their contents, and writeGroup saves prefix, suffix and number even with
// automatic numbering off, so they are there again when it is switched back on.
void TfrmEditDiscCards::autoNumChanged()
{
    for (QWidget *widget : std::initializer_list<QWidget *>{lPrefix, edPrefix, lCurrNum, edCurrNum, lSuffix, edSuffix})
        widget->setEnabled(chbAutoNum->isChecked());
}

void TfrmEditDiscCards::parentKindChanged()
{
    lcbGrpParent->setEnabled(rbtParent->isChecked());
    ActionListUpdate();
}

// The common end of the edit signals. Loading sets the same controls and raises the same signals,
// so nothing is noted while m_loading is set; setid updates the actions itself when it has
// finished.
void TfrmEditDiscCards::DataModified()
{
    if (m_loading)
        return;
    Modified = true;
    ActionListUpdate();
}

// Works out the state of the actions from the inputs alone, so it can be called at any time once
// the widgets exist. OK needs valid input, while Apply also needs a change to save. An
// accumulative discount needs at least one row here; whether its cells are filled is only checked
// by CheckInput on saving.
void TfrmEditDiscCards::ActionListUpdate()
{
    const bool accumulative = cbDiscType->currentIndex() == dtAccumulative;
    const bool discountFine = !accumulative || mdAccum->recordCount() > 0;
    bool ok = false;
    if (m_groupMode) {
        ok = !edGrpName->text().trimmed().isEmpty() && validityCorrect() && discountFine
             && edCurrNum->Value() >= 0 && edCurrNum->Value() <= MaxCurrentNumber
             && ((rbtParent->isChecked() && !lcbGrpParent->text().isEmpty()) || rbtNoParent->isChecked());
    } else {
        ok = !edNum->text().trimmed().isEmpty() && edKAgent->KAID() > 0 && validityCorrect()
             && !lcbParent->text().isEmpty() && lcbParent->KeyValue() != 0 && discountFine;
    }
    aOK->setEnabled(ok);
    aApply->setEnabled(ok && Modified);
    aDel->setEnabled(mdAccum->recordCount() > 0);
    aEdit->setEnabled(mdAccum->recordCount() > 0);
    aDCInfo->setEnabled(!m_groupMode && ID != 0);
    EnableFormCommand(*aDCG, true, QStringLiteral("TfmDCG"));
}

void TfrmEditDiscCards::aAddExecute()
{
    // A row being edited is posted before another is started, and a negative value in it stops the
    // command by an exception from beforePost.
    if (mdAccum->state() == TDataSetState::Edit || mdAccum->state() == TDataSetState::Insert)
        mdAccum->post();
    if (mdAccum->isEmpty())
        mdAccum->append();
    else
        mdAccum->insert();
    mdAccum->post();
    const QModelIndex cell =
        grdAccum->model()->index(std::max(0, mdAccum->recNo() - 1), grdAccum->sectionOf(QStringLiteral("colTreshold")));
    grdAccum->setFocus();
    grdAccum->setCurrentIndex(cell);
    grdAccum->edit(cell);
    ActionListUpdate();
}

void TfrmEditDiscCards::aDelExecute()
{
    if (mdAccum->isEmpty())
        return;
    // The afterDelete signal marks the record as modified. Deleting the last row of an
    // accumulative discount then turns OK and Apply off until a row is added.
    mdAccum->deleteRecord();
    ActionListUpdate();
}

void TfrmEditDiscCards::aEditExecute()
{
    if (mdAccum->isEmpty())
        return;
    grdAccum->setFocus();
    QModelIndex cell = grdAccum->currentIndex();
    // The number column only shows the position, so from there, or without a current cell, editing
    // starts at the threshold of the current record.
    if (!cell.isValid() || grdAccum->columnName(cell.column()) == u"colNo")
        cell = grdAccum->model()->index(std::max(0, mdAccum->recNo() - 1), grdAccum->sectionOf(QStringLiteral("colTreshold")));
    grdAccum->setCurrentIndex(cell);
    grdAccum->edit(cell);
}

void TfrmEditDiscCards::aDCInfoExecute()
{
    if (ID != 0)
        ShowCardTurnover(Connection(), OnDate, ID, this);
}

void TfrmEditDiscCards::aDCGExecute()
{
    lcbParent->setFocus();
    try {
        // The picker opens on the card's present group. Nothing is taken from the call itself; the
        // tree moves when WMRefresh receives a group's id.
        ShowModalRef(this, fkDiscountCardGroups, GroupPickerViewType, QStringLiteral("TfmDCG"), OnDate,
                     lcbParent->KeyValue(), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditDiscCards::WMRefresh(int id, int refreshCode)
{
    // Only the low byte of the code tells the kind of record, so 0x0105 is compared as 0x05. Other
    // kinds are ignored.
    if ((refreshCode & 0xFF) != fkDiscountCardGroups)
        return;
    // The list is refreshed first, so that a group just created is in it when the tree is set. The
    // signals are left unblocked here: on a new card the change runs groupChanged, which offers
    // the terms of the group.
    DSRefresh(cdsParent, QStringLiteral("grpid"), id);
    lcbParent->SetKeyValue(id);
}

void TfrmEditDiscCards::SetCaptions()
{
    TBaseDlg::SetCaptions();
    const auto colon = [this](const char *key) { return text(key) + u':'; };
    lTotalPos->setText(colon("TotalPos"));
    lTotalSumm->setText(colon("TotalSumm"));
    lGrpName->setText(colon("GrpName"));
    lStartSaldo->setText(colon("StartSaldo"));
    rbtParent->setText(colon("BelongTo"));
    rbtNoParent->setText(text("NotBelongTo"));
    chbAutoNum->setText(text("AutoNum"));
    const QString options = QStringLiteral("frmOptions");
    lPrefix->setText(GetLangText(options, QStringLiteral("Prefix")) + u':');
    lCurrNum->setText(GetLangText(options, QStringLiteral("CurrNum")) + u':');
    lSuffix->setText(GetLangText(options, QStringLiteral("Suffix")) + u':');
    lDependTo->setText(colon("DependTo"));
    aDCG->setToolTip(text("RefDCG"));
    aDCInfo->setText(text("DCInfo"));
    aDCInfo->setToolTip(text("DCInfo"));
    lNum->setText(colon("Num"));
    lDiscType->setText(colon("DiscType"));
    lValidPeriod->setText(colon("ValidPeriod"));
    lDefineDisc->setText(colon("DefineDisc"));
    gbStat->setTitle(colon("Stat"));
    grdAccum->setColumnCaption(QStringLiteral("colTreshold"), text("TresholdValue"));
    grdAccum->setColumnCaption(QStringLiteral("colOnValue"), text("DiscPercent"));
    // The boxes were filled with two blank items each in buildDiscount, and only their texts are
    // set here. Changing the texts keeps the chosen index, where filling the boxes anew would lose
    // it.
    cbDiscType->setItemText(dtSimple, text("Simple"));
    cbDiscType->setItemText(dtAccumulative, text("Accum"));
    cbLimit->setItemText(vlUntilDate, text("ExpireDate"));
    cbLimit->setItemText(vlUnlimited, text("Unlimited"));
    const QString common = QStringLiteral("Common");
    aAdd->setText(GetLangText(common, QStringLiteral("Add")));
    aDel->setText(GetLangText(common, QStringLiteral("Del")));
    aEdit->setText(GetLangText(common, QStringLiteral("Edit")));
    edKAgent->SetCaptions();
    lHolder->setText(colon("Holder"));
    lCurr->setText(Profile().BaseCurrShortName);
    // The title depends on ID and m_groupMode, so setid calls SetCaptions again once ID is known.
    const bool isNew = ID == 0;
    setWindowTitle(m_groupMode ? text(isNew ? "GrpTitleAdd" : "GrpTitleEdit") : text(isNew ? "TitleAdd" : "TitleEdit"));
}
