/*
 * Asks the server for stock batches, a partner's sales and the names behind ids, and hands them
 * back as plain values or as rows in the caller's memory dataset. Each lookup opens a temporary
 * client dataset on the connection it is given and frees it on return; where the answer is a
 * single value or record, no row becomes zero or an empty result. The batch list takes the longest
 * path: choose a provider, set its parameters, open it, drop used-up rows while rounding to the
 * profile's MatPrecision, then sort if asked. The barcode function at the end works without the
 * server.
 */
#include "core/rules/StockRests.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool stockTrace = false;
const int StockUnit =
    RegisterUnit(QStringLiteral("StockRests"), stockTrace, QStringLiteral("stock rests and goods lookups"));

// A batch row below this is used up.
constexpr double NothingLeft = 1e-8;

// Every name here must exist in both the provider's rows and the caller's dataset. amount, rsv and
// certdate are left out because appendAvailableBatch treats them separately.
const QStringList batchFields = QStringLiteral("docnum docdate matid wid whname posid price onvalue NDS Discount "
                                               "ondate currid postype gtd certnum producer")
                                    .split(u' ');
// Copied only when the caller's dataset has them.
const QStringList optionalBatchFields = QStringLiteral("currname wtype wbillid sn").split(u' ');

const QStringList saleFields = QStringLiteral("docnum matid wid whname posid sourceid price onvalue NDS Discount "
                                              "ondate currid currname wbillid wtype cardid")
                                   .split(u' ');
// Copied only when they hold a value.
const QStringList saleFieldsWhenSet = QStringLiteral("sn gtd producer certnum certdate").split(u' ');

// The target must already be on an open row, as after append(); both callers copy between append()
// and post().
void copyField(const TDataSet &source, TDataSet &target, const QString &name)
{
    target.fieldByName(name)->setValue(source.fieldByName(name)->value());
}

// The server's id of this client's session on `connection`: the data module
// knows it for its own connection; any other connection has none.
int ownSessionID(TdnSocketConnection &connection)
{
    // The comparison is by address, so another connection object gets -1 even if it leads to the
    // same server. A missing data module gives -1 too.
    TdmData *data = dmData();
    return data && &connection == &data->SConnection() ? data->ClientID() : -1;
}

// Appends the current batch row; nothing when it has nothing left.
void appendAvailableBatch(const TDataSet &batch, TMemoryDataSet &memData)
{
    const int digits = Profile().MatPrecision;
    // Rounded before the test, so a remainder too small to show is dropped: at 3 digits 0.0004
    // becomes 0 and the batch is skipped, while 0.0006 becomes 0.001 and stays.
    const double amount = RoundToDigits(digits, batch.fieldByName(u"amount")->asFloat());
    if (amount <= NothingLeft)
        return;
    memData.append();
    for (const QString &name : batchFields)
        copyField(batch, memData, name);
    for (const QString &name : optionalBatchFields) {
        if (memData.findField(name))
            copyField(batch, memData, name);
    }
    if (!batch.fieldByName(u"certdate")->isNull())
        copyField(batch, memData, QStringLiteral("certdate"));
    memData.fieldByName(u"amount")->setAsFloat(amount);
    // The batch's own rsv is read only when the caller's dataset has a place for it.
    if (TField *rsv = memData.findField(u"rsv"))
        rsv->setAsFloat(RoundToDigits(digits, batch.fieldByName(u"rsv")->asFloat()));
    memData.post();
}

// Puts the rows in the order of the sort mode, for good: later rows the caller
// appends go after them.
void sortBatches(TMemoryDataSet &memData, int sortMode)
{
    // Any mode but bsmArrival sorts descending here, so the caller must let only the two arrival
    // modes through.
    const QString order = sortMode == bsmArrival ? QStringLiteral("postype;ondate")
                                                 : QStringLiteral("postype DESC;ondate DESC");
    DataPacket rows = memData.toPacket();
    const RecordOrder byArrival(order, rows.fields);
    // A stable sort keeps the provider's order among batches with equal postype and ondate, so the
    // charge-off order asked of the database still decides ties.
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [&byArrival](const DataRow &a, const DataRow &b) { return byArrival.compare(a, b) < 0; });
    memData.loadPacket(std::move(rows));
}

} // namespace

