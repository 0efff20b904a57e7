/*
 * Holds the server's folders behind a mutex and answers questions about database paths: remote or
 * local, inside a folder, one key per file, the next free name. The path checks look at the file
 * system as it is at the moment of the call, so an answer can change when files or links do.
 */
#include "server/ServerFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <optional>

namespace {

const QString WorkDbPrefix = QStringLiteral("workdb");

QMutex foldersMutex;
ServerFolders folders;

// The canonical form of a path whose last part need not exist yet; empty when
// it cannot be resolved.
QString resolvedPath(const QString &path)
{
    // An existing path is resolved whole. For a new file only the folder can be, and the bare name
    // is added to it; a folder that does not exist gives an empty result.
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A link to nothing may later be pointed anywhere.
    if (info.isSymLink())
        return QString();
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? QString() : parent + u'/' + info.fileName();
}

// The number of a "workdb<N>.gdb" or ".fdb" file name; nothing for other names.
std::optional<int> workDbNumber(const QString &fileName)
{
    // The 4 is the length of ".gdb": "workdb12.gdb" has 12 characters, less 6 for the prefix and 4
    // for the ending leaves 2 digits. The prefix is not checked here, as the names come from a
    // "workdb*" filter.
    const qsizetype numberLength = fileName.size() - WorkDbPrefix.size() - 4;
    if (numberLength < 1 || !QStringLiteral("FGfg").contains(fileName.at(fileName.size() - 3)))
        return std::nullopt;
    bool ok = false;
    const int number = fileName.mid(WorkDbPrefix.size(), numberLength).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

ServerFolders ServerFolders::of(const QString &serverDir, const QString &backupDir)
{
    const QDir dir(serverDir);
    ServerFolders result;
    result.server = dir.absolutePath();
    result.userDb = dir.absoluteFilePath(QStringLiteral("userdb"));
    result.backup = backupDir.isEmpty() ? dir.absoluteFilePath(QStringLiteral("backup")) : QDir(backupDir).absolutePath();
    return result;
}

QString ServerFolders::templateDatabase() const
{
    return QDir(server).filePath(QStringLiteral("emptydb.gdb"));
}

void setServerFolders(const ServerFolders &newFolders)
{
    QMutexLocker lock(&foldersMutex);
    folders = newFolders;
}

ServerFolders serverFolders()
{
    // The caller gets a copy made under the lock, so a later setServerFolders does not change it.
    QMutexLocker lock(&foldersMutex);
    return folders;
}

bool isRemoteDatabase(const QString &path)
{
    // "srv/3050:/data/a.gdb" matches; "/data/a.gdb" does not, because the host part may not begin
    // with a slash.
    static const QRegularExpression hostAndPath(
        QRegularExpression::anchoredPattern(QStringLiteral("[^/\\s:]+(/[^/\\s:]+)?:\\S.*")));
    return hostAndPath.match(path.trimmed()).hasMatch();
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || QDir::isRelativePath(path) || path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString resolved = resolvedPath(path);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    // The added slash keeps a sibling out: "/srv/db2/a.gdb" begins with "/srv/db" but does not lie
    // in it.
    return resolved == root || resolved.startsWith(root + u'/');
}

bool isBareDatabaseName(const QString &name)
{
    static const QRegularExpression bareName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+\\.[gGfF][dD][bB]")));
    return bareName.match(name).hasMatch();
}

QString databaseKey(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (isRemoteDatabase(trimmed))
        return trimmed;
    const QFileInfo info(trimmed);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

QString proposedDatabaseFile(const QString &folder)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({WorkDbPrefix + QStringLiteral("*.?db")}, QDir::Files);
    // Starts at 1 when some file matched, so a plain "workdb.gdb" counts as number 1 and the
    // proposal is "workdb2.gdb". An empty folder gives "workdb1.gdb"; numbers 3 and 7 give 8, and
    // gaps are not filled.
    int greatest = found.isEmpty() ? 0 : 1;
    for (const QString &name : found)
        greatest = std::max(greatest, workDbNumber(name).value_or(greatest));
    return dir.filePath(WorkDbPrefix + QString::number(greatest + 1) + QStringLiteral(".gdb"));
}
