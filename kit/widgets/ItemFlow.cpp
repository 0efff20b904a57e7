/*
 * Breaks items into positioned pieces with a cursor that moves right and down. Flow holds the
 * cursor and the pieces, and flowItems feeds it the items in order, so each starts where the last
 * one ended.
 */
#include "kit/widgets/ItemFlow.h"

namespace {

class Flow
{
public:
    Flow(int width, int lineHeight, const TextWidth &textWidth)
        : m_width(width)
        , m_lineHeight(lineHeight)
        , m_textWidth(textWidth)
    {
    }

    void place(int item, QString text);
    std::vector<ItemPiece> pieces;

private:
    bool placeLongestHead(int item, QString &text, const QStringList &words);
    void put(int item, const QString &text, int textWidth);
    void newLine();

    int m_width;
    int m_lineHeight;
    // A reference, so the function must outlive the Flow.
    const TextWidth &m_textWidth;
    int m_x = 0;
    int m_y = 0;
};

// The last `count` words, each followed by one space.
QString tailOf(const QStringList &words, qsizetype count)
{
    QString tail;
    for (qsizetype i = words.size() - count; i < words.size(); ++i)
        tail += words.at(i) + u' ';
    return tail;
}

void Flow::put(int item, const QString &text, int textWidth)
{
    pieces.push_back({item, QRect(m_x, m_y, textWidth, m_lineHeight), text});
    m_x += textWidth;
}

void Flow::newLine()
{
    m_y += m_lineHeight;
    m_x = 0;
}

bool Flow::placeLongestHead(int item, QString &text, const QStringList &words)
{
    for (qsizetype moved = 1; moved < words.size(); ++moved) {
        const QString tail = tailOf(words, moved);
        // Cutting by the tail's length relies on one space after each word: "red green blue " less
        // "blue " leaves "red green ".
        const QString head = text.left(text.size() - tail.size());
        const int headWidth = m_textWidth(head);
        // In a width of 100 with the cursor at 60 and 10 per character, "red " ends at 100 and
        // fits, so "blue " goes to the next line.
        if (m_x + headWidth <= m_width) {
            put(item, head, headWidth);
            newLine();
            text = tail;
            return true;
        }
    }
    return false;
}

void Flow::place(int item, QString text)
{
    // Each turn places text, shortens it or moves to a fresh line, so the loop ends.
    for (;;) {
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        const int textWidth = m_textWidth(text);
        if (m_x + textWidth <= m_width) {
            put(item, text, textWidth);
            return;
        }
        if (words.size() <= 1) {
            // At the left edge a new line would give no more room, so the word is dropped.
            if (m_x == 0)
                return;
            newLine();
            continue;
        }
        if (placeLongestHead(item, text, words))
            continue;
        if (m_x > 0) {
            newLine();
            continue;
        }
        // Not even the first word fits on a line of its own.
        text = tailOf(words, words.size() - 1);
    }
}

} // namespace

std::vector<ItemPiece> flowItems(const QStringList &items, int width, int lineHeight, const TextWidth &textWidth)
{
    Flow flow(width, lineHeight, textWidth);
    for (int i = 0; i < items.size(); ++i)
        flow.place(i, items.at(i));
    // A member is not moved implicitly on return; the move avoids copying the pieces.
    return std::move(flow.pieces);
}
