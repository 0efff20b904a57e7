#pragma once

#include "documents/journal/BaseWBDoc.h"

#include <memory>

// The journal of incoming waybills: the supplier of each, its sum in its own
// currency, what is left to pay, its number sorted by the number's digits; the
// positions with their serial numbers and properties, a service spread into
// the goods prices shown without sums. A document is found by the serial
// number of one of its positions; deleting one made from supplier orders gives
// the orders their lines back; one stored position is corrected in the
// incoming position editor.
class TfmWaybill : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWaybill(QWidget *parent = nullptr);
    ~TfmWaybill() override;

    QAction *aPosProps;
    QAction *aAddPayDoc;

    void DoOpen(const QVariant &param) override;
    void DoDelete() override;
    void DoCheck(int param) override;
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    void SetCaptions() override;
    void UpdateActionList() override;
    // Service rows spread into the goods prices count nothing; a service's
    // norm multiplies its amount as in the editor; each row at its own rate.
    DocTotals GetSummAll() override;

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;

private:
    void adaptPositionColumns();
    void findSerial(const QString &text, quint8 locateType);
    void showNextFound();
    void deleteWithOrders(int wbillid);
    void aAddPayDocExecute();
    bool isSpreadService(int row) const;

    // The positions of the last serial number find, kept while its text stays.
    std::unique_ptr<TdnClientDataSet> cdsFind;
    QString m_lastSerialText;
};
