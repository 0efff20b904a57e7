/*
 * Extends the base journal in both its grids: the list gains the issuing enterprise and a sum with
 * its currency, the positions gain columns for the extra taxes and show a service's norm in the
 * warehouse column. DoOpen reads the taxes first, because the position columns are built from
 * them, and then lets the base open. Enterprise names come from a separate dataset, cdsEnts_,
 * which is opened at first need and read again on refresh.
 */
#include "documents/journal/OutgoingDocJournal.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/RowValues.h"
#include "documents/rules/DocTexts.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <algorithm>

OutgoingDocJournal::OutgoingDocJournal(QWidget *parent)
    : TfmBaseWBDoc(parent), cdsEnts_(new TdnClientDataSet(this))
{
    cdsMain->addCalculatedField(QStringLiteral("entname"), TFieldType::String, 128);
    cdsEnts_->setObjectName(QStringLiteral("cdsEnts_"));
    cdsEnts_->setProviderName(QStringLiteral("pKAgent_EntsList"));
    // Taken before DoOpen puts its own set in the grid, so that every later build starts from the
    // same columns, without taxes.
    m_basePositionColumns = tsPositions->grdDet->gridColumns().declared();
}

OutgoingDocJournal::~OutgoingDocJournal() = default;

void OutgoingDocJournal::DoOpen(const QVariant &param)
{
    // The enterprises need their connection before the base opens the list, because computing a
    // list row may open them through enterpriseName.
    cdsEnts_->setConnection(&Connection());
    GetTaxes();
    // The tax columns follow whatever ownPositionColumns gives, so a derived journal changes its
    // own part by overriding that and keeps the taxes.
    tsPositions->grdDet->setColumns(ownPositionColumns() + m_taxes.Columns());
    TfmBaseWBDoc::DoOpen(param);
}

// Made once per frame, before the positions are first read.
void OutgoingDocJournal::GetTaxes()
{
    m_taxes.Read(Connection(), *tsPositions->cdsDetail);
}

QList<GridColumn> OutgoingDocJournal::ownPositionColumns() const
{
    return basePositionColumns();
}

QList<GridColumn> OutgoingDocJournal::basePositionColumns() const
{
    QList<GridColumn> columns = m_basePositionColumns;
    for (GridColumn &column : columns) {
        if (column.name != u"colWHouseName")
            continue;
        // A service has no warehouse: its norm stands there.
        column.getText = [this](const QVariant &warehouse, int row) {
            // A postype of 1 is a service. Its norm of 2 shows as "2" in the user's number format,
            // a missing norm leaves the cell empty, and other rows keep their warehouse text.
            if (rowValue(*tsPositions->cdsDetail, row, u"postype").toInt() != 1)
                return warehouse.toString();
            const QVariant norm = rowValue(*tsPositions->cdsDetail, row, u"norm");
            return norm.isNull() ? QString() : QLocale().toString(norm.toDouble());
        };
    }
    return columns;
}

void OutgoingDocJournal::FitPositionColumnsBeside(const QStringList &images)
{
    m_positionImages = images;
    connect(tsPositions->grdDet, &GridView::needAdjust, this, &OutgoingDocJournal::fitPositionColumns);
}

// The images keep their own width, the first column after them takes what is
// left, but never so little that the goods' names cannot be read: the grid
// scrolls then.
void OutgoingDocJournal::fitPositionColumns()
{
    constexpr int NameColumnMinWidth = 200;
    TdnDBGrid &positions = *tsPositions->grdDet;
    QHeaderView *header = positions.header();
    for (qsizetype image = 0; image < m_positionImages.size(); ++image) {
        // The place in the list decides the width, so the order given to FitPositionColumnsBeside
        // matters: the first image takes the image width, the later ones the 25 of a reservation
        // mark.
        header->resizeSection(positions.sectionOf(m_positionImages[image]),
                              image == 0 ? JournalImageColumnWidth : JournalReservedColumnWidth);
    }
    positions.FitColumn(QString(), m_positionImages);
    // Walks the columns in their order on screen, which can differ from the order they were
    // declared in. The first visible one that is no image is raised to at least 200: a width of
    // 140 becomes 200, one of 350 stays. This has to follow FitColumn, whose result it corrects.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section) && !m_positionImages.contains(positions.columnName(section))) {
            header->resizeSection(section, std::max(header->sectionSize(section), NameColumnMinWidth));
            return;
        }
    }
}

