#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/save/DocumentSave.h"

#include <QList>
#include <QVariant>
#include <optional>

// A goods line of a contract; a value left empty is stored as null.
struct ContractLineRow
{
    int matid = 0;
    QVariant amount{};
    QVariant price{};
    QVariant currid{};
    QVariant nds{};
};

// What the save of a contract reads from its dialog and writes back.
struct ContractValues
{
    int docid = 0;                                // 0: a new contract, until its save is committed
    ProviderParams header{};                      // the parameters of pContr_Upd but the id
    std::optional<QList<ContractLineRow>> lines{};   // rewritten when given
};

// The save of a contract: its header, which answers the contract's id (a new
// one takes the next document id), the lines rewritten as one list when they
// changed, and the contract's figures recalculated by the server. The id
// becomes the values' only after the commit.
class ContractSave : public DocumentSave
{
public:
    ContractSave(TdnSocketConnection &connection, ContractValues &values);

private:
    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    int sendHeader();
    void sendLines(int docid);

    ContractValues &m_values;
    int m_docid = 0;
};
