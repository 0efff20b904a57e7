#pragma once

#include "core/session/ProfileValues.h"
#include "kit/search/vtSearchEdit.h"

#include <QList>

class QLabel;

// Goods by name, article or barcode. With AllowZeroRest off only goods with
// free stock are found, one hit per warehouse that holds them (within the
// warehouse list when one is set). A barcode of weighed goods (led by the
// weight-barcode digit) is searched by its item code, and its weight is read.
class TvtMatSearchEdit : public TvtSearchEdit
{
    Q_OBJECT
public:
    static constexpr QChar WeightBarcodeDigit = u'2';
    static constexpr int ShortestSearch = 3;
    static constexpr int BarcodeField = 2;

    struct Values
    {
        int matid = 0;
        QString name;
        QString msrname;
        QString artikul;
        QString barcode;
        QString country;
        QString producer;
        QString grpname;
        int wid = 0;  // the warehouse of the hit's stock; 0 when stock is not looked at
        bool serials = false;
        double nds = 0;
    };

    explicit TvtMatSearchEdit(QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    double Weight() const { return m_weight; }
    TdnClientDataSet &Taxes() { return m_taxes; }
    bool AllowZeroRest() const { return m_allowZeroRest; }
    void setAllowZeroRest(bool allow) { m_allowZeroRest = allow; }
    bool LoadNDS() const { return m_loadNds; }
    void setLoadNDS(bool load) { m_loadNds = load; }
    bool LoadTaxes() const { return m_loadTaxes; }
    void setLoadTaxes(bool load) { m_loadTaxes = load; }
    const QList<int> &WIDs() const { return m_wids; }
    // The warehouses searched and loaded from; the current goods are loaded again.
    void SetWIDs(const QList<int> &wids);

    int GetID() const override { return m_values.matid; }
    void SetID(int id) override;
    void DoSearch(bool forward) override;
    void RepeatSearch() override;
    void SetSearchIndex(int index) override;
    void SetRemoteServer(TdnSocketConnection *connection) override;
    void SetCaptions() override;

    // The item code and the weight that a weight barcode carries by the
    // positions of the program's settings; nothing for another text.
    struct WeightBarcode
    {
        QString itemCode;
        double weight = 0;
    };
    static WeightBarcode readWeightBarcode(const QString &text, const ProfileValues &settings);

signals:
    void OnWeightChanged();

protected:
    QString searchProvider() const override;
    TvtSearchType matchRule() const override { return SearchType(); }
    void setSearchParams(TParams &params) const override;
    void takeHit(const TDataSet &row) override;
    void clearChoice() override;
    void RealignControls() override;

private:
    enum class Outcome { NoServer, Cleared, TooShort, Hit, Miss };

    Outcome searchGoods(bool forward);
    bool isWeightBarcodeSearch() const;
    Outcome searchWeightBarcode(bool forward);
    bool firstBarcodeOfLength(int length);
    void loadGoods(int id);
    bool moveToBarcodeOfLength(bool forward, int length);
    void readValues(const TDataSet &row);
    void readTaxesAndVat();
    void clearGoods();
    void showCurrentField();
    void showScanner(bool shown);
    void setTooShortLook(bool tooShort);

    Values m_values;
    double m_weight = 0;
    TdnClientDataSet m_taxes;
    bool m_allowZeroRest = true;
    bool m_loadNds = false;
    bool m_loadTaxes = false;
    QList<int> m_wids;
    QLabel *m_scanner;
};
