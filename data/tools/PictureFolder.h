#pragma once

// What the picture tools share: the named pictures they draw go into a
// folder as PNG files, with the resource list that rcc packs them from.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTextStream>
#include <iostream>

struct NamedPicture
{
    QString name;
    QImage image;
};

// Writes the pictures and `listName` into `folder`; 0, or 1 after telling
// on stderr what could not be written.
inline int writePictureFolder(const char *tool, const QString &folder, const QString &listName,
                              const QList<NamedPicture> &pictures)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::cerr << tool << ": cannot create " << folder.toStdString() << std::endl;
        return 1;
    }
    QFile list(dir.filePath(listName));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::cerr << tool << ": cannot write " << list.fileName().toStdString() << std::endl;
        return 1;
    }
    QTextStream out(&list);
    out << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const NamedPicture &picture : pictures) {
        const QString file = dir.filePath(picture.name + QStringLiteral(".png"));
        if (!picture.image.save(file, "PNG")) {
            std::cerr << tool << ": cannot write " << file.toStdString() << std::endl;
            return 1;
        }
        out << "    <file>" << picture.name << ".png</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    return out.status() == QTextStream::Ok ? 0 : 1;
}
