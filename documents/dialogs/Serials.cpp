/*
 * Keeps the serial numbers of one document position as rows of an in-memory dataset that a grid
 * shows and, in input mode, edits. Each post runs through two hooks: dropNumberBeyondLimit before
 * it and showLimit after it. They share FreeSlots and m_serialsShown, which showLimit refreshes
 * and the next post is judged by. Enter walks down the rows to the confirm button, and
 * FormCloseQuery asks before it accepts rows left blank.
 */
#include "documents/dialogs/Serials.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "documents/rules/SerialBudget.h"
#include "kit/forms/PlainEnter.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString serialsWaybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

// Shows its cells as the grid does and opens no editor on them.
class ShownOnlyDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;
    // A null editor makes the view open none, while painting stays with the base delegate.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

} // namespace

TfrmSerials::TfrmSerials(QWidget *parent)
    : TBaseDlg(parent), mdSN(std::make_unique<TMemoryDataSet>()), dbgSN(new TdnDBGrid(panMain)),
      lblLimit(new QLabel(panMain)), m_shownOnly(new ShownOnlyDelegate(dbgSN))
{
    setObjectName(QStringLiteral("frmSerials"));
    dbgSN->setObjectName(QStringLiteral("dbgSN"));
    lblLimit->setObjectName(QStringLiteral("lblLimit"));
    mdSN->setObjectName(QStringLiteral("mdSN"));
    mdSN->addField(QStringLiteral("Num"), TFieldType::Integer);
    mdSN->addField(QStringLiteral("SN"), TFieldType::String, 255);
    mdSN->createDataSet();
    // The check must run before the post and the recount after it: m_serialsShown then still holds
    // the row's old text, which tells a correction from a new number.
    mdSN->beforePost = [this](TDataSet &row) { dropNumberBeyondLimit(row); };
    connect(mdSN.get(), &TDataSet::afterPost, this, &TfrmSerials::showLimit);

    dbgSN->setDataSet(mdSN.get());
    dbgSN->setAllowSorting(false);
    dbgSN->setColumns({{.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("Num"), .width = 50},
                       {.name = QStringLiteral("colSN"), .fieldName = QStringLiteral("SN"), .width = 250}});
    dbgSN->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    // The row number takes no input even while the serial column does.
    dbgSN->setItemDelegateForColumn(dbgSN->sectionOf(QStringLiteral("colNum")), m_shownOnly);
    dbgSN->installEventFilter(this);
    connect(dbgSN, &GridView::needAdjust, this, [this] { dbgSN->FitColumn(QStringLiteral("colSN")); });

    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dbgSN, 1);
    layout->addWidget(lblLimit);
    // Nothing to apply: the opener reads the numbers after confirm.
    aApply->setEnabled(false);
    btnApply->hide();
    resize(360, 400);
    SetCaptions();
}

TfrmSerials::~TfrmSerials() = default;

void TfrmSerials::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(serialsWaybillText("SNs"));
    dbgSN->setColumnCaption(QStringLiteral("colNum"), GetLangText(QStringLiteral("Common"), QStringLiteral("amountPrefix")));
    dbgSN->setColumnCaption(QStringLiteral("colSN"), serialsWaybillText("SN"));
    // The limit text is built from captions too, so it stays blank until showLimit next runs, on a
    // post or on showing.
    lblLimit->clear();
}

void TfrmSerials::setSNEditable(bool editable)
{
    m_snEditable = editable;
    // A null column delegate puts the column back on the grid's own delegate, which can open
    // editors. m_shownOnly belongs to the grid as its parent, so switching back and forth deletes
    // nothing.
    dbgSN->setItemDelegateForColumn(dbgSN->sectionOf(QStringLiteral("colSN")), editable ? nullptr : m_shownOnly);
}

void TfrmSerials::appendSerial(int num, const QString &sn)
{
    // Posting fires both hooks, yet rows added before the dialog is visible keep their number
    // whatever the limit.
    mdSN->append();
    mdSN->fieldByName(u"Num")->setValue(num);
    mdSN->fieldByName(u"SN")->setValue(sn);
    mdSN->post();
}

