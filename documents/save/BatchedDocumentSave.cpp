/*
 * Saves a header, its positions and its batch turns through the hooks of DocumentSave. takeKeys
 * works on a copy of the header and collects the new position ids, sendPlan writes under those
 * keys, and committed carries them back to the header, the model tables and the ledger. The map
 * from dialog ids to stored ids links the three steps; it stays empty when positions are not
 * rewritten, and every lookup then returns the id it was given.
 */
#include "documents/save/BatchedDocumentSave.h"

#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/save/BatchTurnRows.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QSignalBlocker>

BatchedDocumentSave::BatchedDocumentSave(TdnSocketConnection &connection, WaybillHeader &header,
                                         bool rewritesPositions, DocModel &model, ReservationLedger &ledger,
                                         int amountDigits)
    : DocumentSave(connection), m_header(header), m_rewritesPositions(rewritesPositions), m_model(model),
      m_ledger(ledger), m_amountDigits(amountDigits)
{
}

ProviderParams BatchedDocumentSave::document() const
{
    return {{QStringLiteral("wbillid"), m_work.wbillid}};
}

void BatchedDocumentSave::takeOwnKeys(WaybillHeader &)
{
}

void BatchedDocumentSave::sendHeaderRows()
{
}

void BatchedDocumentSave::sendOwnRows()
{
}

void BatchedDocumentSave::ownCommitted()
{
}

void BatchedDocumentSave::takeKeys()
{
    // The new id goes into the copy only. isNew reads m_header, so it stays true through sendPlan,
    // and a failed save leaves the caller's header untouched.
    m_work = m_header;
    if (isNew())
        m_work.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    takeOwnKeys(m_work);
    if (!m_rewritesPositions)
        return;
    // The rows must be gathered before keys are taken, since one key is drawn per new row;
    // m_dialogIds and m_rows are filled together, so index i means the same position in both.
    gatherPositions();
    m_rows.takeKeys(connection());
    for (qsizetype i = 0; i < m_dialogIds.size(); ++i)
        m_storedIdOf.insert(m_dialogIds.at(i), m_rows.goodsId(i));
}

// Every position under a new id; a position without a price stores none.
void BatchedDocumentSave::gatherPositions()
{
    TDataSet &det = m_model.mdDet;
    WaybillSaveSteps::forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        // Read from the field itself, because a null price has to be stored as null together with
        // its discount and VAT.
        const bool priced = !det.fieldByName(u"price")->isNull();
        m_dialogIds.append(pos.posid);
        GoodsRow row = GoodsRow::of(pos, det.recNo(), m_amountDigits);
        if (!priced)
            row.price = row.discount = row.nds = std::nullopt;
        row.currid = positiveOrNone(pos.currid);
        m_rows.addGoods(row);
    });
}

void BatchedDocumentSave::sendPlan()
{
    SendWaybillHeader(connection(), m_work, isNew());
    sendHeaderRows();
    // The old turns go first, then the old positions, and only then are the new positions and the
    // turns that refer to them inserted.
    if (!isNew())
        SendProvider(connection(), QStringLiteral("pWMatTurn_Del"), document());
    if (m_rewritesPositions) {
        SendProvider(connection(), QStringLiteral("pWaybillDet_Del"), document());
        m_rows.send(connection(), m_work.wbillid);
    }
    BatchTurnRows::send(connection(), BatchTurnTable::readAll(m_model.mdWMatTurn), m_storedIdOf,
                        BatchTurnRows::turnTypeOf(m_work.checked), m_work.ondate, m_amountDigits);
    sendOwnRows();
}

void BatchedDocumentSave::committed()
{
    // From here on isNew is false, also inside ownCommitted.
    m_header = m_work;
    const QSignalBlocker quietModel(&m_model);
    WaybillSaveSteps::forEachRow(m_model.mdDet, [&] {
        const int posid = m_model.mdDet.fieldByName(u"posid")->asInteger();
        WaybillSaveSteps::setInteger(m_model.mdDet, u"posid", m_storedIdOf.value(posid, posid));
    });
    // Read before the loop below empties the table these rows come from. Both tables then receive
    // the same rows, so the present state and the old state agree.
    const QList<BatchTurn> turns = BatchTurnRows::stored(BatchTurnTable::readAll(m_model.mdWMatTurn), m_storedIdOf);
    for (TMemoryDataSet *table : {&m_model.mdWMatTurn, &m_model.mdWMatTurnOld}) {
        const ControlsDisabled quiet(*table);
        table->emptyDataSet();
        for (const BatchTurn &turn : turns) {
            table->append();
            BatchTurnTable::write(*table, turn);
            table->post();
        }
    }
    m_ledger.setStoredTurns(turns);
    m_ledger.dropAll();
    ownCommitted();
}
