#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/save/DocumentSave.h"

#include <QString>

// What the goods waybill form keeps for a waybill: the values of the form
// (the parameters of pWBTorg12_Ins but the waybill's id) and, when asked, the
// form codes and the number of copies as the next form's defaults.
struct Torg12Values
{
    int wbillid = 0;
    ProviderParams form{};
    bool keepsDefaults = false;
    QString okud{};
    QString okdp{};
    int doccount = 1;
};

// The save of the form's values: they replace those kept before, and the
// defaults theirs when asked. Nothing of the dialog changes with it.
class Torg12Save : public DocumentSave
{
public:
    Torg12Save(TdnSocketConnection &connection, const Torg12Values &values);

private:
    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    const Torg12Values &m_values;
};
