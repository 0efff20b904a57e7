/*
 * Checks a condition text against a small SQL-like grammar and returns an empty string or the
 * first complaint. The whole text is cut into tokens before parsing starts, so a bad character
 * near the end is reported ahead of an earlier grammar error. A recursive descent parser then
 * walks the tokens from the loosest binding to the tightest: "or", "and", "not" and parentheses,
 * predicate, operand. It builds no tree and changes only its position and nesting depth. Both
 * stages report errors with one exception type, which the entry function turns into the returned
 * message.
 */
#include "db/format/MacroCondition.h"

#include <QList>
#include <QStringList>

namespace {

// The outermost expression uses one level itself, so 63 nested parentheses pass and the 64th
// fails.
constexpr int MaxConditionNesting = 64;

struct Token
{
    enum Kind { Word, Number, String, Symbol, End };
    Kind kind = End;
    // String literals keep their outer quotes and doubled inner ones.
    QString text;  // words in lower case
};

// Has no std::exception base, so a handler for that type would not stop it.
class ConditionError
{
public:
    explicit ConditionError(QString message) : message(std::move(message)) {}
    QString message;
};

// A dollar sign may continue a word but not start one: "a$b" is one word, while "$b" is refused as
// a character that is not allowed.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(text[i]))
                ++i;
            tokens.append(Token{Token::Word, text.mid(start, i - start).toLower()});
        } else if (c.isDigit()) {
            const qsizetype start = i;
            // Takes any number of dots, so "1.2.3" stays one token and parseLiteral can name it
            // whole in its message.
            while (i < n && (text[i].isDigit() || text[i] == u'.'))
                ++i;
            tokens.append(Token{Token::Number, text.mid(start, i - start)});
        } else if (c == u'\'') {
            const qsizetype start = i++;
            for (;;) {
                if (i >= n)
                    throw ConditionError(QStringLiteral("unterminated string literal"));
                // A doubled quote stands for a quote inside the literal. In 'it''s' the quote at
                // index 3 has another behind it, so both are skipped; the one at index 6 has none
                // and closes the literal.
                if (text[i] == u'\'' && !(i + 1 < n && text[i + 1] == u'\'')) {
                    ++i;
                    break;
                }
                i += text[i] == u'\'' ? 2 : 1;
            }
            tokens.append(Token{Token::String, text.mid(start, i - start)});
        } else {
            // The first match wins, so two-character symbols must come first. Otherwise "<=" would
            // split into "<" and "=", and parseOperand would fail on the "=".
            static const QStringList symbols{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                             QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<"),
                                             QStringLiteral(">"), QStringLiteral("("), QStringLiteral(")"),
                                             QStringLiteral(","), QStringLiteral("."), QStringLiteral("-")};
            const auto match = std::find_if(symbols.begin(), symbols.end(),
                                            [&](const QString &s) { return QStringView(text).mid(i).startsWith(s); });
            if (match == symbols.end())
                throw ConditionError(QStringLiteral("character '%1' is not allowed").arg(c));
            tokens.append(Token{Token::Symbol, *match});
            i += match->size();
        }
    }
    // The parser peeks without a bounds check and relies on this last token, which it never steps
    // past.
    tokens.append(Token{Token::End, {}});
    return tokens;
}

// Words that cannot name a column; without this, "a = and" would take "and" as one. Lower case
// matches the tokenizer's words.
const QStringList keywords{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("in"),
                           QStringLiteral("is"), QStringLiteral("null"), QStringLiteral("like"),
                           QStringLiteral("between"), QStringLiteral("containing"), QStringLiteral("starting"),
                           QStringLiteral("with"), QStringLiteral("escape")};

