#pragma once

#include "kit/search/vtSearchEdit.h"

class TvtObject;

// The kinds whose chosen record is a business object loaded by its id: a hit
// loads the object by the id field of the row, an emptied text loads it with
// 0, and the object reads from the edit's connection.
class ObjectSearchEdit : public TvtSearchEdit
{
    Q_OBJECT
public:
    int GetID() const override { return m_id; }
    void SetRemoteServer(TdnSocketConnection *connection) override;
    // The record picked in the list is loaded as by its id.
    void DoRefresh(int id) override { SetID(id); }

protected:
    // `object` is owned by the edit.
    ObjectSearchEdit(TvtObject *object, const QString &idField, QWidget *parent);

    void takeHit(const TDataSet &row) override;
    void clearChoice() override;
    // Loads the object with `id` and makes it the chosen record.
    void loadRecord(int id);

    int m_id = 0;

private:
    TvtObject *m_object;
    QString m_idField;
};
