/*
 * Runs the list of one reference book from a setup of names: the constructor gives the key,
 * provider and drawing to the base's cdsMain and grdMain, and later calls take captions and find
 * fields from the same setup. Books vary it through virtual hooks such as isFixedRecord and
 * textColor. A delete goes from DoDelete through selectedRows and confirmDelete to deleteRows,
 * which gives each row that is not fixed its own transaction and carries the default record's key
 * from row to row.
 */
#include "refbooks/frames/RefBookList.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProgressScope.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <algorithm>
#include <stdexcept>

namespace {

QString commonText(const char *key)
{
    return GetLangText(CommonTexts, QLatin1StringView(key));
}

// Draws a cell's text in the colour its list gives it, unless the row is
// selected, and the texts of the columns that tell a number in words on the left.
class RowTextColorDelegate : public GridItemDelegate
{
public:
    RowTextColorDelegate(std::function<QColor(int row, const QString &column)> colorOf, const QStringList &leftAligned,
                         QObject *parent)
        : GridItemDelegate(parent), m_colorOf(std::move(colorOf)), m_leftAligned(leftAligned)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option first, so the settings below override it. Alignment comes
        // ahead of the selection test: a selected row keeps it and misses only the list's colour.
        GridItemDelegate::initStyleOption(option, index);
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
        if (m_leftAligned.contains(column))
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (option->state & QStyle::State_Selected)
            return;
        const int row = DataSetRowOf(index);
        if (row < 0)
            return;
        const QColor color = m_colorOf(row, column);
        if (color.isValid())
            option->palette.setColor(QPalette::Text, color);
    }

private:
    std::function<QColor(int row, const QString &column)> m_colorOf;
    // A reference into the list's m_setup, not a copy, so a temporary must not be passed to the
    // constructor.
    const QStringList &m_leftAligned;
};

} // namespace

RefBookList::RefBookList(RefBookListSetup setup, QWidget *parent) : TfmBaseRef(parent), m_setup(std::move(setup))
{
    KeyField = m_setup.keyField;
    cdsMain->setProviderName(m_setup.listProvider);
    cdsMain->addCalculatedField(QStringLiteral("img"), TFieldType::Integer);
    cdsMain->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    grdMain->setItemDelegate(
        new RowTextColorDelegate([this](int row, const QString &column) { return textColor(row, column); },
                                 m_setup.leftAligned, grdMain));
    grdMain->setKeyFieldName(m_setup.keyField);
    // After the base's own fitting, which widens the first column: the icon's.
    connect(grdMain, &GridView::needAdjust, this, &RefBookList::fitColumns);
}

void RefBookList::fitColumns()
{
    // The icon column goes back to its own width first, because the fit column then takes what the
    // others leave.
    const int image = grdMain->sectionOf(QStringLiteral("colImg"));
    if (image >= 0)
        grdMain->header()->resizeSection(image, imageColumn().width);
    grdMain->FitColumn(m_setup.fitColumn);
}

bool RefBookList::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void RefBookList::SetCurrentID(int id)
{
    TfmBaseRef::SetCurrentID(id);
    locateKey(id);
}

void RefBookList::DoOpen(const QVariant &param)
{
    DlgClass = dialogClassOf(m_setup.dialogClass);
    TfmBaseRef::DoOpen(param);
}

void RefBookList::DoRefresh(int id, int param)
{
    TfmBaseRef::DoRefresh(id, param);
    // The rows read decide what the list offers.
    UpdateActionList();
}

void RefBookList::DoShow()
{
    TfmBaseRef::DoShow();
    fitColumns();
    standOnShownRow();
    DoSetFocus();
}

void RefBookList::standOnShownRow() {}

void RefBookList::SetCaptions()
{
    const QString section = captionSection();
    setWindowTitle(GetLangText(section, m_setup.titleKey));
    for (const auto &[column, key] : m_setup.columnKeys)
        grdMain->setColumnCaption(column, GetLangText(section, key));
    // The first find field is the name (1), further ones 2.
    FindFields.clear();
    // isEmpty is asked before the append, so two keys get 1 and then 2. The clear above lets
    // SetCaptions run again without doubling the entries.
    for (const auto &[key, field] : m_setup.findKeys)
        FindFields.append({GetLangText(objectName(), key), field, FindFields.isEmpty() ? 1 : 2});
    TfmBaseRef::SetCaptions();
}