QList<int> OutgoingDocJournal::selectedPositionRows() const
{
    QModelIndexList rows = tsPositions->grdDet->selectionModel()->selectedRows();
    // The selection model promises no order, so the indexes are sorted before they are turned into
    // dataset rows.
    std::sort(rows.begin(), rows.end());
    QList<int> dataSetRows;
    for (const QModelIndex &row : rows) {
        // A group's own row stands for no position.
        if (const int dataSetRow = tsPositions->grdDet->groupingModel()->dataSetRow(row); dataSetRow >= 0)
            dataSetRows.append(dataSetRow);
    }
    return dataSetRows;
}

// ---- the list ---------------------------------------------------------------------

QList<GridColumn> OutgoingDocJournal::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // Reads the currency from the same row when the cell is drawn: 240 shows with two decimals, a
    // space and the row's currname. A null sum stays blank instead of reading as zero.
    const auto sumInCurrency = [this](const QVariant &sum, int row) {
        return sum.isNull() ? QString()
                            : formatNumber(RoundToDigits(-2, sum.toDouble()), QStringLiteral(",0.00")) + u' '
                                  + rowValue(*cdsMain, row, u"currname").toString();
    };
    for (GridColumn &column : columns) {
        if (column.name == u"colDocSaldo")
            column.visible = true;
    }
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    columns.append({.name = QStringLiteral("colSummInCurr"), .fieldName = QStringLiteral("summincurr"),
                    .visible = false, .width = 110, .getText = sumInCurrency});
    columns.append({.name = QStringLiteral("colEnt"), .fieldName = QStringLiteral("entname"), .visible = false,
                    .width = 150});
    return columns;
}

// The own enterprises are read again with the list: one may have been renamed.
void OutgoingDocJournal::DoRefresh(int id, int param)
{
    // A partner pick leaves the enterprises alone, and a dataset not yet opened needs no second
    // read. The reading comes before the base's refresh, so that rows computed there find the new
    // names.
    if (param != rmPartnerPick && cdsEnts_->isActive())
        DSRefresh(cdsEnts_, QStringLiteral("kaid"), 0, false, true);
    TfmBaseWBDoc::DoRefresh(id, param);
}

void OutgoingDocJournal::CalcFields(TDataSet &row)
{
    TfmBaseWBDoc::CalcFields(row);
    // The field is written only when a name was found; a document with no enterprise, or an
    // unknown one, leaves it untouched.
    if (const QString name = enterpriseName(row.fieldByName(u"entid")->value()); !name.isEmpty())
        row.fieldByName(u"entname")->setValue(name);
}

QString OutgoingDocJournal::enterpriseName(const QVariant &entid) const
{
    if (entid.isNull())
        return {};
    if (!cdsEnts_->isActive())
        cdsEnts_->open();
    return cdsEnts_->lookup(QStringLiteral("kaid"), {entid.toInt()}, QStringLiteral("name")).toString();
}

void OutgoingDocJournal::SetCaptions()
{
    TfmBaseWBDoc::SetCaptions();
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), GetLangText(WaybillTexts, QStringLiteral("Num")));
    grdMain->setColumnCaption(QStringLiteral("colSummInCurr"), GetLangText(WaybillTexts, QStringLiteral("SummCurr")));
    grdMain->setColumnCaption(QStringLiteral("colEnt"), GetLangText(WaybillTexts, QStringLiteral("Ent")));
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colMatName"), GetLangText(WaybillTexts, QStringLiteral("MatSvc")));
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colWHouseName"),
                                          GetLangText(WaybillTexts, QStringLiteral("WHNorm")));
}

// ---- positions --------------------------------------------------------------------

void OutgoingDocJournal::CalcDetailFields(TDataSet &row)
{
    // The order counts: the rates are in the row while the base computes it, and FillSums runs
    // when the base's results are there.
    m_taxes.FillRates(row);
    TfmBaseWBDoc::CalcDetailFields(row);
    m_taxes.FillSums(row);
}

PosFigures OutgoingDocJournal::DetailFigures(const TDataSet &row) const
{
    PosFigures figures = TfmBaseWBDoc::DetailFigures(row);
    m_taxes.AddRates(figures, row);
    return figures;
}

// Takes the extra rates just as DetailFigures does, so that the totals and the figures of a single
// position count the same taxes.
TotalsRow OutgoingDocJournal::TotalsRowAt(int row) const
{
    TotalsRow totals = TfmBaseWBDoc::TotalsRowAt(row);
    m_taxes.AddRates(totals, *tsPositions, row);
    return totals;
}
