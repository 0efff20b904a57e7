#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TMemoryDataSet;

// The pick list of a document's stock picker (`mdMats`): the goods collected
// with warehouse, amount, price type and price, handed whole to the document
// when the picker is confirmed. Rows are told apart by posid, their running
// number, which is never given twice, so that the row the user chose is the
// one removed even when the same goods item is on the list twice.
class PickList
{
public:
    struct Row
    {
        int matid = 0;
        QString name;
        double amount = 0;
        double price = 0;
        QString artikul;
        QString msrname;
        QString producer;
        QString barcode;
        int ptypeid = 0;
        double discount = 0;
        int wid = 0;
        double fullprice = 0;
        double nds = 0;
    };

    // priceTypes (ptypeid, name) and warehouses (WID, NAME) name the rows'
    // price types and warehouses; either may be left out.
    PickList(TMemoryDataSet &mdMats, const TDataSet *priceTypes, const TDataSet *warehouses);

    // Gives the list its fields and opens it empty.
    void create();
    // Appends a row, which becomes current; answers its posid.
    int append(const Row &row);
    // Removes the rows of these posids.
    void remove(const QList<int> &posids);
    // The price type of row `posid` and its price.
    void setPrice(int posid, int ptypeid, double price);
    // The warehouse row `posid` takes its goods from.
    void setWarehouse(int posid, int wid);

    // Only these fields take what the user types into the list's grid; the
    // list's own writes reach every field.
    void setTypedFields(const QStringList &names);

    TMemoryDataSet &dataSet() { return m_mdMats; }

private:
    // While it lives, every field of the list can be written.
    class Unlocked
    {
    public:
        explicit Unlocked(PickList &list);
        ~Unlocked();
        Unlocked(const Unlocked &) = delete;
        Unlocked &operator=(const Unlocked &) = delete;

    private:
        PickList &m_list;
    };

    void lockUntypedFields(bool locked);
    void nameCurrentRow();
    void defineFields();
    int nextPosID() const;
    void calculateFields(TDataSet &row) const;

    TMemoryDataSet &m_mdMats;
    const TDataSet *m_priceTypes;
    const TDataSet *m_warehouses;
    QStringList m_typedFields;  // empty: every field takes what is typed
};

// The sum of a pick row: amount at the full price with VAT included at `nds`
// per cent (net sum plus VAT), rounded to cents.
double PickRowSum(double amount, double fullprice, double nds);
