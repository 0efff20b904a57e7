/*
 * Reads a stored outgoing waybill back from the server, one provider call for each kind of data.
 * The header, payment and related documents come back as plain values, while positions, batch
 * turns and extra taxes are appended to the tables of a DocModel. Positions have to be loaded
 * before LoadExtraTaxes, and both positions and turns before JoinSerialsOfBatches, as these two
 * only fill in rows that are already there. ReadSourceDocument collects the same kind of data into
 * one structure without touching a model.
 */
#include "docs/waybillout/StoredWaybill.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "docs/model/BatchTurnTable.h"
#include "docs/model/DocModel.h"
#include "docs/model/DocPosTable.h"
#include "docs/rules/PosSums.h"

#include <QHash>

namespace {

// The document types sent as "doctype" to pick which related document is asked for.
constexpr int CustomerOrder = -16;
constexpr int CustomerContract = -8;

// Opens a provider for one waybill: wbillid goes in front of the further parameters, so callers
// pass only what is special to their query.
std::unique_ptr<TdnClientDataSet> openOf(TdnSocketConnection &connection, const char *provider, int wbillid,
                                          ProviderParams more = {})
{
    more.prepend({QStringLiteral("wbillid"), wbillid});
    return OpenProvider(connection, QString::fromLatin1(provider), more);
}

// Keeps a null reference apart from an id of 0, which a plain asInteger could not promise.
std::optional<int> optionalId(const TField &field)
{
    return field.isNull() ? std::nullopt : std::optional<int>(field.asInteger());
}

// The id in the first row, or 0 when there are no rows; further rows are ignored.
int firstId(TDataSet &rows, QStringView field)
{
    rows.first();
    return rows.isEmpty() ? 0 : rows.fieldByName(field)->asInteger();
}

// Rows appended one after another are told to the bound controls once.
class HeldControls
{
public:
    // Works by scope: the destructor enables the controls again even when an exception leaves the
    // loop. Copying is forbidden because a second copy would enable them once too often.
    explicit HeldControls(TDataSet &table) : m_table(table) { m_table.disableControls(); }
    ~HeldControls() { m_table.enableControls(); }
    HeldControls(const HeldControls &) = delete;
    HeldControls &operator=(const HeldControls &) = delete;

private:
    TDataSet &m_table;
};

} // namespace

// Empty when the server has no such waybill. Columns that may be null become an empty optional, an
// invalid date or a default, so callers can tell "not set" from a value. The shipped account is
// counted in days from 30 December 1899: a todate of 1 January 1900 gives 2.
std::optional<WaybillOutHeader> ReadWaybillOutHeader(TdnSocketConnection &connection, int wbillid)
{
    const auto rows = openOf(connection, "pWaybill_Get", wbillid);
    if (rows->isEmpty())
        return std::nullopt;
    const auto field = [&](const char16_t *name) { return rows->fieldByName(name); };
    WaybillOutHeader header;
    header.num = field(u"num")->asString();
    // The flag is held in the column defnum; only the value 1 sets it.
    header.returnsVAT = field(u"defnum")->asInteger() == 1;
    header.ondate = field(u"ondate")->asDateTime();
    header.kaid = field(u"kaid")->asInteger();
    header.personid = optionalId(*field(u"personid"));
    header.received = field(u"received")->asString();
    header.attnum = field(u"attnum")->asString();
    header.attdate = field(u"attdate")->isNull() ? QDate() : field(u"attdate")->asDateTime().date();
    header.reason = field(u"reason")->asString();
    header.entid = optionalId(*field(u"entid"));
    // The shipped account or order is kept as the whole days of a date.
    header.shippedAccount =
        field(u"todate")->isNull() ? 0 : int(QDate(1899, 12, 30).daysTo(field(u"todate")->asDateTime().date()));
    header.notes = field(u"notes")->asString();
    header.currid = field(u"currid")->asInteger();
    // A missing rate counts as 1, which leaves prices unchanged when they are multiplied by it.
    header.onvalue = field(u"onvalue")->isNull() ? 1 : field(u"onvalue")->asFloat();
    header.checked = field(u"checked")->asInteger() == 1;
    return header;
}

