#pragma once

#include "db/format/ProviderHeader.h"
#include "platform/data/DataPacket.h"
#include "server/tables/ProviderTexts.h"
#include "server/session/TxIBQuery.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One provider of a session: its header and its SQL text with macros.
struct TProvInfo
{
    QString name;
    ProviderHeader header;
    TxIBQuery query;
};

// Provider `name` from the session's copies of the provider tree and text.
// Throws std::runtime_error for an unknown name or a bad header.
TProvInfo buildProvider(const QString &name, const DataPacket &provTree, const ProviderTexts &provText);

// The providers a session has prepared and not yet run; at most one per name.
class TProvCache
{
public:
    TProvInfo *get_provider(const QString &name) const;
    // Builds the provider as buildProvider does.
    TProvInfo *add_provider(const QString &name, const DataPacket &provTree, const ProviderTexts &provText);
    bool drop_provider(const TProvInfo *info);
    qsizetype count() const { return qsizetype(m_items.size()); }

private:
    std::vector<std::unique_ptr<TProvInfo>> m_items;
};

// The SQL text of provider `name`: its lines ordered by lineid (equal ids keep
// their file order), each followed by CR LF. Empty optional for an unknown name.
std::optional<QString> providerText(const QString &name, const DataPacket &provTree, const ProviderTexts &provText);
