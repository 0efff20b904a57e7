/*
 * Brings a hit and an emptied choice down to loadRecord, which passes the id to the object and
 * keeps it in `m_id`, with 0 for no record.
 */
#include "kit/search/ObjectSearchEdit.h"

#include "core/objects/vtObject.h"

ObjectSearchEdit::ObjectSearchEdit(TvtObject *object, const QString &idField, QWidget *parent)
    : TvtSearchEdit(parent), m_object(object), m_idField(idField)
{
    object->setParent(this);
}

void ObjectSearchEdit::SetRemoteServer(TdnSocketConnection *connection)
{
    TvtSearchEdit::SetRemoteServer(connection);
    m_object->SetRemoteServer(connection);
}

void ObjectSearchEdit::loadRecord(int id)
{
    // The object comes first: if SetID throws, `m_id` keeps the previous id.
    m_object->SetID(id);
    m_id = id;
}

void ObjectSearchEdit::takeHit(const TDataSet &row)
{
    loadRecord(row.fieldByName(m_idField)->asInteger());
}

void ObjectSearchEdit::clearChoice()
{
    loadRecord(0);
}
