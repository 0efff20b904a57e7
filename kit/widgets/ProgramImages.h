#pragma once

#include "core/session/ProgramImage.h"

#include <QIcon>
#include <QLatin1StringView>
#include <QString>

#include <span>

class ImageList;
class QAction;
class QObject;

// The program-wide picture list: forms, the navigation tree and the toolbars
// name their pictures by an index of this list, and each index is drawn by an
// icon of the Tango icon theme, read from the installed theme's folder. Where
// the theme is not installed every picture is null and the program shows none.

struct ProgramImageName
{
    int index;
    QLatin1StringView iconName;
};

// Every index of the list with the name of the theme icon that draws it.
std::span<const ProgramImageName> ProgramImageNames();

// The folder of the installed theme; empty when it is not installed.
QString ProgramIconThemeFolder();
// The theme's file of `iconName` drawn `size` pixels square; empty when the
// theme has none.
QString ProgramIconFile(QLatin1StringView iconName, int size);

// The picture of `index` in every size the theme draws it; null for an index
// the list does not hold.
QIcon ProgramIcon(int index);

// Gives `action` the picture of `index`: as its icon, and as the index that
// the controls linked to it draw from the program's list.
void SetActionProgramImage(QAction *action, int index);

// The pictures of the list, `size` pixels square, at their indices.
ImageList *NewProgramImageList(int size, QObject *parent);
// The program's list of 16-pixel pictures, made on first use.
ImageList *ProgramImages();
