#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "platform/data/TMemoryDataSet.h"

#include <QWidget>
#include <optional>

// Goods a user chose in the stock view's pick list.
struct PickedStock
{
    int matid = 0;
    QString name;
    double amount = 0;
    int wid = 0;
    double price = 0;
};

// What the document asked of the stock view it opened as a picker.
struct StockPickRequest
{
    int mode = 0;
    int param = 0;
    std::optional<DocContextRecord> context;
    std::optional<int> lockedSupplier;
};

// The stock view in a pick window, as the shell opens it for a document: it
// keeps what it was asked and, confirmed, hands the caller the pick list of
// `picked` (WMStockPickList) as the stock view does.
class StockPickingWindow : public IPickWindow, public IStockPickFrame
{
public:
    StockPickingWindow(const QList<PickedStock> &picked, std::optional<StockPickRequest> &asked)
        : m_picked(picked), m_asked(asked)
    {
        m_asked = StockPickRequest{};
    }
    void setCaller(IPickCaller *caller) override { m_caller = caller; }
    void SetOnDate(const QDateTime &) override {}
    void SetParam(int param) override { m_asked->param = param; }
    void SetViewType(int) override {}
    void SetID(int) override {}
    IStockPickFrame *stockFrame() override { return this; }
    void setAddMatMode(int mode) override { m_asked->mode = mode; }
    void setDocContext(const DocContextRecord &context) override { m_asked->context = context; }
    void lockSupplierFilter(int supplierId) override { m_asked->lockedSupplier = supplierId; }
    void DoShow() override {}
    int showModal() override
    {
        TMemoryDataSet rows;
        for (const char *field : {"matid", "wid", "ptypeid"})
            rows.addField(QString::fromLatin1(field), TFieldType::Integer);
        for (const char *field : {"amount", "price", "fullprice", "discount"})
            rows.addField(QString::fromLatin1(field), TFieldType::Float);
        for (const char *field : {"name", "msrname", "artikul", "whname", "producer", "barcode"})
            rows.addField(QString::fromLatin1(field), TFieldType::String, 255);
        rows.createDataSet();
        for (const PickedStock &goods : m_picked) {
            rows.append();
            rows.fieldByName(u"matid")->setAsInteger(goods.matid);
            rows.fieldByName(u"name")->setAsString(goods.name);
            rows.fieldByName(u"amount")->setAsFloat(goods.amount);
            rows.fieldByName(u"wid")->setAsInteger(goods.wid);
            rows.fieldByName(u"price")->setAsFloat(goods.price);
            rows.fieldByName(u"fullprice")->setAsFloat(goods.price);
            rows.post();
        }
        if (m_caller)
            m_caller->WMStockPickList(&rows, fkStock);
        return 1;
    }

private:
    QList<PickedStock> m_picked;
    std::optional<StockPickRequest> &m_asked;
    IPickCaller *m_caller = nullptr;
};

// A shell whose stock view picks `picked`; `asked` keeps what the last one was asked.
class StockPickingShell : public ScriptedShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &) override
    {
        return frameKind == fkStock ? std::make_unique<StockPickingWindow>(picked, asked) : nullptr;
    }

    QList<PickedStock> picked;
    std::optional<StockPickRequest> asked;
};
