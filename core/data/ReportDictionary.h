#pragma once

#include "core/data/dnClientDataSet.h"

class TdnSocketConnection;

// The report dictionary of the report designer: the datasets of its entities,
// their relations and their attributes. The data module binds them to its
// connection; nothing opens them yet.
class ReportDictionary
{
public:
    ReportDictionary();

    void setConnection(TdnSocketConnection *connection);

    TdnClientDataSet &Ents() { return m_ents; }
    TdnClientDataSet &EntRel() { return m_entRel; }
    TdnClientDataSet &Attrs() { return m_attrs; }

private:
    TdnClientDataSet m_ents;
    TdnClientDataSet m_entRel;
    TdnClientDataSet m_attrs;
};
