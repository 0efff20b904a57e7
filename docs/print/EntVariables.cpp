/*
 * Finds one requisite of an enterprise by its printed-form name, in a table built anew from the
 * given values on each call.
 */
#include "docs/print/EntVariables.h"

#include <QHash>

QVariant EntReportValue(const EntRequisites &ent, const QString &name)
{
    const QHash<QString, QString> values{
        {QStringLiteral("entname"), ent.ShortName},      {QStringLiteral("entaddr"), ent.Address},
        {QStringLiteral("entphone"), ent.Phone},         {QStringLiteral("entinn"), ent.TaxNumber},
        {QStringLiteral("entaccount"), ent.AccountNumber}, {QStringLiteral("entbank"), ent.BankName},
        {QStringLiteral("entmfo"), ent.BankCode},        {QStringLiteral("entokpo"), ent.OKPO},
    };
    const auto found = values.constFind(name);
    // An invalid result marks an unknown name; a known requisite that is empty still gives a
    // valid, empty text.
    return found == values.constEnd() ? QVariant() : QVariant(*found);
}
