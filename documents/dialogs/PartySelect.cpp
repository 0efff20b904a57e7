/*
 * Lets the user choose from which batches of a material an outgoing amount is taken, and how much
 * of each. SetBatches turns the batches into rows of the in-memory table mdSN, grouped under one
 * or two heading rows, and the grid shows them as a tree. Ticks, typed amounts and "select all"
 * change the asel field of a row. Posting a row derives its tick and then has ActionListUpdate
 * judge all amounts for the OK button. After OK has passed FormCloseQuery, the opener can read the
 * result from Chosen. SingleChoice, SerialMode and CountCheck change these rules and should be set
 * before the rows are loaded.
 */
#include "documents/dialogs/PartySelect.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/StringUtils.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Ids of the two group rows: the stock at the warehouse and the ordered stock.
constexpr int AtWarehouseGroup = 0;
// A group id is the negated postype of its batches: postype 0 gives 0 and postype 1 gives -1. No
// group id may be positive, since a posid above zero is what marks a batch row.
constexpr int OrderedGroup = -1;
// Compared with wbillid, not with wtype: a batch with this value shows a fixed text in place of
// its document number.
constexpr int SupplyRequest = -16;
// Light grey of the group rows.
constexpr QRgb GroupRowColor = 12303291;

QString text(const char *section, const char *key)
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

// The picture of a document kind in the shared list; none for other kinds.
QIcon docKindIcon(int wtype)
{
    static const QHash<int, int> images{{1, 51},  {-1, 62},  {4, 98},   {2, 112}, {-5, 125},
                                        {6, 127}, {-6, 128}, {5, 133}, {16, 189}};
    const auto image = images.constFind(wtype);
    return image == images.cend() ? QIcon() : ProgramIcon(*image);
}

// The printed form of the document a batch came with.
std::optional<int> sourceReportKind(int wtype)
{
    // For instance, a batch of wtype 4 prints form 2. A kind that is not listed gives nullopt, and
    // aPrintExecute then prints nothing.
    static const QHash<int, int> kinds{{1, 1}, {4, 2}, {5, 6}, {6, 10}};
    const auto kind = kinds.constFind(wtype);
    return kind == kinds.cend() ? std::nullopt : std::optional<int>(*kind);
}

QString amountText(double value)
{
    return formatNumber(value, CurrentDisplayFormats().AmountFormat);
}

// What the user typed as an amount: the thousands separators of the amount
// format dropped first; nothing for text without a number.
std::optional<double> typedAmount(QString typed)
{
    // The editor starts with the formatted amount, so separators can be in the text even if the
    // user typed none: with a comma as separator, "1,250.5" becomes "1250.5" before it is parsed.
    typed.remove(QLocale().groupSeparator());
    try {
        return dnStrToFloat(typed, std::nan(""));
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

// Draws the rows of the chooser (group rows bold on grey without a check box,
// batch rows red while their amount is wrong, the tick as a check box) and
// edits only the amount to take of a batch row, in a plain line edit.
class PartyDelegate : public GridItemDelegate
{
public:
    using RowTest = std::function<bool(const QModelIndex &)>;

    // The tests are callbacks into the dialog and are asked again at each paint or edit, so the
    // delegate keeps no row state that could go stale.
    PartyDelegate(RowTest isBatch, RowTest isWrong, RowTest isChecked, std::function<void()> enterPressed,
                  QObject *parent)
        : GridItemDelegate(parent), m_isBatch(std::move(isBatch)), m_isWrong(std::move(isWrong)),
          m_isChecked(std::move(isChecked)), m_enterPressed(std::move(enterPressed))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Without an editor the view cannot start an edit, which keeps group rows and the other
        // columns read-only whatever the edit triggers are.
        if (!m_isBatch(index) || columnName(index) != u"colAsel")
            return nullptr;
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("edAsel"));
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Text that cannot be read as a number is dropped, and the row keeps its former amount.
        if (const std::optional<double> amount = typedAmount(static_cast<QLineEdit *>(editor)->text()))
            model->setData(index, *amount, Qt::EditRole);
    }
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        const bool enter = event->type() == QEvent::KeyPress
                           && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (!enter)
            return GridItemDelegate::eventFilter(editor, event);
        // The amount is committed and the editor closed before the callback moves to another
        // record; moving first could put the amount at risk of landing in the wrong row. NoHint
        // keeps the view from opening a further editor by itself, and returning true keeps Enter
        // from travelling on to the dialog.
        auto *widget = static_cast<QWidget *>(editor);
        emit commitData(widget);
        emit closeEditor(widget, NoHint);
        m_enterPressed();
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills in the option first; the changes below would be overwritten if it ran
        // after them.
        GridItemDelegate::initStyleOption(option, index);
        const bool checkColumn = columnName(index) == u"colChk";
        if (!m_isBatch(index)) {
            option->font.setBold(true);
            option->backgroundBrush = QColor(GroupRowColor);
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::WindowText));
            // The group row has no tick to show, so whatever text the column would have is
            // removed.
            if (checkColumn)
                option->text.clear();
            return;
        }
        if (m_isWrong(index))
            option->palette.setColor(QPalette::Text, Qt::red);
        if (checkColumn) {
            // The check box is only painted here. Clicks on it are handled by toggleChecked, and
            // the text of the boolean is cleared so that it does not appear beside the box.
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = m_isChecked(index) ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        }
    }

