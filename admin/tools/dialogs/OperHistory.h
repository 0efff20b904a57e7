#pragma once

#include "kit/forms/BaseDlg.h"

#include <memory>

class TdnClientDataSet;
class TdnDBGrid;

// Every operation-log row of one record (the table TabID, the record SetID
// names), oldest first, with the data before and after decoded side by side.
class TfrmOperHistory : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmOperHistory(QWidget *parent = nullptr);
    ~TfrmOperHistory() override;

    int TabID = 0;
    TdnDBGrid *grdMain;
    std::unique_ptr<TdnClientDataSet> cdsMain;

    // Stores the record and reads its history again.
    void SetID(int id);
    void setid(int id) override { SetID(id); }
    void SetCaptions() override;

    // The decoded data of a data list, its lines joined by CR LF.
    QString DecodedText(const QString &dataList) const;

protected:
    bool FormCloseQuery(int &modalResult) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString section() const;
    QString userNameOf(const QString &sysName) const;
    void fitDataColumns();

    std::unique_ptr<TdnClientDataSet> m_users;
};
