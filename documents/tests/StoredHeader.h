#pragma once

#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"

// The header of stored document `wbillid` as pWaybill_UpdEx takes it, read on
// an administrator's connection, with `changes` in place of its own values:
// a call that changes a header names only what it changes.
inline ProviderParams storedHeader(TdnSocketConnection &admin, int wbillid, const ProviderParams &changes)
{
    auto query = ProviderDataSet(admin, QStringLiteral("pSQL"));
    query->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(
        QStringLiteral("select wbillid, num, defnum, ondate, kaid, attnum, attdate, reason, notes, personid, currid, "
                       "onvalue, checked, deleted, summall, summincurr, nds, received, todate, entid, shipdocid "
                       "from waybilllist where wbillid = %1").arg(wbillid));
    query->open();
    ProviderParams header;
    for (TField *field : query->fields()) {
        const QString name = field->fieldName().toLower();
        QVariant value = field->value();
        for (const auto &[changed, changedValue] : changes) {
            if (changed == name)
                value = changedValue;
        }
        header.append({name, value});
    }
    return header;
}
