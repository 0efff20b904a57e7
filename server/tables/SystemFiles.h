#pragma once

#include "platform/data/DataPacket.h"

#include <QList>
#include <QString>

// The names of the server's system files and the folder that holds them.
struct TxSrvDBStartup
{
    QString sysDir;
    QString provGroupsFile = QStringLiteral("provgroups.xml");
    QString provTextFile = QStringLiteral("provtext.xml");
    QString databasesFile = QStringLiteral("databases.xml");
    QString dbParamsFile = QStringLiteral("dbparams.xml");
};

// The server's system files: data packets in XML, in one folder.
class SystemFiles
{
public:
    // A table with its changed content, to be written to its file.
    struct TableChange
    {
        DataPacket *table;
        QString file;
        DataPacket changed;
    };

    explicit SystemFiles(TxSrvDBStartup startup) : m_startup(std::move(startup)) {}

    const TxSrvDBStartup &names() const { return m_startup; }
    // Throws std::runtime_error naming the file that cannot be read.
    DataPacket read(const QString &file) const;
    // A registry file with the server's own structure: one that does not
    // exist yet starts empty (first start of a server), and values of a stored
    // one are taken over by field name.
    DataPacket readRegistry(const QString &file, const FieldDefs &fields) const;
    // Writes the changed tables to their files, then takes the changes over;
    // when a file cannot be written, those already written get their old
    // content back and the exception passes on.
    void save(const QList<TableChange> &changes) const;

private:
    QString path(const QString &file) const;
    void write(const QString &file, const DataPacket &packet) const;

    TxSrvDBStartup m_startup;
};
