/*
 * Fills an outgoing waybill from the chosen lines of a source document or from picked rows. For a
 * source, create runs a fixed chain: readLines loads the lines into mdDet and m_acc,
 * takeSourceTurns copies the batch rows of those lines, shipRemains cuts each position to what is
 * left and reserves account goods that have no batches, and taxes and full prices are then set on
 * the positions that remain. Each step builds on what the steps before it left in the document.
 * Picked rows go through appendPicked instead, which adds new positions and reserves the goods
 * without messages.
 */
#include "documents/waybillout/stock/WaybillOutSources.h"

#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/GoodsPick.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/waybillout/stock/WaybillOutReservations.h"

#include <QScopeGuard>
#include <QSet>
#include <utility>

namespace {

double roundAmount(double amount)
{
    return RoundToDigits(Profile().MatPrecision, amount);
}

// The lines of a pick list as the rows a picker hands over.
void tableOfLines(const QList<GoodsPickLine> &lines, TMemoryDataSet &rows)
{
    // This table has no warehouse, full price or discount field, so PickedPosition has to do
    // without them for a pick list.
    for (const char *text : {"name", "msrname", "artikul", "producer", "barcode"})
        rows.addField(QString::fromLatin1(text), TFieldType::String, 255);
    rows.addField(QStringLiteral("matid"), TFieldType::Integer);
    rows.addField(QStringLiteral("amount"), TFieldType::Float);
    rows.addField(QStringLiteral("price"), TFieldType::Float);
    rows.createDataSet();
    for (const GoodsPickLine &line : lines) {
        rows.append();
        rows.fieldByName(u"name")->setAsString(line.name);
        rows.fieldByName(u"msrname")->setAsString(line.msrname);
        rows.fieldByName(u"artikul")->setAsString(line.artikul);
        rows.fieldByName(u"producer")->setAsString(line.producer);
        rows.fieldByName(u"barcode")->setAsString(line.barcode);
        rows.fieldByName(u"matid")->setAsInteger(line.matid);
        rows.fieldByName(u"amount")->setAsFloat(line.amount);
        rows.fieldByName(u"price")->setAsFloat(line.price);
        rows.post();
    }
}

// Appends every row of `source` to `target`, copying the fields that both have.
void appendByFieldName(TDataSet &target, TDataSet &source)
{
    for (source.first(); !source.eof(); source.next()) {
        target.append();
        for (TField *field : target.fields()) {
            // Calculated fields are not stored values and are left out of the copy. Target fields
            // the source does not have stay as append left them.
            if (field->calculated())
                continue;
            if (const TField *value = source.findField(field->fieldName()))
                field->setValue(value->value());
        }
        target.post();
    }
}

std::unique_ptr<TdnClientDataSet> openLines(TdnSocketConnection &connection, const QString &provider,
                                            const ProviderParams &params, const QString &ids)
{
    auto lines = ProviderDataSet(connection, provider, params);
    // The ids have to be set before open, which sends the request with them.
    lines->Macros().createParam(TFieldType::String, QStringLiteral("ids")).setValue(ids);
    lines->open();
    return lines;
}

// Moves the cursor of the batch table only, so shipRemains can call it while walking the
// positions.
bool hasTurns(TDataSet &batches, int posId)
{
    return batches.locate(QStringLiteral("sourceid"), {posId});
}

// The price before the discount; a line given away whole keeps its price.
double fullPriceOf(double price, double discount)
{
    // A price of 90 after 10 per cent gives 90 / 90 * 100 = 100. The test also keeps the divisor
    // above zero.
    return discount < 100 ? price / (100 - discount) * 100 : price;
}

} // namespace

WaybillOutSources::WaybillOutSources(DocModel &doc, TMemoryDataSet &mdAcc, WaybillOutReservations &reservations,
                                     TdnSocketConnection &connection)
    : m_doc(doc), m_acc(mdAcc), m_reservations(reservations), m_connection(connection)
{
}

WaybillOutSourceHeader WaybillOutSources::CreateByAccOut(const SourceDocument &account, const QString &matIds,
                                                         const QString &svcIds, const QDateTime &onDate)
{
    return create(SourceKind::Account, account, matIds, svcIds, onDate);
}

WaybillOutSourceHeader WaybillOutSources::CreateByOrderOut(const SourceDocument &order, const QString &matIds,
                                                           const QString &svcIds, const QDateTime &onDate)
{
    return create(SourceKind::Order, order, matIds, svcIds, onDate);
}

