#include "server/SrvStartup.h"

#include "server/SrvLog.h"
#include "server/SrvRuntime.h"
#include "server/tables/TxSrvDB.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

void createFirstDatabase(TxSrvDB &srvDB, const ServerRuntime &runtime)
{
    DatabaseRegistry &registry = srvDB.registry();
    TxMutexLocker lock(registry.mtxDB);
    if (!registry.databases().rows.isEmpty())
        return;
    const QDir serverDir(runtime.serverDir);
    serverDir.mkpath(QStringLiteral("userdb"));
    const QString path = serverDir.filePath(QStringLiteral("userdb/workdb1.gdb"));
    if (!QFile::exists(path)) {
        const QString templatePath = serverDir.filePath(QStringLiteral("emptydb.gdb"));
        if (!QFile::copy(templatePath, path))
            throw std::runtime_error(QStringLiteral("cannot create the first database %1 from %2")
                                         .arg(path, templatePath).toStdString());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const int dbid = registry.registerDatabase(QStringLiteral("Main database"), path, true);
    WriteSrvLog(QStringLiteral("* First database created: %1 (id %2)").arg(path).arg(dbid), 0);
}