private:
    static QString columnName(const QModelIndex &index)
    {
        // Columns are recognised by name and not by number, so the rules above do not depend on
        // their order in buildColumns.
        return index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
    }

    RowTest m_isBatch;
    RowTest m_isWrong;
    RowTest m_isChecked;
    std::function<void()> m_enterPressed;
};

} // namespace

TfrmPartySelect::TfrmPartySelect(QWidget *parent)
    : TBaseDlg(parent), mdSN(std::make_unique<TMemoryDataSet>()), dbgSN(new TdnDBTreeList(panMain))
{
    setObjectName(QStringLiteral("frmPartySelect"));
    mdSN->setObjectName(QStringLiteral("mdSN"));
    // posid is the key of a row and pid the key of its group. All fields must be added before
    // createDataSet, and the names must match those used in buildColumns and appendBatchRow.
    for (const char *name : {"posid", "Num", "wbillid", "wtype", "sourceid", "pid"})
        mdSN->addField(QString::fromLatin1(name), TFieldType::Integer);
    mdSN->addField(QStringLiteral("SN"), TFieldType::String, 1000);
    mdSN->addField(QStringLiteral("checked"), TFieldType::Boolean);
    mdSN->addField(QStringLiteral("ondate"), TFieldType::DateTime);
    mdSN->addField(QStringLiteral("amount"), TFieldType::Float);
    mdSN->addField(QStringLiteral("asel"), TFieldType::Float);
    mdSN->addField(QStringLiteral("docnumtxt"), TFieldType::String, 255);
    mdSN->addField(QStringLiteral("price"), TFieldType::Float);
    mdSN->addField(QStringLiteral("currname"), TFieldType::String, 10);
    mdSN->addField(QStringLiteral("producer"), TFieldType::String, 255);
    mdSN->addField(QStringLiteral("gtd"), TFieldType::String, 64);
    mdSN->addField(QStringLiteral("certnum"), TFieldType::String, 128);
    mdSN->addField(QStringLiteral("certdate"), TFieldType::DateTime);
    mdSN->createDataSet();
    // A batch is ticked exactly while something is taken of it, however the amount came.
    mdSN->beforePost = [](TDataSet &row) {
        // Group rows have no amount and are left alone.
        if (row.fieldByName(u"posid")->asInteger() > 0)
            row.fieldByName(u"checked")->setAsBoolean(row.fieldByName(u"asel")->asFloat() > 0);
    };
    // Each posted amount can make the whole choice right or wrong, so OK is judged again after
    // every post.
    connect(mdSN.get(), &TDataSet::afterPost, this, &TfrmPartySelect::ActionListUpdate);

    dbgSN->setObjectName(QStringLiteral("dbgSN"));
    // The columns must exist before loadLayout applies the stored layout to them, and the actions
    // before the layout below takes btnPrint and SetCaptions sets their texts.
    buildColumns();
    buildActions();
    dbgSN->setLayoutOwner(objectName());
    dbgSN->loadLayout();
    dbgSN->setDataSet(mdSN.get(), QStringLiteral("posid"), QStringLiteral("pid"));
    dbgSN->setKeyFieldName(QStringLiteral("posid"));
    // The groups open and close at the document column: the tick keeps its narrow column.
    dbgSN->setTreePosition(dbgSN->sectionOf(QStringLiteral("colDocNum")));
    dbgSN->header()->setSectionsClickable(false);
    dbgSN->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::DoubleClicked);
    dbgSN->setItemDelegate(new PartyDelegate(
        [this](const QModelIndex &cell) { return isBatchRow(rowOf(cell)); },
        [this](const QModelIndex &cell) { return isWrongAmount(rowOf(cell)); },
        [this](const QModelIndex &cell) {
            // A cell that belongs to no row of the table gives -1 and counts as not ticked.
            const int row = rowOf(cell);
            return row >= 0 && mdSN->valueAt(row, mdSN->fieldByName(u"checked")->index()).toBool();
        },
        [this] { goNextRow(); }, dbgSN));
    // This filter serves the keys while the grid itself has the focus; while an amount is being
    // edited, the delegate's own filter handles Enter.
    dbgSN->installEventFilter(this);
    connect(dbgSN, &QAbstractItemView::clicked, this, &TfrmPartySelect::toggleChecked);
    // With a single choice the current row is the answer, so a double click on it confirms the
    // dialog, provided OK is enabled.
    connect(dbgSN, &QAbstractItemView::doubleClicked, this, [this] {
        if (SingleChoice && aOK->isEnabled())
            aOK->trigger();
    });

    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnPrint);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(dbgSN);
    btnApply->hide();
    resize(720, 380);
    SetCaptions();
    ActionListUpdate();
}

