#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One piece of an item on the screen: a line's share of its text.
struct ItemPiece
{
    int item = 0;
    QRect rect;
    QString text;
};

using TextWidth = std::function<int(const QString &text)>;

// Lays items out like the words of a paragraph in a box `width` wide, lines
// `lineHeight` high: each item follows the previous one on its line; one that
// does not fit moves to the next line, or, holding several words, leaves on
// the line the longest head of whole words that fits and continues with the
// rest at the left of the next line. A word too wide for a line of its own is
// left out. Items carry their own separators.
std::vector<ItemPiece> flowItems(const QStringList &items, int width, int lineHeight, const TextWidth &textWidth);