// The first related customer order, or 0 when the waybill ships none.
int ShippedOrderOf(TdnSocketConnection &connection, int wbillid)
{
    const auto rows = openOf(connection, "pDocsRel_WB_WB_Get", wbillid, {{QStringLiteral("doctype"), CustomerOrder}});
    return firstId(*rows, u"wbillid");
}

// Works as ShippedOrderOf does, but the id comes from the rdocid column.
int ContractOf(TdnSocketConnection &connection, int wbillid)
{
    const auto rows =
        openOf(connection, "pDocsRel_WB_Contr_Get", wbillid, {{QStringLiteral("doctype"), CustomerContract}});
    return firstId(*rows, u"rdocid");
}

// The same rows go into both tables: mdWMatTurn is the one JoinSerialsOfBatches works on, and
// mdWMatTurnOld is what StoredTurns later reads as the stored state. Rows are appended, so a
// second call would double them.
void LoadBatchTurns(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    const auto turns = openOf(connection, "pWMatTurnOut_Get", wbillid);
    AppendByFieldName(*turns, doc.mdWMatTurn);
    AppendByFieldName(*turns, doc.mdWMatTurnOld);
}

// Goods come first and services after them, in one table. The cursor then returns to the first
// row, since appending leaves it elsewhere.
void LoadPositions(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    AppendByFieldName(*openOf(connection, "pWaybillDet_GetOut", wbillid), doc.mdDet);
    AppendByFieldName(*openOf(connection, "pWaybillSvc_Get", wbillid), doc.mdDet);
    doc.mdDet.first();
}

// Copies all rows of the source, matching columns by name. The pairs are worked out once, before
// the rows; columns the target lacks are dropped, and target columns without a source column are
// not set. The source is read by row number, so its cursor does not move and it can stay const.
void AppendByFieldName(const TDataSet &source, TDataSet &target)
{
    QList<std::pair<int, TField *>> pairs;
    for (const TField *field : source.fields()) {
        // Calculated fields are passed over, as their values come from the table's own
        // calculation.
        if (TField *into = target.findField(field->fieldName()); into && !into->calculated())
            pairs.append({field->index(), into});
    }
    const HeldControls held(target);
    for (int row = 0; row < source.recordCount(); ++row) {
        target.append();
        for (const auto &[from, into] : pairs)
            into->setValue(source.valueAt(row, from));
        target.post();
    }
}

// Gives each position kept by serial number the serials of its batches. The first pass groups the
// turns by sourceid, which matches the posid of a position; the second writes the joined text.
// Turns "A1" and "A2" with sourceid 7 give position 7 the text "A1; A2".
void JoinSerialsOfBatches(DocModel &doc)
{
    QHash<int, QStringList> serials;
    TMemoryDataSet &turns = doc.mdWMatTurn;
    for (turns.first(); !turns.eof(); turns.next()) {
        const QString sn = turns.fieldByName(u"SN")->asString();
        if (!sn.isEmpty())
            serials[turns.fieldByName(u"sourceid")->asInteger()].append(sn);
    }
    if (serials.isEmpty())
        return;
    TMemoryDataSet &positions = doc.mdDet;
    TField *posid = positions.fieldByName(u"posid");
    TField *bySN = positions.fieldByName(u"bySN");
    TField *sn = positions.fieldByName(u"sn");
    const HeldControls held(positions);
    for (positions.first(); !positions.eof(); positions.next()) {
        // A position that already has a serial text keeps it; only empty ones are filled, and only
        // where the turns brought a serial.
        if (bySN->asInteger() != 1 || !sn->asString().isEmpty() || !serials.contains(posid->asInteger()))
            continue;
        positions.edit();
        sn->setAsString(serials.value(posid->asInteger()).join(QStringLiteral("; ")));
        positions.post();
    }
}

