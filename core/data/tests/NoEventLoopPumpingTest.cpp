// The program never pumps the event loop from inside a handler: what runs in
// a pumped loop runs nested in the handler, inside whatever it has open (a
// client transaction, a half-changed dataset). Windows paint during the waits
// of the server's calls instead, and long work is split across loop turns.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString sourceRoot()
{
    return qEnvironmentVariable("VT_SOURCE_DIR");
}

// Tests, benchmarks and the gallery of controls may pump; so may build trees.
bool isLeftOut(const QFileInfo &folder)
{
    const QString path = QDir(sourceRoot()).relativeFilePath(folder.filePath());
    return folder.fileName() == QLatin1String("tests") || path == QLatin1String("bench")
           || path == QLatin1String("kit/gallery") || folder.fileName().startsWith(u'.')
           || QFileInfo::exists(folder.filePath() + QStringLiteral("/CMakeCache.txt"));
}

void collectSources(const QString &folder, QStringList &sources)
{
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir()) {
            if (!isLeftOut(entry))
                collectSources(entry.filePath(), sources);
        } else if (entry.suffix() == QLatin1String("cpp") || entry.suffix() == QLatin1String("h")) {
            sources.append(entry.filePath());
        }
    }
}

TEST(ProgramSources, NeverPumpTheEventLoop)
{
    ASSERT_FALSE(sourceRoot().isEmpty()) << "VT_SOURCE_DIR is not set: run the tests through ctest";
    QStringList sources;
    collectSources(sourceRoot(), sources);
    ASSERT_GT(sources.size(), 100) << "the program's sources are found";
    const QRegularExpression pumping(QStringLiteral(R"(\bprocessEvents\s*\()"));
    QStringList pumps;
    for (const QString &path : sources) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (pumping.match(lines[line]).hasMatch())
                pumps.append(QStringLiteral("%1:%2").arg(path).arg(line + 1));
        }
    }
    EXPECT_TRUE(pumps.isEmpty()) << pumps.join(u'\n').toStdString();
}

} // namespace