QList<TempReservation> CountedReservations(TdnSocketConnection &connection)
{
    const std::unique_ptr<TdnClientDataSet> rows = OpenProvider(connection, QStringLiteral("pSysRsv_List"), {});
    // Looked up once, these fields read whichever row the cursor is on. They belong to the dataset
    // and must not be used after it is gone.
    const TField *posid = rows->fieldByName(u"posid");
    const TField *mat = rows->fieldByName(u"matid");
    const TField *wid = rows->fieldByName(u"wid");
    const TField *visible = rows->fieldByName(u"visible");
    const TField *addr = rows->fieldByName(u"addr");
    const TField *amount = rows->fieldByName(u"amount");
    const int ownSession = ownSessionID(connection);
    QList<TempReservation> counted;
    for (rows->first(); !rows->eof(); rows->next()) {
        // With session id 7, an invisible row counts if its addr is 7 and is passed over if it is
        // 8. The values below follow the member order of TempReservation, where the warehouse
        // comes before the goods.
        if (visible->asInteger() == 1 || addr->asInteger() == ownSession)
            counted.append({posid->asInteger(), amount->asFloat(), wid->asInteger(), mat->asInteger()});
    }
    return counted;
}

QList<TempReservation> CountedReservations(TdnSocketConnection &connection, int matID)
{
    // The provider takes no parameters, so the whole list is fetched and narrowed down here.
    QList<TempReservation> counted = CountedReservations(connection);
    counted.removeIf([matID](const TempReservation &reservation) { return reservation.matid != matID; });
    return counted;
}

double GetMatRest(TdnSocketConnection &connection, int matID, const QDateTime &date)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.GetMatRest");
    const std::unique_ptr<TdnClientDataSet> rest =
        OpenProvider(connection, QStringLiteral("pWMat_Get_Mat_Rest"),
                     {{QStringLiteral("ondate"), date}, {QStringLiteral("matid"), matID}});
    return rest->isEmpty() ? 0 : rest->field(0)->asFloat();
}

QString stockRestProvider(int entID, int wid)
{
    // The partner wins over the warehouse: entID 7 with wid 3 asks by partner, entID 0 with wid 3
    // by warehouse, and entID 0 with wid -1 for a customer order.
    if (entID >= 1)
        return QStringLiteral("pWMat_GetRestByKA");
    return wid == -1 ? QStringLiteral("pWMat_GetRestForClientOrder") : QStringLiteral("pWMat_GetRestByWH");
}

void GetMatRestsByKAorWID(TdnSocketConnection &connection, int matID, int entID, int wid, const QDateTime &date,
                          TMemoryDataSet &memData, int sortMode)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.GetMatRestsByKAorWID");
    if (matID == 0) {
        memData.createDataSet();
        return;
    }
    const std::unique_ptr<TdnClientDataSet> batches(NewDS(connection));
    batches->setProviderName(stockRestProvider(entID, wid));
    TParams &params = batches->params();
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(matID);
    // This condition must stay the same as the one in stockRestProvider, since kaid goes only to
    // the partner provider.
    if (entID >= 1)
        params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(entID);
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(wid);
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(date);
    // The database's batch order: the latest first when goods are charged off from the newest.
    const int chargeType = Profile().ChargeType;
    // Other charge types send no macro at all.
    if (chargeType == 0 || chargeType == 1)
        batches->Macros().createParam(TFieldType::String, QStringLiteral("d"))
            .setValue(chargeType == 1 ? QStringLiteral("desc") : QString());
    batches->open();
    // Emptied only after the open succeeded: if the server raises an error, the caller's dataset
    // keeps its former rows.
    memData.createDataSet();
    for (batches->first(); !batches->eof(); batches->next())
        appendAvailableBatch(*batches, memData);
    if (memData.isEmpty())
        return;
    if (sortMode == bsmArrival || sortMode == bsmArrivalDesc)
        sortBatches(memData, sortMode);
    memData.first();
}