// Defined here, where TMemoryDataSet is a complete type, as the unique_ptr needs in order to
// delete it.
TfrmPartySelect::~TfrmPartySelect() = default;

void TfrmPartySelect::buildColumns()
{
    // Group rows carry no amounts, and a null must show as blank and not as zero.
    const auto amount = [](const QVariant &value, int) -> QString {
        return value.isNull() ? QString() : amountText(value.toDouble());
    };
    // The field indexes are looked up once and captured by value, since the lambdas outlive this
    // method and the fields no longer change after createDataSet.
    const int currname = mdSN->fieldByName(u"currname")->index();
    const int wbillid = mdSN->fieldByName(u"wbillid")->index();
    dbgSN->setColumns({
        {.name = QStringLiteral("colChk"), .fieldName = QStringLiteral("checked"), .tag = 2, .width = 28},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("Num"), .visible = false},
        {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("wtype"), .width = 24,
         .icon = [](const QVariant &value) { return value.isNull() ? QIcon() : docKindIcon(value.toInt()); }},
        {.name = QStringLiteral("colDocNum"), .fieldName = QStringLiteral("docnumtxt"), .width = 220,
         .getText = [this, wbillid](const QVariant &value, int row) -> QString {
             return row >= 0 && mdSN->valueAt(row, wbillid).toInt() == SupplyRequest ? text("fmOrders", "Temp")
                                                                                    : value.toString();
         }},
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("posid"), .visible = false},
        {.name = QStringLiteral("colondate"), .fieldName = QStringLiteral("ondate"), .visible = false},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 90, .getText = amount},
        {.name = QStringLiteral("colAsel"), .fieldName = QStringLiteral("asel"), .width = 90, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 110,
         .getText = [this, currname](const QVariant &value, int row) -> QString {
             // A price of 12.5 in a currency named USD shows as "12.5 USD", subject to the price
             // format. The currency comes from the same row, so without a row there is nothing to
             // show.
             if (value.isNull() || row < 0)
                 return QString();
             return formatNumber(value.toDouble(), CurrentDisplayFormats().PriceTrimFormat) + u' '
                    + mdSN->valueAt(row, currname).toString();
         }},
        {.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("SN"), .width = 120},
        {.name = QStringLiteral("colCurrName"), .fieldName = QStringLiteral("currname"), .visible = false},
        {.name = QStringLiteral("colGTD"), .fieldName = QStringLiteral("gtd"), .visible = false},
        {.name = QStringLiteral("colCertNum"), .fieldName = QStringLiteral("certnum"), .visible = false},
        {.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("certdate"), .visible = false},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"), .visible = false},
        {.name = QStringLiteral("colWBillID"), .fieldName = QStringLiteral("wbillid"), .visible = false},
    });
}

