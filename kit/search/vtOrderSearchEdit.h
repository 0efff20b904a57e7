/*
 * Keeps the kind and the partner by which an order search is narrowed; the next query or order
 * list reads them.
 */
#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtOrder.h"
#include "kit/search/ObjectSearchEdit.h"

enum TvtOrderType { otIn, otOut };

// Orders not yet executed by number: to suppliers (otIn) or from customers
// (otOut), of one partner once a partner is set.
class TvtOrderSearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int SupplierOrdersFrameKind = fkSupplierOrders;
    static constexpr int CustomerOrdersFrameKind = fkCustomerOrders;
    // Sent as wtype; the sign alone tells the kinds apart, 16 for otIn and -16 for otOut.
    static constexpr int SupplierOrder = 16;
    static constexpr int CustomerOrder = -16;

    explicit TvtOrderSearchEdit(QWidget *parent = nullptr);

    TvtOrder &Order() const { return *m_order; }
    TvtOrderType DocType() const { return m_docType; }
    void setDocType(TvtOrderType type);
    int FilterKAID() const { return m_filterKaid; }
    // Rows already fetched stay as they are until a new query sends this value.
    void SetFilterKAID(int kaid) { m_filterKaid = kaid; }

    void SetID(int id) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pOrders_Search"); }
    void setSearchParams(TParams &params) const override;

private:
    // Belongs to this widget as a Qt child and is deleted with it.
    TvtOrder *m_order;
    TvtOrderType m_docType = otIn;
    int m_filterKaid = 0;
};