void GetMatSelsByKA(TdnSocketConnection &connection, int matID, int kaID, TMemoryDataSet &dataSet, int wbillID)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.GetMatSelsByKA");
    const std::unique_ptr<TdnClientDataSet> sales =
        OpenProvider(connection, QStringLiteral("pGetMatSelsByKA"),
                     {{QStringLiteral("matid"), matID}, {QStringLiteral("kaid"), kaID},
                      {QStringLiteral("wbillid"), wbillID}});
    dataSet.createDataSet();
    const int digits = Profile().MatPrecision;
    for (sales->first(); !sales->eof(); sales->next()) {
        // Unlike the batches, a sale is kept even when its amount rounds to 0.
        dataSet.append();
        for (const QString &name : saleFields)
            copyField(*sales, dataSet, name);
        for (const QString &name : saleFieldsWhenSet) {
            if (!sales->fieldByName(name)->isNull())
                copyField(*sales, dataSet, name);
        }
        dataSet.fieldByName(u"amount")->setAsFloat(RoundToDigits(digits, sales->fieldByName(u"amount")->asFloat()));
        dataSet.post();
    }
}

int GetMatIdByPosId(TdnSocketConnection &connection, int posID)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.GetMatIdByPosId");
    const std::unique_ptr<TdnClientDataSet> position =
        OpenProvider(connection, QStringLiteral("pWaybillDet_GetMatID"), {{QStringLiteral("posid"), posID}});
    return position->isEmpty() ? 0 : position->field(0)->asInteger();
}

MatNames MatName(TdnSocketConnection &connection, int matID)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.MatName");
    const std::unique_ptr<TdnClientDataSet> row =
        OpenProvider(connection, QStringLiteral("pMaterials_GetName"), {{QStringLiteral("MatId"), matID}});
    if (row->isEmpty())
        return {};
    // Read by position, so the provider must keep its column order: name, article, measure, group
    // id, serials flag.
    return MatNames{row->field(0)->asString(), row->field(1)->asString(), row->field(2)->asString(),
                    row->field(3)->asInteger(), row->field(4)->asInteger() == 1};
}

QString MatGrpName(TdnSocketConnection &connection, int grpID)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.MatGrpName");
    const std::unique_ptr<TdnClientDataSet> group =
        OpenProvider(connection, QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), grpID}});
    return group->isEmpty() ? QString() : group->fieldByName(u"name")->asString();
}

QString WHName(TdnSocketConnection &connection, int wid)
{
    TDEBUG_SCOPE(stockTrace, StockUnit, "StockRests.WHName");
    const std::unique_ptr<TdnClientDataSet> warehouse =
        OpenProvider(connection, QStringLiteral("pWHouse_Get"), {{QStringLiteral("wid"), wid}});
    return warehouse->isEmpty() ? QString() : warehouse->fieldByName(u"name")->asString();
}

QString genBarCodeFromStr(const QString &text)
{
    // Offsets 0 to 11 change; the thirteenth digit stays.
    constexpr int MixedDigits = 12;
    QString code = QStringLiteral("0123456789012");
    // Starting at 1 makes offset 0 come last, at the twelfth character. For "AB", offset 1 gives
    // 49 xor 66 = 115, hence 5; offset 2 lies past the text and gives 50 % 10 = 0. The result is
    // 0503456789012. An empty text leaves the starting code as it is.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const qsizetype k = i % MixedDigits;
        // Past the end of the text the digit is mixed with 0, which still changes it, because the
        // character code is used and not the digit's value.
        const uint mixWith = k < text.size() ? text.at(k).unicode() : 0;
        code[k] = QChar(u'0' + (code.at(k).unicode() ^ mixWith) % 10);
    }
    return code;
}
