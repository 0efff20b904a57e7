// Turns the provider files of one or more folders (<root>/<group>/<provider>.sql)
// into the server's provider tree and text files. A provider whose header is
// missing or wrong, whose macros are not all declared, or that looks up columns
// in a provider that is not a lookup, stops the build.

#include "db/format/ProviderHeader.h"
#include "db/format/ProviderMacros.h"
#include "platform/data/XmlPacket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <iostream>

namespace {

// One provider as read from disk. The group is the folder name, the name is the file name without
// its last suffix, and the header is parsed from the same lines that end up in the text file.
struct ProviderFile
{
    QString group;
    QString name;
    QStringList lines;
    ProviderHeader header;
};

// Ends the process at once, so callers need no return after it. Checks run before any output is
// written, so a provider that fails them leaves the files of an earlier build as they were.
[[noreturn]] void fail(const QString &message)
{
    std::cerr << "provbuild: " << message.toStdString() << std::endl;
    std::exit(1);
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    // Splitting at the line feed and then cutting a carriage return gives the same lines for both
    // kinds of line end.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Blank lines at the end are dropped, those inside stay: "a", "b", "", "" becomes "a", "b". A
    // file of blank lines only gives an empty list.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Parses the header and compares its macros with those found in the text in both directions: a
// used macro must be declared, and a declared one must be used. The path is passed only for the
// messages.
ProviderHeader checkProvider(const QString &path, const QString &text)
{
    ProviderHeader header;
    try {
        header = parseProviderHeader(text);
    } catch (const ProviderFormatError &e) {
        fail(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    const QStringList used = scanMacroNames(text, u'%');
    for (const QString &name : used) {
        if (!header.macro(name))
            fail(QStringLiteral("%1: macro %2 is used but not declared").arg(path, name));
    }
    for (const MacroRule &rule : header.macros) {
        if (!used.contains(rule.name))
            fail(QStringLiteral("%1: macro %2 is declared but not used").arg(path, rule.name));
    }
    return header;
}

void checkLookups(const QList<ProviderFile> &providers)
{
    // The hash points into the headers of the list, so the list must not change while the hash is
    // in use.
    QHash<QString, const ProviderHeader *> headers;
    for (const ProviderFile &provider : providers)
        headers.insert(provider.name, &provider.header);
    for (const ProviderFile &provider : providers) {
        for (const ProviderLookup &lookup : provider.header.lookups) {
            // An unknown name gives a null pointer, which is tested before anything is read
            // through it. Since the provider looked up may have no lookups itself, lookups go one
            // step deep and can't form a circle; a provider that names itself fails here too.
            const ProviderHeader *looked = headers.value(lookup.provider);
            if (!looked || looked->right.kind != ProviderRight::Lookup || !looked->lookups.isEmpty())
                fail(QStringLiteral("%1: %2 is not a provider with the right lookup and no lookups of its own")
                         .arg(provider.name, lookup.provider));
        }
    }
}

QList<ProviderFile> collectProviders(const QStringList &roots)
{
    QList<ProviderFile> providers;
    QSet<QString> names;
    for (const QString &root : roots) {
        const QDir rootDir(root);
        // Folders and files are taken sorted by name, which fixes the order of the list and with
        // it the ids given in writeSystemFiles.
        for (const QString &group : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir groupDir(rootDir.filePath(group));
            for (const QString &file : groupDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
                const QString path = groupDir.filePath(file);
                ProviderFile provider{group, QFileInfo(file).completeBaseName(), readLines(path), {}};
                // Names must be unique over all groups and roots, not just within a folder,
                // because checkLookups finds a provider by its name alone.
                if (names.contains(provider.name))
                    fail(QStringLiteral("%1: provider %2 exists twice").arg(path, provider.name));
                // The header is read from the joined lines, after line ends are evened out, so the
                // checks see the text that is written.
                provider.header = checkProvider(path, provider.lines.join(u'\n'));
                names.insert(provider.name);
                providers.append(provider);
            }
        }
    }
    return providers;
}

void writeFile(const QString &path, const DataPacket &packet)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place. The conditions stop at the first failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(writeXmlPacket(packet)) < 0 || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

void writeSystemFiles(const QString &outDir, const QList<ProviderFile> &providers)
{
    DataPacket tree{{{QStringLiteral("id"), TFieldType::Integer},
                     {QStringLiteral("pid"), TFieldType::Integer},
                     {QStringLiteral("name"), TFieldType::String, 64},
                     {QStringLiteral("isgroup"), TFieldType::Integer}},
                    {}};
    // The size of textstr starts at 1 and grows below to the longest line, so it is right only
    // after every provider has been added.
    DataPacket text{{{QStringLiteral("id"), TFieldType::Integer},
                     {QStringLiteral("lineid"), TFieldType::Integer},
                     {QStringLiteral("textstr"), TFieldType::String, 1}},
                    {}};
    QHash<QString, int> groupIds;
    int nextId = 1;
    for (const ProviderFile &p : providers) {
        // A group gets its row just before its first provider, and the same folder name under
        // another root joins it. Groups and providers share one counter: group A with x and y,
        // then B with z, gives A 1, x 2, y 3, B 4, z 5. As ids start at 1, the parent 0 of a group
        // is no row's id.
        if (!groupIds.contains(p.group)) {
            groupIds.insert(p.group, nextId);
            tree.rows.append({nextId++, 0, p.group, 1});
        }
        const int id = nextId++;
        tree.rows.append({id, groupIds.value(p.group), p.name, 0});
        for (qsizetype line = 0; line < p.lines.size(); ++line) {
            // The provider's id links its lines to its tree row, and lineid counts from 0 within
            // each provider, so the text can be put together again in order.
            text.rows.append({id, int(line), p.lines[line]});
            text.fields[2].size = std::max(text.fields[2].size, int(p.lines[line].size()));
        }
    }
    QDir().mkpath(outDir);
    writeFile(QDir(outDir).filePath(QStringLiteral("provgroups.xml")), tree);
    writeFile(QDir(outDir).filePath(QStringLiteral("provtext.xml")), text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        fail(QStringLiteral("usage: provbuild <output folder> <providers folder>..."));
    const QList<ProviderFile> providers = collectProviders(args.mid(1));
    // Lookups are checked only once all folders are read, since a provider may look up one that
    // comes later in the list or under another root.
    checkLookups(providers);
    writeSystemFiles(args.first(), providers);
    return 0;
}