void RefBookList::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    // Without rows the key is 0, and the hooks are not asked about it because each condition tests
    // hasRows first.
    const int key = hasRows ? GetIDForUpdate() : 0;
    aNew->setEnabled(true);
    aPatternInsert->setEnabled(hasRows && isEditable(key));
    aProperties->setEnabled(hasRows && isEditable(key) && grdMain->selectionModel()->selectedRows().size() == 1);
    aDel->setEnabled(hasRows && !isFixedRecord(key));
    // The base comes last so that the user's rights have the final word; called earlier, the lines
    // above could enable an action again.
    TfmBaseRef::UpdateActionList();
}

bool RefBookList::isFixedRecord(int) const
{
    return false;
}

bool RefBookList::isEditable(int) const
{
    return true;
}

void RefBookList::afterDelete() {}

QColor RefBookList::textColor(int row, const QString &) const
{
    return hasDefault() && valueAt(row, u"def").toInt() == 1 ? QColor(Qt::blue) : QColor();
}

QString RefBookList::captionSection() const
{
    return m_setup.captionSection.isEmpty() ? objectName() : m_setup.captionSection;
}

QVariant RefBookList::valueAt(int row, QStringView field) const
{
    // Rows run from 0 to recordCount() - 1: with 5 records, row 5 gives the same null as a closed
    // dataset or an unknown field.
    const TField *found = cdsMain->isActive() ? cdsMain->findField(field) : nullptr;
    if (!found || row < 0 || row >= cdsMain->recordCount())
        return {};
    return cdsMain->valueAt(row, found->index());
}

void RefBookList::locateKey(int id)
{
    if (!cdsMain->isActive())
        return;
    // Cleared before the move, so that rows selected earlier do not stay selected beside the one
    // located.
    grdMain->clearSelection();
    cdsMain->locate(KeyField, {id});
    SelectFocusedNode();
}

void RefBookList::locateDefault()
{
    if (!cdsMain->isActive())
        return;
    grdMain->clearSelection();
    cdsMain->locate(QStringLiteral("def"), {1});
    SelectFocusedNode();
}

GridColumn RefBookList::shownColumn(const QString &name, const QString &field, int width)
{
    return {.name = name, .fieldName = field, .tag = 1, .width = width};
}

GridColumn RefBookList::hiddenColumn(const QString &name, const QString &field)
{
    return {.name = name, .fieldName = field, .tag = 0, .visible = false};
}

GridColumn RefBookList::imageColumn()
{
    // The calculated field is 1 on every row: every row shows the book's icon.
    return {.name = QStringLiteral("colImg"),
            .fieldName = QStringLiteral("img"),
            .tag = 0,
            .caption = QStringLiteral(" "),
            .width = 22,
            .icon = [](const QVariant &) { return QApplication::style()->standardIcon(QStyle::SP_FileIcon); }};
}

void RefBookList::calcFields(TDataSet &row)
{
    row.fieldByName(u"img")->setValue(1);
}

void RefBookList::DoDelete()
{
    const QList<DoomedRow> rows = selectedRows();
    if (!rows.isEmpty() && confirmDelete(int(rows.size())))
        deleteRows(rows);
    TfmBaseRef::DoDelete();
}

QList<RefBookList::DoomedRow> RefBookList::selectedRows() const
{
    QList<DoomedRow> rows;
    const auto *model = dynamic_cast<const DataSetRows *>(grdMain->model());
    if (!model || !cdsMain->isActive())
        return rows;
    QList<int> dataSetRows;
    for (const QModelIndex &index : grdMain->selectionModel()->selectedRows())
        dataSetRows.append(model->dataSetRow(index));
    // Deletes follow the dataset's order, not the selection's: rows reported as 4, 1, 3 go as 1,
    // 3, 4. Negative numbers, which stand for no dataset row, are dropped below.
    std::sort(dataSetRows.begin(), dataSetRows.end());
    for (const int row : dataSetRows) {
        if (row >= 0)
            rows.append({valueAt(row, KeyField).toInt(), valueAt(row, u"name").toString(),
                         valueAt(row, u"def").toInt() == 1});
    }
    return rows;
}

