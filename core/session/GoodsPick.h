#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct DocContextRecord;

// What the goods list hands back from a pick window: the goods chosen, or the
// pick list a document fills (ShowModalGoods in ModalOpeners.h).

// The goods chosen in a pick window opened without a document: the current
// row of the list.
struct GoodsPickRecord
{
    static constexpr int MaxTextLength = 255;

    int ID = 0;
    QString Name;
    QString Artikul;
    QString MsrName;  // the measure's short name
    int WID = 0;      // the goods' default warehouse
};

// One line of the pick list a document takes over: `amount` of goods `matid`
// at `price` in the document's currency. posid numbers the line.
struct GoodsPickLine
{
    int matid = 0;
    QString name;
    double amount = 0;
    double price = 0;
    QString artikul;
    int mid = 0;
    QString msrname;
    QString producer;
    QString barcode;
    int posid = 0;

    bool operator==(const GoodsPickLine &) const = default;
};

// The pick list a document takes over when its pick window is confirmed, in
// line order. posType is the kind of the positions: 0 goods, 1 services.
struct GoodsPickList
{
    int posType = 0;
    QList<GoodsPickLine> lines;
};

// The goods or services list inside a pick window opened for a document: it
// keeps the document's context for the prices of the lines it adds.
class IGoodsPickFrame
{
public:
    virtual ~IGoodsPickFrame() = default;
    virtual void setDocContext(const DocContextRecord &context) = 0;
};

Q_DECLARE_METATYPE(GoodsPickRecord)
Q_DECLARE_METATYPE(GoodsPickList)
