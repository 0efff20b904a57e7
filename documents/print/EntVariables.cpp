/*
 * Turns an enterprise's requisites into report variables under lower-case keys, the form in which
 * HeaderValue looks names up. WaybillInPrint starts its header values from this table.
 */
#include "documents/print/EntVariables.h"

QHash<QString, QVariant> EntReportValues(const EntRequisites &ent)
{
    return {
        {QStringLiteral("entname"), ent.ShortName},        {QStringLiteral("entaddr"), ent.Address},
        {QStringLiteral("entphone"), ent.Phone},           {QStringLiteral("entinn"), ent.TaxNumber},
        {QStringLiteral("entaccount"), ent.AccountNumber}, {QStringLiteral("entbank"), ent.BankName},
        {QStringLiteral("entmfo"), ent.BankCode},          {QStringLiteral("entokpo"), ent.OKPO},
    };
}