void TfrmPartySelect::buildActions()
{
    // The actions are created without texts; SetCaptions supplies them in the interface language.
    aSelAll = NewFormAction(this, QStringLiteral("aSelAll"), QString());
    aPrint = NewFormAction(this, QStringLiteral("aPrint"), QString(), ProgramIcon(piPrint));
    aShowGrdOptions = NewFormAction(this, QStringLiteral("aShowGrdOptions"), QString());
    connect(aSelAll, &QAction::triggered, this, &TfrmPartySelect::aSelAllExecute);
    connect(aPrint, &QAction::triggered, this, &TfrmPartySelect::aPrintExecute);
    connect(aShowGrdOptions, &QAction::triggered, dbgSN, &GridView::ShowColOptions);
    dbgSN->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = text("fmWaybill", "Partys");
        picture = ProgramIcon(171).pixmap(16);
    };
    btnPrint = NewActionToolButton(panMain, QStringLiteral("btnPrint"), *aPrint);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmGrid"));
    menu->addActions({aSelAll, aPrint, aShowGrdOptions});
    dbgSN->setPopupMenu(menu);
}

void TfrmPartySelect::SetCaptions()
{
    TBaseDlg::SetCaptions();
    const QString title = text("fmWaybill", "Partys");
    // SetMatName runs this method again, so the material's name joins the title whether it is
    // given before or after the captions are first set.
    setWindowTitle(m_matName.isEmpty() ? title : QString(title + QStringLiteral(": ") + m_matName));
    const std::pair<const char *, QString> captions[] = {
        {"colChk", QStringLiteral("*")},
        {"colNum", text("Common", "amountPrefix")},
        {"colSN", text("fmWaybill", "SN")},
        {"colDocNum", text("fmKAgent", "Doc")},
        {"colAmount", text("fmWaybill", "FreeAtWH")},
        {"colAsel", text("fmWaybill", "Amount")},
        {"colPrice", text("fmWaybill", "InPrice")},
        {"colImg", QStringLiteral(" ")},
        {"colProducer", text("fmMaterials", "Producer")},
        {"colCertNum", text("fmWaybill", "CertNum")},
        {"colCertDate", text("fmWaybill", "CertDate")},
        {"colGTD", text("fmWaybill", "GTD")},
    };
    for (const auto &[column, caption] : captions)
        dbgSN->setColumnCaption(QString::fromLatin1(column), caption);
    aSelAll->setText(text("Common", "SelectAll"));
    aShowGrdOptions->setText(text("Common", "ColOptions") + QStringLiteral("..."));
    aShowGrdOptions->setToolTip(aShowGrdOptions->text());
    aPrint->setText(text("Common", "Print"));
    aPrint->setToolTip(aPrint->text());
}

void TfrmPartySelect::SetMatName(const QString &name)
{
    m_matName = name;
    SetCaptions();
}

namespace {

// A row of mdSN's structure in which values are set by field name.
class PartyRow
{
public:
    // The row starts with one null value per field, and fields that are never set stay null. The
    // table is held by reference and must outlive the row.
    explicit PartyRow(const DataPacket &table) : m_table(table), m_values(table.fields.size()) {}
    PartyRow &set(QStringView field, const QVariant &value)
    {
        // The field must exist in the table, as its index is used without a check.
        m_values[m_table.fieldIndex(field)] = value;
        return *this;
    }
    DataRow values() const { return m_values; }

private:
    const DataPacket &m_table;
    DataRow m_values;
};

} // namespace

