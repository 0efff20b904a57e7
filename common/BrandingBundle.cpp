/*
 * Registers a resource bundle under one fixed root, then reads numbered texts and named pictures
 * from it through Qt resource paths.
 */
#include "common/BrandingBundle.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QResource>

namespace {

const QString BundleRoot = QStringLiteral("/branding");

QMutex loadMutex;
bool loaded = false;

QString resourcePath(const QString &name)
{
    return u':' + BundleRoot + u'/' + name;
}

} // namespace

bool BrandingBundle::load(const QString &folder)
{
    const QMutexLocker lock(&loadMutex);
    // A failed registration leaves the flag false, so a later call tries again; after a success
    // the folder is ignored.
    if (!loaded)
        loaded = QResource::registerResource(QDir(folder).filePath(FileName), BundleRoot);
    return loaded;
}

bool BrandingBundle::isLoaded()
{
    const QMutexLocker lock(&loadMutex);
    return loaded;
}

QString BrandingBundle::text(int id)
{
    // Ids outside 1 to 4 never reach the bundle; id 2 reads "text2.txt".
    if (id < ProductTitle || id > WebAddress)
        return {};
    QFile file(resourcePath(QStringLiteral("text%1.txt").arg(id)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QImage BrandingBundle::picture(const QString &name)
{
    return QImage(resourcePath(name + QStringLiteral(".png")));
}