WaybillOutSourceHeader WaybillOutSources::create(SourceKind kind, const SourceDocument &source, const QString &matIds,
                                                 const QString &svcIds, const QDateTime &onDate)
{
    const bool isAccount = kind == SourceKind::Account;
    // Exactly one of accId and orderId takes the source's id, the other is set to 0.
    WaybillOutSourceHeader header{.accId = isAccount ? source.wbillid : 0,
                                  .orderId = isAccount ? 0 : source.wbillid,
                                  .kaid = source.kaid,
                                  .contractId = source.contractId,
                                  .entid = source.entid,
                                  .date = onDate,
                                  .currid = source.currid,
                                  .rate = source.onvalue,
                                  .currencyFixed = !isAccount};
    const QString reasonKey = isAccount ? QStringLiteral("ByAcc") : QStringLiteral("ByOrder");
    header.reason = GetLangText(QStringLiteral("fmWaybill"), reasonKey) + GetAmountPrefix(true) + source.num;
    // readLines only appends, so positions already in the document have to go first.
    m_doc.mdDet.emptyDataSet();
    readLines(source, matIds, svcIds);
    takeSourceTurns(source);
    header.shippedPosExist = shipRemains(kind);
    takeTaxes(source.taxes);
    // Runs last because it calls UpdatePos on each position, which by then has its final amount
    // and its tax rates.
    takeFullPrices();
    return header;
}

void WaybillOutSources::readLines(const SourceDocument &source, const QString &matIds, const QString &svcIds)
{
    // The field layout is cleared too, because the first data set copied in sets a new one. With
    // both id lists empty m_acc stays closed, which takeSourceTurns and AccRestAmount test for.
    m_acc.close();
    m_acc.setFieldDefs({});
    if (!matIds.isEmpty()) {
        const auto goods = openLines(m_connection, QStringLiteral("pWaybillDet_GetAccPos"), {}, matIds);
        appendByFieldName(m_doc.mdDet, *goods);
        CopyDataSet(m_acc, *goods);
        // Service lines join the goods lines without the goods' own fields.
        m_acc.setRequiredFieldsChecked(false);
    }
    if (!svcIds.isEmpty()) {
        const auto services = openLines(m_connection, QStringLiteral("pWaybillDet_GetSvc"),
                                        {{QStringLiteral("wbillid"), source.wbillid}}, svcIds);
        appendByFieldName(m_doc.mdDet, *services);
        // After goods the services are fitted into the goods layout, and fields only services have
        // are dropped. Without goods the services set the layout themselves.
        if (m_acc.isActive())
            appendByFieldName(m_acc, *services);
        else
            CopyDataSet(m_acc, *services);
    }
}

void WaybillOutSources::takeSourceTurns(const SourceDocument &source)
{
    // The source's batch rows may belong to lines that were not chosen. Only rows whose sourceid
    // is among the loaded lines are taken; if no line was loaded the set is empty and none is.
    QSet<int> lines;
    if (m_acc.isActive()) {
        for (m_acc.first(); !m_acc.eof(); m_acc.next())
            lines.insert(m_acc.fieldByName(u"posid")->asInteger());
    }
    TMemoryDataSet &batches = m_doc.mdWMatTurn;
    batches.emptyDataSet();
    for (const BatchTurn &turn : source.turns) {
        if (!lines.contains(turn.sourceid))
            continue;
        batches.append();
        BatchTurnTable::write(batches, turn);
        batches.post();
    }
    // Copied before shipRemains reserves anything, so the old table holds the source's own batches
    // and none of the new ones.
    m_doc.mdWMatTurnOld.emptyDataSet();
    appendByFieldName(m_doc.mdWMatTurnOld, batches);
}

