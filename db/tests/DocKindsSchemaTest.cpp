// The database and the program know the document kinds alike: the kinds that
// waybilllist keeps, the journal whose rights guard each, and a function of
// the navigation for every such journal.

#include "TemplateDatabase.h"

#include "core/rules/DocKinds.h"

#include <QSet>

namespace {

// Wider than any kind number, so that a kind only one side knows is found.
constexpr int LowestProbe = -40;
constexpr int HighestProbe = 40;

class DocKindsSchema : public TemplateDatabase
{
protected:
    QString journalClassInDatabase(int wtype)
    {
        return value(QStringLiteral("select fn_doc_class(%1) from rdb$database").arg(wtype)).toString().trimmed();
    }

    // The numbers that the check of waybilllist.wtype lets in.
    QSet<int> kindsWaybillListTakes()
    {
        const QString source =
            value(QStringLiteral("select t.rdb$trigger_source from rdb$triggers t "
                                 "join rdb$check_constraints c on c.rdb$trigger_name = t.rdb$trigger_name "
                                 "where c.rdb$constraint_name = 'CK_WAYBILLLIST_WTYPE'"))
                .toString();
        const int open = source.indexOf(QLatin1String("in ("));
        const int close = source.indexOf(QLatin1Char(')'), open);
        QSet<int> kinds;
        for (const QString &number : source.mid(open + 4, close - open - 4).split(QLatin1Char(',')))
            kinds.insert(number.trimmed().toInt());
        return kinds;
    }
};

TEST_F(DocKindsSchema, EveryKindNumberMapsToTheSameJournalOnBothSides)
{
    const QSet<int> taken = kindsWaybillListTakes();
    ASSERT_FALSE(taken.isEmpty());
    for (int wtype = LowestProbe; wtype <= HighestProbe; ++wtype) {
        const DocKindInfo *kind = FindDocKind(wtype);
        const bool kept = kind && kind->inWaybillList;
        SCOPED_TRACE(wtype);
        EXPECT_EQ(journalClassInDatabase(wtype), kept ? QString::fromLatin1(kind->journalClass) : QString());
        EXPECT_EQ(taken.contains(wtype), kept);
    }
}

TEST_F(DocKindsSchema, EveryJournalOfAKeptKindIsAFunctionThatRightsCanName)
{
    for (const DocKindInfo &kind : DocKinds()) {
        if (!kind.inWaybillList)
            continue;
        EXPECT_GE(value(QStringLiteral("select count(*) from functions where classname = '%1'")
                            .arg(QLatin1String(kind.journalClass)))
                      .toInt(),
                  1)
            << kind.journalClass;
    }
}

} // namespace
