#pragma once

#include <QObject>

class TfrmEditPosition;
class TfrmEditWaybill;

// What an incoming waybill does with its positions: adding goods and
// services one by one or from the pick lists and editing them in their
// position editors, and what follows each written position. The dialog's
// commands run it; it reads and changes the dialog's document.
class WaybillInPositionCommands : public QObject
{
    Q_OBJECT
public:
    explicit WaybillInPositionCommands(TfrmEditWaybill &waybill);

    void aCInsExecute();
    void aAddMatExecute();
    void aAddSvcExecute();
    void aAddMatListExecute();
    void aAddSvcListExecute();
    void aCUpdExecute();
    // A position editor wrote a position: its sums, the services spread
    // over the goods, the totals.
    void positionWritten();

private:
    void prepareGoodsEditor(TfrmEditPosition &editor);
    // The pick lists' parameters from the header.
    void takePickParams();

    TfrmEditWaybill &m_waybill;
};
