#pragma once

#include "documents/model/DocPosTable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

class TfrmEditPositionAcc;
class TfrmEditWaybillOut;
class WaybillOutSources;
struct DCTotalMessage;
struct PickTarget;

// What an outgoing waybill does with its positions: adding goods and
// services one by one or from the pick lists, editing, deleting, the
// discount, the serial numbers, the reservations of the selected or of all
// positions, the cards of goods and services, and the discount cards the
// positions were sold on. The dialog's commands run it; it reads and changes
// the dialog's document.
class WaybillOutPositionCommands : public QObject
{
    Q_OBJECT
public:
    explicit WaybillOutPositionCommands(TfrmEditWaybillOut &waybill);

    void aCInsExecute();
    void aAddMatExecute();
    void aAddSvcExecute();
    void aAddMatListExecute();
    void aCUpdExecute();
    // Deletes the selected positions with their batches, when the user agrees.
    void aCDelExecute();
    void aSetDiscountExecute();
    void aShowSNExecute();
    void aBallanceExecute();
    void aOrdersInfoExecute();
    void aMatInfoExecute();
    void aSvcInfoExecute();
    // Reserves (or frees) the positions `posIds`; the dialog shows what changed.
    void reserveAction(const QList<int> &posIds, bool reserving);
    // Every goods position of a copy takes its batches afresh, as much as the
    // stock still has.
    void reserveCopiedPositions();

    // The picked rows become positions in the document currency, each goods
    // position reserved on its batches without a question.
    void fillPicked(const std::function<void(WaybillOutSources &, const PickTarget &)> &fill);
    // A position editor wrote a position.
    void positionWritten();

    // Position `posId` adds `total` to card `cardId`, whose figures are read once.
    void takeCardUse(int cardId, int posId, double total);
    void WMDCRefresh(const DCTotalMessage &message);

    QList<DocPos> allPositions() const;
    QList<int> allPosIds() const;
    // The positions that have batch rows.
    QSet<int> batchSources() const;
    // Whether the document's own enterprise pays VAT, and the VAT rate of a
    // new position.
    bool entPaysVAT() const;
    double defaultVATRate() const;
    // Whether some position has a warranty period.
    bool WarrantyExist() const;
    // Every position takes the document currency.
    void ChangeMatsCur();

private:
    void prepareGoodsEditor(TfrmEditPositionAcc &editor, bool adding);
    void deletePosition(int posId);
    void GetNewDC(int cardId);

    TfrmEditWaybillOut &m_waybill;
};
