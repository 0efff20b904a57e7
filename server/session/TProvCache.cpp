/*
 * Finds a provider's text in two steps, name to id in the tree and id to text, parses it into a
 * TProvInfo and keeps that for the session until it is dropped.
 */
#include "server/session/TProvCache.h"

#include <algorithm>
#include <stdexcept>

std::optional<QString> providerText(const QString &name, const DataPacket &provTree, const ProviderTexts &provText)
{
    const qsizetype nameCol = provTree.fieldIndex(u"name");
    const qsizetype idCol = provTree.fieldIndex(u"id");
    // The match is case-sensitive, and of several rows with one name the first counts.
    const auto row = std::find_if(provTree.rows.begin(), provTree.rows.end(),
                                  [&](const DataRow &r) { return r.value(nameCol).toString() == name; });
    if (row == provTree.rows.end())
        return std::nullopt;
    return provText.textOf(row->value(idCol).toInt());
}

TProvInfo *TProvCache::get_provider(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name == name)
            return item.get();
    }
    return nullptr;
}

TProvInfo buildProvider(const QString &name, const DataPacket &provTree, const ProviderTexts &provText)
{
    const std::optional<QString> text = providerText(name, provTree, provText);
    if (!text)
        throw std::runtime_error(QStringLiteral("Provider %1 not found").arg(name).toStdString());
    TProvInfo info;
    info.name = name;
    try {
        info.header = parseProviderHeader(*text);
    } catch (const ProviderFormatError &e) {
        throw std::runtime_error(QStringLiteral("Provider %1: %2").arg(name, e.message()).toStdString());
    }
    info.query.setSQLText(*text);
    return info;
}

TProvInfo *TProvCache::add_provider(const QString &name, const DataPacket &provTree, const ProviderTexts &provText)
{
    // buildProvider runs first, so the cache is unchanged when it throws. Duplicates are not
    // looked for here: to keep one item per name, get_provider must have returned null before. The
    // pointer stays valid while the vector grows, since each item has its own allocation.
    m_items.push_back(std::make_unique<TProvInfo>(buildProvider(name, provTree, provText)));
    return m_items.back().get();
}

bool TProvCache::drop_provider(const TProvInfo *info)
{
    if (!info)
        return true;
    // The pointer is compared by address and not dereferenced; false means this cache does not
    // hold it. After a successful drop it dangles.
    const auto it = std::find_if(m_items.begin(), m_items.end(), [info](const auto &item) { return item.get() == info; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}