void TfrmPartySelect::appendGroupRow(DataPacket &rows, int id, const QString &caption)
{
    // The row carries its own id as pid too, and batches of the group carry that id in their pid.
    // The kind, amounts and price stay null, so those cells are blank.
    rows.rows.append(PartyRow(rows).set(u"posid", id).set(u"pid", id).set(u"docnumtxt", caption).values());
}

void TfrmPartySelect::appendBatchRow(DataPacket &rows, const PartyBatch &batch, int num,
                                     const QList<ChosenParty> &chosen)
{
    // An earlier choice is matched by posid. If batch 12 was chosen with 3, its row starts with
    // asel 3 and ticked; a batch that was not chosen starts with 0 and no tick.
    const auto taken = std::find_if(chosen.cbegin(), chosen.cend(),
                                    [&batch](const ChosenParty &party) { return party.posid == batch.posid; });
    const double asel = taken == chosen.cend() ? 0 : taken->amount;
    PartyRow row(rows);
    // posid must be above zero, or the row would count as a group. The negated postype leads to
    // the group id, and checked follows the same rule as in beforePost: ticked while asel is above
    // zero.
    row.set(u"Num", num)
        .set(u"docnumtxt", batch.docnumtxt)
        .set(u"wbillid", batch.wbillid)
        .set(u"wtype", batch.wtype)
        .set(u"posid", batch.posid)
        .set(u"pid", -batch.postype)
        .set(u"ondate", batch.ondate)
        .set(u"amount", batch.amount)
        .set(u"price", batch.price)
        .set(u"currname", batch.currname)
        .set(u"gtd", batch.gtd)
        .set(u"certnum", batch.certnum)
        .set(u"producer", batch.producer)
        .set(u"sourceid", batch.sourceid)
        .set(u"asel", asel)
        .set(u"checked", asel > 0);
    // Outside serial mode the field stays null, so SerialMode has to be set before SetBatches is
    // called.
    if (SerialMode)
        row.set(u"SN", batch.sn);
    if (batch.certdate.isValid())
        row.set(u"certdate", batch.certdate);
    rows.rows.append(row.values());
}

// The rows go in at once, so that the tree is built once and not for every row.
void TfrmPartySelect::SetBatches(const QList<PartyBatch> &batches, const QList<ChosenParty> &chosen)
{
    // The packet takes the table's own field definitions, so that the values line up with mdSN
    // when it is loaded.
    DataPacket rows{mdSN->fieldDefs(), {}};
    const auto anyOf = [&batches](int postype) {
        return std::any_of(batches.cbegin(), batches.cend(),
                           [postype](const PartyBatch &batch) { return batch.postype == postype; });
    };
    // The warehouse group is present even without batches and then says so in its caption. The
    // group of ordered stock appears only if a batch needs it.
    appendGroupRow(rows, AtWarehouseGroup, text("fmWaybill", anyOf(0) ? "MatAtWH" : "NoMatAtWH"));
    if (anyOf(1))
        appendGroupRow(rows, OrderedGroup, text("fmWaybill", "MatOrdered"));
    // The numbers run on through both groups in the order of the list given, and group rows get
    // none.
    int num = 0;
    for (const PartyBatch &batch : batches)
        appendBatchRow(rows, batch, ++num, chosen);
    mdSN->loadPacket(std::move(rows));
    mdSN->first();
    dbgSN->expandAll();
    ActionListUpdate();
}

