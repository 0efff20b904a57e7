// Every provider name that the programs' code calls must have a provider file,
// so that no part of the system can call a provider that does not exist.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Answered by the server itself, not from provider files.
const QSet<QString> builtInProviders{
    QStringLiteral("pSysProviders_Get"), QStringLiteral("pSysDB_List"),     QStringLiteral("pSysDBParams_List"),
    QStringLiteral("pSysUsers_List"),    QStringLiteral("pSysActiveUsers_List"), QStringLiteral("pSysRsv_List"),
    QStringLiteral("pDeleteData"),
};

// The folders of the programs' own code; tests and the test providers are not in them.
const QStringList codeFolders{
    QStringLiteral("core"),     QStringLiteral("kit"),     QStringLiteral("shell"),    QStringLiteral("refbooks"),
    QStringLiteral("catalog"),  QStringLiteral("partners"), QStringLiteral("docs"),    QStringLiteral("sales"),
    QStringLiteral("finance"),  QStringLiteral("reports"), QStringLiteral("exchange"), QStringLiteral("service"),
    QStringLiteral("editor"),   QStringLiteral("apps"),     QStringLiteral("admin"),
};

QString sourceDir()
{
    return qEnvironmentVariable("VT_SOURCE_DIR");
}

QSet<QString> providerFiles()
{
    QSet<QString> names;
    QDirIterator files(QDir(sourceDir()).filePath(QStringLiteral("db/providers")), {QStringLiteral("*.sql")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        names.insert(QFileInfo(files.next()).completeBaseName());
    return names;
}

bool isTestFile(const QString &path)
{
    return path.contains(QStringLiteral("/tests/"));
}

// Quoted names of the form p<Entity>[_<Operation>] as the code writes them.
QMap<QString, QString> providerNamesCalled()
{
    static const QRegularExpression quotedName(QStringLiteral("\"(p[A-Z][A-Za-z0-9]*(?:_[A-Za-z0-9]+)*)\""));
    QMap<QString, QString> names;
    for (const QString &folder : codeFolders) {
        QDirIterator files(QDir(sourceDir()).filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (isTestFile(path))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : quotedName.globalMatch(text))
                names.insert(match.captured(1), QDir(sourceDir()).relativeFilePath(path));
        }
    }
    return names;
}

TEST(ProviderNames, EveryProviderTheCodeCallsHasAFile)
{
    ASSERT_FALSE(sourceDir().isEmpty()) << "VT_SOURCE_DIR is not set: run the tests through ctest";
    const QSet<QString> files = providerFiles();
    ASSERT_FALSE(files.isEmpty());
    QStringList missing;
    const QMap<QString, QString> called = providerNamesCalled();
    for (auto it = called.begin(); it != called.end(); ++it) {
        if (!files.contains(it.key()) && !builtInProviders.contains(it.key()))
            missing.append(QStringLiteral("%1 (called in %2)").arg(it.key(), it.value()));
    }
    EXPECT_TRUE(missing.isEmpty()) << "providers without a file in db/providers:\n"
                                   << missing.join(u'\n').toStdString();
}

} // namespace
