/*
 * Gives the entity, relation and attribute datasets their provider names at construction, then
 * binds all three to one connection without opening them.
 */
#include "core/data/ReportDictionary.h"

ReportDictionary::ReportDictionary()
{
    m_ents.setProviderName(QStringLiteral("pVTR_Ents_List"));
    m_entRel.setProviderName(QStringLiteral("pVTR_EntRel_List"));
    m_attrs.setProviderName(QStringLiteral("pVTR_Attrs_List"));
}

void ReportDictionary::setConnection(TdnSocketConnection *connection)
{
    for (TdnClientDataSet *dataSet : {&m_ents, &m_entRel, &m_attrs})
        dataSet->setConnection(connection);
}