QList<ChosenParty> TfrmPartySelect::Chosen() const
{
    const int posid = mdSN->fieldByName(u"posid")->index();
    const int asel = mdSN->fieldByName(u"asel")->index();
    const int sourceid = mdSN->fieldByName(u"sourceid")->index();
    const int checked = mdSN->fieldByName(u"checked")->index();
    const auto partyAt = [&](int row) {
        return ChosenParty{mdSN->valueAt(row, posid).toInt(), mdSN->valueAt(row, asel).toDouble(),
                           mdSN->valueAt(row, sourceid).toInt()};
    };
    QList<ChosenParty> chosen;
    // With a single choice the current row is the answer, whatever its tick and amount, so the
    // amount handed back may be 0. On a group row the list stays empty. recNo counts from 1, rows
    // from 0.
    if (SingleChoice) {
        const int current = mdSN->recNo() - 1;
        if (isBatchRow(current))
            chosen.append(partyAt(current));
        return chosen;
    }
    for (int row = 0; row < mdSN->recordCount(); ++row) {
        // Of rows with the amounts 3, 0 and 5 only the first and the last are returned. Nothing
        // ticked gives an empty list.
        if (isBatchRow(row) && mdSN->valueAt(row, checked).toBool() && mdSN->valueAt(row, asel).toDouble() > 0)
            chosen.append(partyAt(row));
    }
    return chosen;
}

int TfrmPartySelect::rowOf(const QModelIndex &cell) const
{
    // An invalid cell or one of another kind of model gives -1, which isBatchRow turns down, so
    // callers can pass the result on unchecked.
    const auto *rows = dynamic_cast<const DataSetRows *>(cell.model());
    return rows && cell.isValid() ? rows->dataSetRow(cell) : -1;
}

bool TfrmPartySelect::isBatchRow(int row) const
{
    // The range is tested first, because valueAt is to be asked only about rows that exist.
    return row >= 0 && row < mdSN->recordCount()
           && mdSN->valueAt(row, mdSN->fieldByName(u"posid")->index()).toInt() > 0;
}

bool TfrmPartySelect::isWrongAmount(int row) const
{
    if (!isBatchRow(row))
        return false;
    const double asel = mdSN->valueAt(row, mdSN->fieldByName(u"asel")->index()).toDouble();
    const double amount = mdSN->valueAt(row, mdSN->fieldByName(u"amount")->index()).toDouble();
    // Of a batch of 10, taking 0 or 10 is right, while 12 or -1 is wrong. The comparison is exact,
    // without a tolerance for rounding.
    return asel > amount || asel < 0;
}

bool TfrmPartySelect::CheckAmount() const
{
    for (int row = 0; row < mdSN->recordCount(); ++row) {
        if (isWrongAmount(row))
            return false;
    }
    return true;
}

void TfrmPartySelect::setChecked(int row, bool checked)
{
    // This moves the current record to the row and leaves it there; a caller that loops over rows
    // has to restore it.
    mdSN->setRecNo(row + 1);
    mdSN->edit();
    // Only the amount is set, all of the batch or nothing, and beforePost derives the tick from
    // it. A batch whose amount is 0 therefore stays unticked even when a tick is asked for.
    mdSN->fieldByName(u"asel")->setAsFloat(checked ? mdSN->fieldByName(u"amount")->asFloat() : 0);
    mdSN->post();
}

void TfrmPartySelect::toggleChecked(const QModelIndex &cell)
{
    const int row = rowOf(cell);
    // Serves both the mouse and the space key. With a single choice ticks cannot be toggled, and a
    // click outside the tick column changes nothing.
    if (SingleChoice || !isBatchRow(row) || cell.column() != dbgSN->sectionOf(QStringLiteral("colChk")))
        return;
    // A batch taken in part, say 3 of 10, is already ticked: the first toggle sets it to 0 and the
    // next one to the full 10.
    setChecked(row, !mdSN->valueAt(row, mdSN->fieldByName(u"checked")->index()).toBool());
}

void TfrmPartySelect::aSelAllExecute()
{
    // With a single choice "all" means the full amount of the current batch.
    if (SingleChoice) {
        if (isBatchRow(mdSN->recNo() - 1))
            setChecked(mdSN->recNo() - 1, true);
        return;
    }
    // setChecked moves the current record with each row, so the user's place is kept and restored
    // after the loop. Partial amounts entered before are replaced by full ones.
    const int current = mdSN->recNo();
    for (int row = 0; row < mdSN->recordCount(); ++row) {
        if (isBatchRow(row))
            setChecked(row, true);
    }
    mdSN->setRecNo(current);
}