// Writes each stored tax rate into its position, along with the tax sum worked out from it. Every
// tax has its own pair of columns, named after the taxid.
void LoadExtraTaxes(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    const auto taxes = openOf(connection, "pWaybillDet_GetTaxes", wbillid);
    TMemoryDataSet &positions = doc.mdDet;
    const HeldControls held(positions);
    for (taxes->first(); !taxes->eof(); taxes->next()) {
        const int taxid = taxes->fieldByName(u"taxid")->asInteger();
        TField *rateField = positions.findField(DocPosTable::taxRateField(taxid));
        // A tax without a column in the table, or for a position that is not loaded, is passed
        // over. A successful locate also moves the cursor to the position, and the reads and the
        // edit below depend on that.
        if (!rateField || !positions.locate(QStringLiteral("posid"), {taxes->fieldByName(u"posid")->asInteger()}))
            continue;
        const double rate = taxes->fieldByName(u"onvalue")->asFloat();
        const double onvalue = positions.fieldByName(u"onvalue")->asFloat();
        // A rate of zero or less is replaced by 1, so that the net sum does not vanish. With a net
        // of 200 and a tax rate of 5, the tax sum becomes 10.00.
        const PosSums sums = PositionSums({.amount = positions.fieldByName(u"amount")->asFloat(),
                                           .price = positions.fieldByName(u"price")->asFloat(),
                                           .nds = positions.fieldByName(u"nds")->asFloat(),
                                           .onvalue = onvalue > 0 ? onvalue : 1});
        positions.edit();
        rateField->setAsFloat(rate);
        positions.fieldByName(DocPosTable::taxSumField(taxid))->setAsFloat(RoundToDigits(-2, rate * sums.sumwonds / 100));
        positions.post();
    }
}

// Empty when the waybill has no payment. Person, account and cash desk are each optional, so a
// null in one stays distinct from an id.
std::optional<WaybillPayment> ReadWaybillPayment(TdnSocketConnection &connection, int wbillid)
{
    const auto rows = openOf(connection, "pWayBillPay_Get", wbillid);
    if (rows->isEmpty())
        return std::nullopt;
    const auto field = [&](const char16_t *name) { return rows->fieldByName(name); };
    return WaybillPayment{.paydocid = field(u"paydocid")->asInteger(),
                          .checked = field(u"checked")->asInteger() == 1,
                          .docnum = field(u"docnum")->asString(),
                          .ptypeid = field(u"ptypeid")->asInteger(),
                          .total = field(u"total")->asFloat(),
                          .mpersonid = optionalId(*field(u"mpersonid")),
                          .accid = optionalId(*field(u"accid")),
                          .cashid = optionalId(*field(u"cashid")),
                          .currid = field(u"currid")->asInteger(),
                          .ondate = field(u"ondate")->asDateTime()};
}

// Reads the turns as they were loaded, whatever has since been done to mdWMatTurn.
QList<BatchTurn> StoredTurns(const DocModel &doc)
{
    QList<BatchTurn> turns;
    const TMemoryDataSet &stored = doc.mdWMatTurnOld;
    for (int row = 0; row < stored.recordCount(); ++row) {
        // Must stay alive during the read below: that call gets no row number, so the row is
        // chosen by this object alone.
        const TDataSet::RowReader reader(stored, row);
        turns << BatchTurnTable::read(stored);
    }
    return turns;
}

// Collects what another document needs from this waybill. If the header is not found, its fields
// keep their defaults, but the contract, turns and taxes are still asked for.
SourceDocument ReadSourceDocument(TdnSocketConnection &connection, int wbillid)
{
    SourceDocument source{.wbillid = wbillid};
    if (const std::optional<WaybillOutHeader> header = ReadWaybillOutHeader(connection, wbillid)) {
        source.kaid = header->kaid;
        source.num = header->num;
        source.entid = header->entid;
        source.currid = header->currid;
        source.onvalue = header->onvalue;
    }
    source.contractId = ContractOf(connection, wbillid);
    const auto turns = openOf(connection, "pWMatTurnOut_Get", wbillid);
    source.turns = BatchTurnTable::readAll(*turns);
    const auto taxes = openOf(connection, "pWaybillDet_GetTaxes", wbillid);
    for (taxes->first(); !taxes->eof(); taxes->next())
        source.taxes.append({.posid = taxes->fieldByName(u"posid")->asInteger(),
                             .taxid = taxes->fieldByName(u"taxid")->asInteger(),
                             .onvalue = taxes->fieldByName(u"onvalue")->asFloat()});
    return source;
}
