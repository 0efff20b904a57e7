/*
 * Reads a stored outgoing waybill, or the account or order that a waybill ships, through the
 * server's providers. Batch rows and positions are appended to the dialog's document model, while
 * the header, the links and a source document come back as values. JoinSerialsOfBatches works on
 * the model alone, so the batch rows and the positions must both be loaded before it runs.
 * StoredTurns reads the second copy of the batch rows, which LoadBatchTurns makes and
 * JoinSerialsOfBatches leaves alone.
 */
#include "documents/waybillout/StoredWaybill.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/DocPosTable.h"

#include <QHash>

namespace {


std::unique_ptr<TdnClientDataSet> openOf(TdnSocketConnection &connection, const char *provider, int wbillid,
                                          ProviderParams more = {})
{
    // The waybill's id goes ahead of the extra parameters; the list is taken by value, so the
    // caller's own stays unchanged.
    more.prepend({QStringLiteral("wbillid"), wbillid});
    return OpenProvider(connection, QString::fromLatin1(provider), more);
}

// Rows appended one after another are told to the bound controls once.
class HeldControls
{
public:
    explicit HeldControls(TDataSet &table) : m_table(table) { m_table.disableControls(); }
    // Releasing in the destructor enables the controls again on every way out of the scope, an
    // exception included.
    ~HeldControls() { m_table.enableControls(); }
    // A copy would enable the controls a second time for a single disable.
    HeldControls(const HeldControls &) = delete;
    HeldControls &operator=(const HeldControls &) = delete;

private:
    TDataSet &m_table;
};

} // namespace

std::optional<WaybillOutHeader> ReadWaybillOutHeader(TdnSocketConnection &connection, int wbillid)
{
    const std::optional<StoredWaybillHeader> stored = ReadWaybillHeader(connection, wbillid);
    if (!stored)
        return std::nullopt;
    // defnum is passed on twice: as the VAT mark, true just for the value 1, and as the plain
    // number. A null shipdocid becomes 0.
    return WaybillOutHeader{
        .num = stored->num,
        .returnsVAT = stored->defnum == 1,
        .defnum = stored->defnum,
        .ondate = stored->ondate,
        .kaid = stored->kaid,
        .personid = stored->personid,
        .received = stored->received,
        .attnum = stored->attnum,
        .attdate = stored->attdate,
        .reason = stored->reason,
        .entid = stored->entid,
        .shippedAccount = stored->shipdocid.value_or(0),
        .notes = stored->notes,
        .currid = stored->currid,
        .onvalue = stored->onvalue,
        .checked = stored->checked,
        .todate = stored->todate};
}

int ShippedOrderOf(TdnSocketConnection &connection, int wbillid)
{
    return LinkedWaybillOf(connection, wbillid, wtypeOf(DocKind::OrderOut));
}

int ContractOf(TdnSocketConnection &connection, int wbillid)
{
    return LinkedContractOf(connection, wbillid, wtypeOf(DocKind::ContractOut));
}

void LoadBatchTurns(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    // One server call fills both tables, so they start from the same rows.
    const auto turns = openOf(connection, "pWMatTurnOut_Get", wbillid);
    AppendByFieldName(*turns, doc.mdWMatTurn);
    AppendByFieldName(*turns, doc.mdWMatTurnOld);
}

void LoadPositions(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    AppendByFieldName(*openOf(connection, "pWaybillDet_GetOut", wbillid), doc.mdDet);
    AppendByFieldName(*openOf(connection, "pWaybillSvc_Get", wbillid), doc.mdDet);
    doc.mdDet.first();
}

// Collects the numbers by position first and then writes them in one pass over the positions. Two
// batch rows with sourceid 7 and the numbers A1 and A2 give position 7 the text "A1; A2", in the
// order of the batch rows. The cursors of the tables it walks are moved and not restored.
void JoinSerialsOfBatches(DocModel &doc)
{
    QHash<int, QStringList> serials;
    TMemoryDataSet &turns = doc.mdWMatTurn;
    for (turns.first(); !turns.eof(); turns.next()) {
        const QString sn = turns.fieldByName(u"SN")->asString();
        // A batch without a number would leave an empty part between two separators.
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
        // A text the position already has is kept, so running this a second time changes nothing.
        if (bySN->asInteger() != 1 || !sn->asString().isEmpty() || !serials.contains(posid->asInteger()))
            continue;
        positions.edit();
        sn->setAsString(serials.value(posid->asInteger()).join(QStringLiteral("; ")));
        positions.post();
    }
}

QList<BatchTurn> StoredTurns(const DocModel &doc)
{
    QList<BatchTurn> turns;
    const TMemoryDataSet &stored = doc.mdWMatTurnOld;
    for (int row = 0; row < stored.recordCount(); ++row) {
        // The read below gets no row number; the row is chosen by this reader, which has to live
        // until the read is done.
        const TDataSet::RowReader reader(stored, row);
        turns << BatchTurnTable::read(stored);
    }
    return turns;
}

SourceDocument ReadSourceDocument(TdnSocketConnection &connection, int wbillid)
{
    SourceDocument source{.wbillid = wbillid};
    // Without a header the partner, number, enterprise and currency keep their defaults, while the
    // contract, batches and taxes are still asked for by the id.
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
    // A line with two extra taxes gives two entries with the same posid.
    for (taxes->first(); !taxes->eof(); taxes->next())
        source.taxes.append({.posid = taxes->fieldByName(u"posid")->asInteger(),
                             .taxid = taxes->fieldByName(u"taxid")->asInteger(),
                             .onvalue = taxes->fieldByName(u"onvalue")->asFloat()});
    return source;
}