bool RefBookList::confirmDelete(int count) const
{
    const QString question =
        count == 1 ? commonText("DelConfirm") : commonText("DelConfirmEx").arg(count);
    return ShowMessageDlg(FinalDeleteQuestion(question), mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

void RefBookList::deleteRows(const QList<DoomedRow> &rows)
{
    ProgressScope progress(commonText("Deleting"), int(rows.size()));
    // The default moves on as its rows are deleted, to rows deleted later too.
    int defaultKey = 0;
    for (const DoomedRow &row : rows) {
        if (row.isDefault)
            defaultKey = row.key;
    }
    for (const DoomedRow &row : rows) {
        if (isFixedRecord(row.key))
            continue;
        if (m_setup.progressPerRow)
            progress.step(row.name);
        // The catch sits inside the loop, so a refusal ends its own row and not the whole run. A
        // throw also skips the assignment, leaving defaultKey on the record that had the flag
        // before the failed transaction.
        try {
            // Say 1, 2 and 5 are selected, 1 is the default and 7 stays. Deleting 1 moves the
            // default to 2, so 2 is then handled as the default although its copied flag says no;
            // it hands on to 5, and 5 to 7.
            const int movedTo = deleteRow(row, row.key == defaultKey);
            if (movedTo != 0)
                defaultKey = movedTo;
        } catch (const std::exception &e) {
            const QString reason = QString::fromStdString(e.what());
            if (rows.size() == 1) {
                ShowMessageDlg(commonText("NoDelete") + QStringLiteral("\n\r") + reason, mdkError, mdbOk);
            } else if (ShowMessageDlg(commonText("NoDeleteEx").arg(row.name) + QStringLiteral("\n\n") + reason, mdkError,
                                      mdbYes | mdbNo)
                       != mrYes) {
                // Leaves the loop but not the method: the steps below still run, because earlier
                // rows may already be gone.
                break;
            }
        }
    }
    // The neighbour is chosen before the refresh, while the deleted rows are still in the dataset.
    LocateAfterDel();
    aRefresh->trigger();
    afterDelete();
    UpdateActionList();
}

int RefBookList::deleteRow(const DoomedRow &row, bool isDefault)
{
    TdnSocketConnection &connection = Connection();
    const std::optional<TableKey> table = RecordTable();
    // Thrown before the transaction starts and caught in deleteRows, so the user sees it in the
    // same box as a server's refusal.
    if (!table || !table->isDeletable())
        throw std::logic_error(QStringLiteral("%1 names no table it deletes from").arg(ClassName()).toStdString());
    int movedTo = 0;
    RunInTransaction(connection, [&] {
        if (!m_setup.deleteNamesKey) {
            QString reason;
            // DeleteData reports failure by its result; the exception makes the whole transaction
            // fail and carries the reason to deleteRows.
            if (!DeleteData(connection, table->table, row.key, &reason))
                throw std::runtime_error((reason.isEmpty() ? commonText("DeleteError") : reason).toStdString());
        } else {
            DeleteDataEx(connection, table->table, table->key, row.key);
        }
        // Runs after the delete, so the lowest key is looked up without the deleted row, and
        // inside the transaction, so a failed move gives up the delete too.
        if (isDefault && hasDefault())
            movedTo = moveDefault();
    });
    return movedTo;
}

int RefBookList::moveDefault()
{
    const auto lowest = OpenProvider(Connection(), m_setup.minProvider);
    // No row and a null key both mean that no record is left to take the flag; the 0 tells
    // deleteRows that nothing moved.
    if (lowest->isEmpty() || lowest->field(0)->isNull())
        return 0;
    const int key = lowest->field(0)->asInteger();
    ExecuteProvider(Connection(), m_setup.setDef1Provider, {{m_setup.keyField, key}});
    return key;
}
