/*
 * Loads and stores XML data packets in one folder. A read that fails is turned into a
 * std::runtime_error that carries the full path, and the registry variant then reshapes the stored
 * rows to the caller's fields. Saving goes to disk first and to memory second: the tables behind
 * the change pointers are replaced only after every file has been written.
 */
#include "server/tables/SystemFiles.h"

#include "platform/data/DataError.h"
#include "platform/data/XmlPacket.h"
#include "server/SrvLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

QString SystemFiles::path(const QString &file) const
{
    return QDir(m_startup.sysDir).filePath(file);
}

DataPacket SystemFiles::read(const QString &file) const
{
    const QString filePath = path(file);
    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot open %1: %2").arg(filePath, source.errorString()).toStdString());
    try {
        return readXmlPacket(source.readAll());
    } catch (const EDatabaseError &e) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(filePath, e.message()).toStdString());
    }
}

DataPacket SystemFiles::readRegistry(const QString &file, const FieldDefs &fields) const
{
    // Only an absent file counts as empty; one that exists but cannot be opened or parsed still
    // throws from read.
    if (!QFile::exists(path(file)))
        return DataPacket{fields, {}};
    const DataPacket stored = read(file);
    DataPacket packet{fields, {}};
    for (const DataRow &storedRow : stored.rows) {
        DataRow row(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const qsizetype from = stored.fieldIndex(fields[i].name);
            // Stored fields that the caller does not name are dropped, and a field the file lacks
            // leaves its cell as constructed.
            if (from >= 0)
                row[i] = coerceValue(storedRow.value(from), fields[i].type);
        }
        packet.rows.append(row);
    }
    return packet;
}

void SystemFiles::write(const QString &file, const DataPacket &packet) const
{
    // QSaveFile replaces the target only in commit, so a failure before that leaves the previous
    // content in place.
    QSaveFile target(path(file));
    if (!target.open(QIODevice::WriteOnly) || target.write(writeXmlPacket(packet)) < 0 || !target.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path(file), target.errorString()).toStdString());
}

void SystemFiles::save(const QList<TableChange> &changes) const
{
    // Counts finished writes: if changes[2] throws, written is 2 and entries 0 and 1 are restored.
    qsizetype written = 0;
    try {
        for (; written < changes.size(); ++written)
            write(changes[written].file, changes[written].changed);
    } catch (const std::exception &) {
        // Files written so far go back to what memory still holds.
        for (qsizetype i = 0; i < written; ++i) {
            // Caught here so that the remaining files still get restored and the first exception
            // is the one rethrown.
            try {
                write(changes[i].file, *changes[i].table);
            } catch (const std::exception &e) {
                WriteSrvError(QStringLiteral("TxSrvDB: ") + QString::fromStdString(e.what()));
            }
        }
        throw;
    }
    for (const TableChange &change : changes)
        *change.table = change.changed;
}