void TfrmPartySelect::aPrintExecute()
{
    if (mdSN->isEmpty())
        return;
    // Prints the document the current batch came with. A group row has no wtype, so no form is
    // found for it and nothing happens.
    if (const std::optional<int> kind = sourceReportKind(mdSN->fieldByName(u"wtype")->asInteger()))
        PrintDocument(*kind, mdSN->fieldByName(u"wbillid")->asInteger());
}

void TfrmPartySelect::goNextRow()
{
    // Record numbers run from 1 to recordCount: with four rows, Enter on the third leads to the
    // fourth, and on the fourth to the OK button if the amounts allow it.
    if (mdSN->recNo() < mdSN->recordCount()) {
        mdSN->next();
        return;
    }
    if (aOK->isEnabled())
        btnOK->setFocus();
}

bool TfrmPartySelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgSN && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is taken here so that it moves down the list and does not reach the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goNextRow();
            return true;
        }
        // Any key starts an edit in this grid, so the space has to be caught before the view sees
        // it. The tick cell of the current row is looked up under the same parent, as row numbers
        // in a tree count within their group.
        if (key == Qt::Key_Space) {
            toggleChecked(dbgSN->model()->index(dbgSN->currentIndex().row(), dbgSN->sectionOf(QStringLiteral("colChk")),
                                                dbgSN->currentIndex().parent()));
            return true;
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TfrmPartySelect::ActionListUpdate()
{
    // One batch is enough, so the search stops at the first. Without any, OK stays disabled, which
    // is also the state before SetBatches. Amounts that are all 0 are not an error and leave OK
    // enabled.
    bool anyBatch = false;
    for (int row = 0; row < mdSN->recordCount() && !anyBatch; ++row)
        anyBatch = isBatchRow(row);
    AmountError = !anyBatch || !CheckAmount();
    aOK->setEnabled(!AmountError);
    // The source document is printed only for users whose profile lets them see prices.
    aPrint->setEnabled(!mdSN->isEmpty() && Profile().ShowPrices);
}

void TfrmPartySelect::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    dbgSN->expandAll();
    dbgSN->setFocus();
    // The current row is kept, or the first one taken if there is none, and the cell moves to the
    // amount column, where typing starts an edit at once.
    const QModelIndex current = dbgSN->currentIndex();
    dbgSN->setCurrentIndex(dbgSN->model()->index(current.isValid() ? current.row() : 0,
                                                 dbgSN->sectionOf(QStringLiteral("colAsel")), current.parent()));
}

bool TfrmPartySelect::FormCloseQuery(int &modalResult)
{
    // Only confirming is checked; the dialog can be left in other ways with wrong amounts in it.
    if (modalResult != mrOk)
        return true;
    if (!CheckAmount()) {
        ShowMessageDlg(text("fmWaybill", "WBOutErrAmount"), mdkError, mdbOk);
        return false;
    }
    // Unless the opener asks for a count, the number of ticked batches is free and may be zero.
    if (!CountCheck)
        return true;
    const int checkedField = mdSN->fieldByName(u"checked")->index();
    int ticked = 0;
    for (int row = 0; row < mdSN->recordCount(); ++row)
        ticked += isBatchRow(row) && mdSN->valueAt(row, checkedField).toBool() ? 1 : 0;
    // The count must match exactly: with RequiredCount 3, both two and four ticks bring the
    // message and keep the dialog open. Batches are counted here, not their amounts.
    if (ticked == RequiredCount)
        return true;
    ShowMessageDlg(text("fmWaybill", "SNAmountErr").arg(RequiredCount), mdkConfirmation, mdbOk);
    return false;
}

void TfrmPartySelect::done(int modalResult)
{
    // The column layout is saved on every way out through done, also after cancelling, and
    // loadLayout reads it back when the dialog is next built.
    dbgSN->saveLayout();
    TBaseDlg::done(modalResult);
}
