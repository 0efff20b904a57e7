/*
 * Creates files that only their owner can read and write, through POSIX calls that set the
 * permissions as the file is made.
 */
#include "server/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

bool CreatePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC the content of an existing file stays.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return false;
    // The mode given to open applies only to a new file; this call narrows an existing one.
    const bool ownerOnly = ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0;
    ::close(descriptor);
    return ownerOnly;
}

bool WriteNewPrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the test for an existing file and the creation one step, and does not follow a
    // link.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        if (errno == EEXIST)
            return false;
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(path).toStdString());
    }
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    return true;
}

bool ReplaceWithPrivateFile(const QString &path)
{
    const QFileInfo existing(path);
    // The link is tested by itself because exists() follows it: a link to a missing target would
    // seem absent.
    if (existing.isSymLink() || (existing.exists() && !existing.isFile()))
        return false;
    if (existing.exists() && !QFile::remove(path))
        return false;
    return WriteNewPrivateFile(path, QByteArray());
}