// Returns true only when a line had nothing left to ship. A line removed because its stock was cut
// to zero does not count.
bool WaybillOutSources::shipRemains(SourceKind kind)
{
    bool dropped = false;
    TMemoryDataSet &positions = m_doc.mdDet;
    positions.first();
    while (!positions.eof()) {
        const DocPos pos = DocPosTable::read(positions);
        // Rounded before the comparison, so a tiny residue of the subtraction does not keep a
        // finished line alive. 5 ordered, 2 shipped and 1 held leave 2. A position without figures
        // in m_acc keeps its full amount.
        const double amount = roundAmount(AccRestAmount(m_acc, pos.posid).value_or(pos.amount));
        // Nothing left to ship, or less than nothing: the line is not shipped again.
        if (amount <= 0) {
            // No next() follows: the loop counts on the delete to put the cursor on the following
            // record, and another step would skip it.
            positions.deleteRecord();
            dropped = true;
            continue;
        }
        positions.edit();
        positions.fieldByName(u"amount")->setAsFloat(amount);
        positions.post();
        if (pos.postype == ptGoods) {
            // Goods that came with batches of the account keep them. Order goods without batches
            // stay unreserved.
            if (kind == SourceKind::Account && !hasTurns(m_doc.mdWMatTurn, pos.posid)) {
                m_reservations.reserveTelling({pos.posid, pos.matid, pos.wid, amount, pos.matname}, true, false);
            }
            // Read again from the row, because reserveTelling may have cut the amount. At zero the
            // line goes, but dropped stays as it was since nothing of it was shipped.
            if (positions.fieldByName(u"amount")->asFloat() <= 0) {
                positions.deleteRecord();
                continue;
            }
            positions.edit();
            // Taken from the batch rows and not from the result of reserveTelling, so it holds
            // equally for batches taken over, batches just reserved and order lines.
            positions.fieldByName(u"status")->setAsInteger(hasTurns(m_doc.mdWMatTurn, pos.posid) ? 1 : 0);
            positions.post();
        }
        positions.next();
    }
    return dropped;
}

void WaybillOutSources::takeTaxes(const QList<SourceTax> &taxes)
{
    LineTaxRates rates;
    for (const SourceTax &tax : taxes)
        rates[tax.posid].insert(tax.taxid, tax.onvalue);
    ApplyLineTaxRates(m_doc, rates);
}

void WaybillOutSources::takeFullPrices()
{
    TMemoryDataSet &positions = m_doc.mdDet;
    for (positions.first(); !positions.eof(); positions.next()) {
        const DocPos pos = DocPosTable::read(positions);
        positions.edit();
        positions.fieldByName(u"fullprice")->setAsFloat(fullPriceOf(pos.price, pos.discount));
        // The row is still being edited when UpdatePos is called, as in appendPicked and DoSetRsv.
        m_doc.UpdatePos();
    }
    positions.first();
}

std::optional<double> WaybillOutSources::AccRestAmount(const TDataSet &mdAcc, int posId)
{
    if (!mdAcc.isActive() || !mdAcc.findField(QStringLiteral("realposid")))
        return std::nullopt;
    const QVariant found = mdAcc.lookup(QStringLiteral("realposid"), {posId}, QStringLiteral("realposid"));
    // No value means the position ships no source line, which differs from 0, a line with nothing
    // left. The result can be negative: 3 ordered and 4 shipped give -1.
    if (found.isNull())
        return std::nullopt;
    const auto figure = [&](const char *field) {
        return VarToFloatDef(mdAcc.lookup(QStringLiteral("realposid"), {posId}, QString::fromLatin1(field)));
    };
    return figure("accamount") - figure("shippedamount") - figure("rsvamount");
}

void WaybillOutSources::FillMatsFromWMat(TDataSet &source, bool services, const PickTarget &target)
{
    const bool wasInteractive = std::exchange(m_reservations.Interactive, false);
    // Restores the flag also when an exception leaves the method, so a failed fill does not
    // silence later messages.
    const auto restored = qScopeGuard([&] { m_reservations.Interactive = wasInteractive; });
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Reserving")), source.recordCount());
    appendPicked(source, services, target, progress);
}

void WaybillOutSources::FillMatsFromWMat(const GoodsPickList &picked, const PickTarget &target)
{
    TMemoryDataSet rows;
    tableOfLines(picked.lines, rows);
    FillMatsFromWMat(rows, picked.posType != ptGoods, target);
}

void WaybillOutSources::appendPicked(TDataSet &picked, bool services, const PickTarget &target,
                                     ProgressScope &progress)
{
    ControlsDisabled quietSource(picked);
    TMemoryDataSet &positions = m_doc.mdDet;
    for (picked.first(); !picked.eof(); picked.next()) {
        const DocPos pos = PickedPosition(picked, services, target, m_doc.NextPosID());
        progress.step(pos.matname);
        positions.append();
        DocPosTable::write(positions, pos);
        m_doc.UpdatePos();
        // The position must already be in mdDet, where its amount and status are updated by posid.
        // The result is ignored: short stock leaves the position in the waybill with its full
        // amount, unreserved.
        if (!services)
            m_reservations.reserveTelling({pos.posid, pos.matid, pos.wid, pos.amount, pos.matname}, false, true);
    }
}
