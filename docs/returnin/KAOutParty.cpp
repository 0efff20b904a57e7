/*
 * Sets up the shipments dialog with its own memory data set and keeps the partner's id, while
 * captions, dates, closing and events go on to TBaseDlg.
 */
#include "docs/returnin/KAOutParty.h"

#include "platform/data/TMemoryDataSet.h"

TfrmKAOutParty::TfrmKAOutParty(QWidget *parent) : TBaseDlg(parent), mdPartys(std::make_unique<TMemoryDataSet>())
{
    setObjectName(QStringLiteral("frmKAOutParty"));
}

// Defined here because the header only declares TMemoryDataSet, and the unique_ptr needs the
// complete type to delete it.
TfrmKAOutParty::~TfrmKAOutParty() = default;

void TfrmKAOutParty::setid(int kaid)
{
    m_partnerID = kaid;
}

void TfrmKAOutParty::SetParentName(const QString &name)
{
    TBaseDlg::SetParentName(name);
}

void TfrmKAOutParty::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
}

void TfrmKAOutParty::SetCaptions()
{
    TBaseDlg::SetCaptions();
}

void TfrmKAOutParty::WMRefresh(int, int) {}

std::optional<TPos> TfrmKAOutParty::currentShipment() const
{
    return std::nullopt;
}

bool TfrmKAOutParty::FormCloseQuery(int &)
{
    return true;
}

void TfrmKAOutParty::done(int modalResult)
{
    TBaseDlg::done(modalResult);
}

bool TfrmKAOutParty::eventFilter(QObject *watched, QEvent *event)
{
    return TBaseDlg::eventFilter(watched, event);
}
