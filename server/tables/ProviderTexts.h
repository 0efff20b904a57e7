#pragma once

#include "platform/data/DataPacket.h"

#include <QHash>
#include <QString>

// The provider texts of a text table, each put together once: a provider's
// lines ordered by lineid (equal ids keep their file order), each followed by
// CR LF. Copies share the texts.
class ProviderTexts
{
public:
    ProviderTexts() = default;
    explicit ProviderTexts(const DataPacket &provText);

    // Empty for a provider without lines.
    QString textOf(int id) const { return m_texts.value(id); }

private:
    QHash<int, QString> m_texts;
};
