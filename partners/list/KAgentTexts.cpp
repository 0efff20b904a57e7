/*
 * Maps the codes of a partner row to language keys, words and a condition for the list's query,
 * without keeping any state.
 */
#include "partners/list/KAgentTexts.h"

#include "common/CountryRules.h"
#include "common/LangText.h"

namespace {

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmKAgent"), QString::fromLatin1(key));
}

} // namespace

QString roleTextKey(int kakind, int ktype)
{
    switch (kakind) {
    case 1:
        return QStringLiteral("Client");
    case 2:
        return QStringLiteral("SupplierClient");
    default:
        // Here ktype decides: kakind 0 with ktype 2 gives Worker.
        if (ktype == ktEmployee)
            return QStringLiteral("Worker");
        if (ktype == ktOwnEnterprise)
            return QStringLiteral("OwnEnt");
        return QStringLiteral("Supplier");
    }
}

QString kindTextKey(int ktype)
{
    switch (ktype) {
    case ktPrivatePerson:
        return QStringLiteral("KAPersons");
    case ktEmployee:
        return QStringLiteral("KAWorkers");
    case ktOwnEnterprise:
        return QStringLiteral("Ents");
    default:
        return QStringLiteral("KAEnt");
    }
}

QString jobText(const QVariant &jobtype, const QString &job)
{
    // Tested first, since a null variant converts to 0 and would read as director.
    if (jobtype.isNull())
        return job;
    return jobtype.toInt() == 0 ? lang("Director") : lang("Buh");
}

QString postText(const QVariant &jobtype, const QString &post)
{
    if (jobtype.isNull())
        return post;
    // Unknown codes fall back to the post text, where jobText would say chief accountant.
    switch (jobtype.toInt()) {
    case 0:
        return lang("Director");
    case 1:
        return lang("Buh");
    default:
        return post;
    }
}

bool showsTaxCodes(int accRules)
{
    return accRules == arcRussia || accRules == arcUkraine;
}

QString kindCondition(int kindFilter)
{
    if (kindFilter == AllKinds)
        return QString();
    // Starts with "and" because it extends an existing condition; filter 3 gives ktype 2.
    return QStringLiteral(" and ka.ktype=%1").arg(kindFilter - 1);
}
