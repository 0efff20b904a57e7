#include "server/SrvErrorText.h"

#include "db/format/ProviderHeader.h"
#include "platform/fb/FbError.h"
#include "platform/rpc/RpcError.h"

QString exceptionText(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const fb::Error *>(&error))
        return db->message();
    if (const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error))
        return remote->message();
    if (const auto *format = dynamic_cast<const ProviderFormatError *>(&error))
        return format->message();
    return QString::fromStdString(error.what());
}