void TfrmSerials::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    dbgSN->FitColumn(QStringLiteral("colSN"));
    const QModelIndex current = dbgSN->currentIndex();
    // Keeps the current row, or takes the first when there is none, but moves to the serial
    // column, so that the first key typed can open its editor.
    dbgSN->setCurrentIndex(dbgSN->model()->index(current.isValid() ? current.row() : 0, dbgSN->sectionOf(QStringLiteral("colSN"))));
    dbgSN->setFocus();
    showLimit();
}

QStringList TfrmSerials::serials() const
{
    // Blank rows are included, so the position in the list equals the dataset row;
    // dropNumberBeyondLimit relies on this.
    QStringList numbers;
    const int field = mdSN->fieldByName(u"SN")->index();
    for (int row = 0; row < mdSN->recordCount(); ++row)
        numbers.append(mdSN->valueAt(row, field).toString());
    return numbers;
}

int TfrmSerials::filledCount() const
{
    const QStringList numbers = serials();
    // Text of spaces alone counts as not filled: "A1", " " and "" give 1.
    return int(std::count_if(numbers.begin(), numbers.end(), [](const QString &sn) { return !sn.trimmed().isEmpty(); }));
}

void TfrmSerials::showLimit()
{
    m_serialsShown = serials();
    const int rows = mdSN->recordCount();
    // The :: is needed because the member FreeSlots hides the function of the same name.
    FreeSlots = ::FreeSlots(m_serialsShown, rows);
    const int filled = filledCount();
    // With nothing filled in no limit is shown, but FreeSlots is already up to date for the next
    // post.
    if (filled == 0) {
        lblLimit->clear();
        return;
    }
    // The text may hold more numbers than the position has units left to number.
    const int room = std::min(FreeSlots, rows - filled);
    lblLimit->setText(serialsWaybillText("SNLimitPrefix") + u' ' + QString::number(room) + u' ' + serialsWaybillText("SNLimitSuffix"));
    QFont font = lblLimit->font();
    // Bold follows FreeSlots, not room: when all rows are filled but the text could hold more, the
    // 0 appears in normal weight.
    font.setBold(FreeSlots == 0);
    lblLimit->setFont(font);
}

// A number typed over an existing one is a correction and stays; only a new
// number is refused when the text has no room left.
void TfrmSerials::dropNumberBeyondLimit(TDataSet &row)
{
    if (!isVisible() || FreeSlots > 0)
        return;
    TField *serial = row.fieldByName(u"SN");
    // recNo() counts from 1 and the list from 0, so record 3 reads entry 2. A row not yet in the
    // list gives an empty string and counts as empty.
    const bool wasEmpty = m_serialsShown.value(row.recNo() - 1).trimmed().isEmpty();
    if (wasEmpty && !serial->asString().trimmed().isEmpty())
        serial->setValue(QString());
}

// Enter reaches the grid from a row, or from an open cell editor, whose own
// commit is queued: moving on is queued after it.
bool TfrmSerials::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgSN && event->type() == QEvent::KeyPress && IsPlainEnter(static_cast<const QKeyEvent &>(*event))) {
        QMetaObject::invokeMethod(this, &TfrmSerials::moveOnFromRow, Qt::QueuedConnection);
        return true;
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TfrmSerials::moveOnFromRow()
{
    const QModelIndex current = dbgSN->currentIndex();
    // With 3 rows, row index 2 is the last (2 + 1 >= 3) and focus goes to the confirm button, as
    // it does when no row is current.
    if (!current.isValid() || current.row() + 1 >= dbgSN->model()->rowCount())
        btnOK->setFocus(Qt::TabFocusReason);
    else
        dbgSN->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
}

bool TfrmSerials::FormCloseQuery(int &modalResult)
{
    // Cancelling, or a list that is only shown, closes without counting.
    if (modalResult != mrOk || !isSNEditable())
        return true;
    const int rows = mdSN->recordCount();
    const int filled = filledCount();
    if (filled == rows)
        return true;
    // Only Yes lets the dialog close with blank rows, for example 3 filled of 5; any other answer
    // returns to the list.
    return ShowMessageDlg(serialsWaybillText("SNErr1").arg(filled).arg(rows), mdkConfirmation, mdbYes | mdbCancel) == mrYes;
}