class ConditionParser
{
public:
    explicit ConditionParser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    void parseMacro()
    {
        // A leading connective lets the condition extend a where clause.
        if (!acceptWord(u"and"))
            acceptWord(u"or");
        parseExpression();
        // Leftover tokens are an error: "a = 1 b" stops at "b".
        if (peek().kind != Token::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &take() { return m_tokens[m_pos++]; }
    [[noreturn]] void fail(const QString &message) const { throw ConditionError(message); }

    // Leaves the position alone on a mismatch, so callers can try alternatives in turn or ignore
    // the result for an optional word.
    bool acceptWord(QStringView word)
    {
        if (peek().kind == Token::Word && peek().text == word) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool acceptSymbol(QStringView symbol)
    {
        if (peek().kind == Token::Symbol && peek().text == symbol) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectWord(QStringView word)
    {
        if (!acceptWord(word))
            fail(QStringLiteral("\"%1\" expected").arg(word));
    }
    void expectSymbol(QStringView symbol)
    {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("\"%1\" expected").arg(symbol));
    }

    // Parentheses and "not" recurse: their depth is bounded, so that no
    // condition can exhaust the stack of the thread that checks it.
    void enterLevel()
    {
        if (++m_depth > MaxConditionNesting)
            fail(QStringLiteral("condition nested too deeply"));
    }

    void parseExpression()
    {
        enterLevel();
        parseTerm();
        while (acceptWord(u"or"))
            parseTerm();
        // Not reached when an error is thrown, which does no harm because the parser is then
        // discarded.
        --m_depth;
    }
    void parseTerm()
    {
        parseFactor();
        while (acceptWord(u"and"))
            parseFactor();
    }
    void parseFactor()
    {
        if (acceptWord(u"not")) {
            enterLevel();
            parseFactor();
            --m_depth;
        } else if (acceptSymbol(u"(")) {
            // A parenthesis groups whole conditions, not operands: "(a) = 1" fails because "a"
            // alone is no predicate.
            parseExpression();
            expectSymbol(u")");
        } else {
            parsePredicate();
        }
    }

    void parsePredicate()
    {
        parseOperand();
        static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                             QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                             QStringLiteral(">=")};
        if (peek().kind == Token::Symbol && comparisons.contains(peek().text)) {
            take();
            parseOperand();
        } else if (acceptWord(u"is")) {
            acceptWord(u"not");
            expectWord(u"null");
        } else {
            // This is the inner "not" of "a not in (1)"; a leading one is taken by parseFactor.
            acceptWord(u"not");
            parseKeywordPredicate();
        }
    }

    void parseKeywordPredicate()
    {
        if (acceptWord(u"in")) {
            expectSymbol(u"(");
            // At least one literal is required, so "in ()" fails at the closing parenthesis.
            do
                parseLiteral();
            while (acceptSymbol(u","));
            expectSymbol(u")");
        } else if (acceptWord(u"between")) {
            parseOperand();
            // Taken here, before parseTerm can see it as a connective: in "a between 1 and 5 and b
            // = 2" only the second "and" joins two predicates.
            expectWord(u"and");
            parseOperand();
        } else if (acceptWord(u"like")) {
            parseOperand();
            if (acceptWord(u"escape"))
                parseLiteral();
        } else if (acceptWord(u"containing")) {
            parseOperand();
        } else if (acceptWord(u"starting")) {
            acceptWord(u"with");
            parseOperand();
        } else {
            fail(QStringLiteral("a comparison expected after an operand"));
        }
    }

    void parseOperand()
    {
        if (peek().kind == Token::Word && !keywords.contains(peek().text))
            parseColumn();
        else
            parseLiteral();
    }

    // Allows one qualifier: "t.a" passes, while "t.a.b" leaves the second dot unread and
    // parseKeywordPredicate refuses it.
    void parseColumn()
    {
        take();
        if (acceptSymbol(u".")) {
            if (peek().kind != Token::Word || keywords.contains(peek().text))
                fail(QStringLiteral("a column name expected after \".\""));
            take();
        }
        // Tested after the optional qualifier, so both "f(" and "t.f(" are caught.
        if (peek().kind == Token::Symbol && peek().text == u"(")
            fail(QStringLiteral("functions are not allowed"));
    }

    void parseLiteral()
    {
        acceptSymbol(u"-");
        if (peek().kind == Token::Number) {
            if (peek().text.count(u'.') > 1)
                fail(QStringLiteral("bad number \"%1\"").arg(peek().text));
            take();
        } else if (peek().kind == Token::String) {
            take();
        } else if (!acceptWord(u"null")) {
            fail(peek().kind == Token::End ? QStringLiteral("condition ends too early")
                                           : QStringLiteral("unexpected \"%1\"").arg(peek().text));
        }
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

// Judges the form only; whether the named columns exist is not looked up. Empty text gives
// "condition ends too early".
QString checkMacroCondition(const QString &condition)
{
    try {
        ConditionParser parser(tokenize(condition));
        parser.parseMacro();
        return {};
    } catch (const ConditionError &e) {
        return e.message;
    }
}
