#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"

#include <QStringList>
#include <QVariant>

// The provider calls of an application server as a client dataset sees them.
// A failed call throws; the connection that implements this decides the exception.
class IAppServer
{
public:
    virtual ~IAppServer() = default;

    // All rows when `count` is -1. Output parameter values come back in `params`.
    virtual DataPacket AS_GetRecords(const QString &providerName, int count, int &recsOut, int options,
                                     const QString &commandText, TParams &params, QVariant &ownerData) = 0;
    virtual void AS_Execute(const QString &providerName, const QString &commandText, TParams &params,
                            QVariant &ownerData) = 0;
    virtual TParams AS_GetParams(const QString &providerName, QVariant &ownerData) = 0;
    virtual QStringList AS_GetProviderNames() = 0;
};
