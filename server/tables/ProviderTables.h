#pragma once

#include "platform/data/DataPacket.h"
#include "server/tables/ProviderTexts.h"
#include "server/tables/SystemFiles.h"

#include <QReadWriteLock>
#include <QString>

// The provider tree and the provider texts of the system files. Sessions take
// copies for their first data call; the provider administration changes them,
// writing their files at once.
class ProviderTables
{
public:
    // What a change of the provider tree answers.
    enum class Change { Done, NameTaken, NoSuchProvider, IdTaken };

    // Loads both files; throws std::runtime_error naming the file that failed.
    explicit ProviderTables(const SystemFiles &files);

    DataPacket provTree() const;
    ProviderTexts providerTexts() const;

    // Changes throw std::runtime_error when a file cannot be written; nothing
    // changes then.
    int GetMaxProvID() const;
    Change AddProvider(int id, const QString &name, int pid, int isGroup, bool isNew);
    // False when there was nothing of the provider to drop.
    bool DropProvider(int id);
    void ModifyProvText(int id, const QString &text);
    QString GetProvText(int id) const;

private:
    const SystemFiles &m_files;
    mutable QReadWriteLock m_lock;
    DataPacket m_provTree;
    DataPacket m_provText;
    ProviderTexts m_texts;
};
