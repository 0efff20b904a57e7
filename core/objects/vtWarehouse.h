#pragma once

#include "core/objects/vtObject.h"

#include <QString>

class TvtWarehouse : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString name;
        QString notes;
        QString addr;
        int def = 0; // 1: the default warehouse
    };

    explicit TvtWarehouse(QObject *parent = nullptr);

    // Reads the warehouse, also for an id of 0 or less; tells nobody.
    void Load(int wid);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    int m_id = 0;
    Values m_values;
};
