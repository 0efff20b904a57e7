/*
 * Builds one history entry by copying its values and keeping a plain, non-owning pointer to its
 * buffer.
 */
#include "core/objects/vtFunctionItem.h"

TvtFunctionItem::TvtFunctionItem(TvtFunctionBuffer *owner, quint8 kind, int funId, const QString &caption,
                                 const QString &className, int param, int id, int posId)
    : m_owner(owner), m_kind(kind), m_funId(funId), m_caption(caption), m_className(className), m_param(param),
      m_id(id), m_posId(posId)
{
}
