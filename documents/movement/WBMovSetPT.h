#pragma once

#include "kit/forms/BaseDlg.h"

#include <optional>

class QLabel;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnSocketConnection;
class TdnDBLookupCombo;

// Asks for the price type whose prices a movement is printed with. Confirm
// closes with mrOk and the chosen type in PriceType(); Cancel and Apply
// close without one, and then nothing is printed. Nothing is saved here.
class TfrmWBMovSetPT : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmWBMovSetPT(QWidget *parent = nullptr);

    TdnClientDataSet *cdsPriceTypes;
    TdnDBLookupCombo *lcbPriceTypes;
    QLabel *lPriceType;
    QToolButton *btnAddPT;
    // Opens the price types list to choose or add one (Ctrl+Ins).
    QAction *aAddPT;

    // Reads the price types and stands on the default one, when there is one.
    void OpenPriceTypes();
    // The price type chosen; nothing when none is.
    std::optional<int> PriceType() const;

    void setid(int) override {}
    void SetCaptions() override;

public slots:
    // The price types list answers a choice (its frame kind): it becomes the chosen type.
    void WMRefresh(int id, int refreshCode) override;

protected:
    bool FormCloseQuery(int &modalResult) override;

private:
    void aAddPTExecute();

    TDataSource *m_priceTypes;
};

// Runs the dialog on `connection` with the working date `onDate`: the price
// type the user confirmed, or nothing.
std::optional<int> ChooseMovementPriceType(TdnSocketConnection &connection, const QDateTime &onDate);
