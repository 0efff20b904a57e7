// The macro grammar and the console's splitter meet long, deep and random
// texts on a thread with a small stack: each answers, none overflows it, and
// texts beyond the bounds are refused.

#include "db/format/MacroCondition.h"
#include "db/format/ProviderHeader.h"
#include "platform/fb/SqlLexer.h"
#include "server/ConsoleStatements.h"

#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <random>

namespace {

// Far less than any thread of the server has: a recursion that depended on
// the input would run out of it.
constexpr uint SmallStackBytes = 256 * 1024;
constexpr unsigned Seed = 20261215;
constexpr int RandomTexts = 3000;

void runOnSmallStack(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(SmallStackBytes);
    thread->start();
    thread->wait();
}


// Fragments of both grammars and of what breaks them: quotes, comments and
// terminators left open, brackets out of balance.
const QStringList fragments{
    QStringLiteral("("), QStringLiteral(")"), QStringLiteral("not "), QStringLiteral(" and "), QStringLiteral(" or "),
    QStringLiteral("id"), QStringLiteral("i.name"), QStringLiteral(" = "), QStringLiteral(" <> "), QStringLiteral("1"),
    QStringLiteral("-2.5"), QStringLiteral("'x'"), QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("--"),
    QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral(";"), QStringLiteral("^"), QStringLiteral("set term ^;"),
    QStringLiteral("q'{"), QStringLiteral("}'"), QStringLiteral(" in ("), QStringLiteral(","), QStringLiteral(" between "),
    QStringLiteral(" is null"), QStringLiteral(" like "), QStringLiteral("select "), QStringLiteral("gen_id"),
    QStringLiteral("next value for "), QStringLiteral("\n"), QStringLiteral(" "), QStringLiteral("\u00e9")};

QString randomText(std::mt19937 &random)
{
    // Mostly short texts, some of them many times longer than any bound.
    std::uniform_int_distribution<int> lengthClass(0, 9);
    const int fragmentCount = lengthClass(random) == 0 ? std::uniform_int_distribution<int>(5000, 60000)(random)
                                                    : std::uniform_int_distribution<int>(0, 60)(random);
    std::uniform_int_distribution<qsizetype> fragment(0, fragments.size() - 1);
    QString text;
    for (int i = 0; i < fragmentCount; ++i)
        text += fragments[fragment(random)];
    return text;
}

const MacroRule conditionRule{QStringLiteral("m"), MacroRule::Condition, {}};

TEST(ParserFuzz, DeepInputsAreRefusedWithinASmallStack)
{
    const QString deep[] = {
        QStringLiteral("(").repeated(200000) + QStringLiteral("id = 1") + QStringLiteral(")").repeated(200000),
        QStringLiteral("not ").repeated(200000) + QStringLiteral("id = 1"),
        QStringLiteral("not (").repeated(100000) + QStringLiteral("id = 1") + QStringLiteral(")").repeated(100000),
        QStringLiteral("id in (") + QStringLiteral("1,").repeated(200000) + QStringLiteral("1)"),
        QStringLiteral("id = 1 or ").repeated(200000) + QStringLiteral("id = 1"),
    };
    runOnSmallStack([&] {
        for (const QString &text : deep) {
            EXPECT_FALSE(checkMacroValue(conditionRule, text).isEmpty());
            EXPECT_FALSE(fb::statementBoundsFault(text).isEmpty());
        }
        // The grammar itself bounds its nesting, whatever the length.
        EXPECT_FALSE(checkMacroCondition(deep[0]).isEmpty());
        EXPECT_FALSE(checkMacroCondition(deep[1]).isEmpty());
        EXPECT_FALSE(checkMacroCondition(deep[2]).isEmpty());
        EXPECT_EQ(checkMacroCondition(deep[4]), QString()) << "a long flat condition is the length bound's to refuse";
    });
}

TEST(ParserFuzz, DeepAndLongConsoleTextsAreCutWithinASmallStack)
{
    const QString texts[] = {
        QStringLiteral("select 1 from t;").repeated(60000),
        QStringLiteral("set term ^;") + QStringLiteral("select ';' from t^").repeated(50000),
        QStringLiteral("select ") + QStringLiteral("(").repeated(300000) + QStringLiteral("1"),
        QStringLiteral("select q'{") + QStringLiteral("';--/*").repeated(100000),
        QStringLiteral("/* ").repeated(200000),
    };
    runOnSmallStack([&] {
        EXPECT_EQ(consoleStatements(texts[0]).size(), 60000);
        EXPECT_EQ(consoleStatements(texts[1]).size(), 50000);
        EXPECT_EQ(consoleStatements(texts[2]).size(), 1);
        EXPECT_EQ(consoleStatements(texts[3]).size(), 1) << "the literal left open holds the rest";
        EXPECT_TRUE(consoleStatements(texts[4]).isEmpty()) << "one comment, left open";
        for (const QString &text : texts)
            EXPECT_FALSE(fb::statementBoundsFault(text).isEmpty());
    });
}

TEST(ParserFuzz, RandomTextsAreAnsweredAndTheBoundsHold)
{
    std::mt19937 random(Seed);
    runOnSmallStack([&] {
        for (int i = 0; i < RandomTexts; ++i) {
            const QString text = randomText(random);
            const QString macroFault = checkMacroValue(conditionRule, text);
            if (text.size() > MaxMacroLength)
                EXPECT_FALSE(macroFault.isEmpty()) << "input " << i;
            if (text.size() > fb::MaxStatementLength)
                EXPECT_FALSE(fb::statementBoundsFault(text).isEmpty()) << "input " << i;
            // Each statement the splitter cuts is a part of the text, in order.
            qsizetype from = 0;
            for (const QString &statement : consoleStatements(text)) {
                const qsizetype at = text.indexOf(statement, from);
                ASSERT_GE(at, from) << "input " << i;
                from = at + statement.size();
            }
            if (const std::optional<QString> query = consoleQuery(text))
                callsSequence(*query);
        }
    });
}

} // namespace
