#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtContract.h"
#include "kit/search/ObjectSearchEdit.h"

enum TvtContractType { ctAll, ctIn, ctOut };

// Checked contracts by number: with suppliers (ctIn), with customers (ctOut)
// or both, of one partner once a partner is set.
class TvtContractSearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int SupplierContractsFrameKind = fkSupplierContracts;
    static constexpr int CustomerContractsFrameKind = fkCustomerContracts;
    static constexpr int SupplierContract = 8;
    static constexpr int CustomerContract = -8;

    explicit TvtContractSearchEdit(QWidget *parent = nullptr);

    TvtContract &Contract() const { return *m_contract; }
    TvtContractType ContractType() const { return m_contractType; }
    void setContractType(TvtContractType type) { m_contractType = type; }
    int FilterKAID() const { return m_filterKaid; }
    void SetFilterKAID(int kaid) { m_filterKaid = kaid; }

    // Loads the contract when its kind fits ContractType; otherwise none.
    void SetID(int id) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pContr_Search"); }
    void setSearchParams(TParams &params) const override;

private:
    bool fits(int doctype) const;

    TvtContract *m_contract;
    TvtContractType m_contractType = ctAll;
    int m_filterKaid = 0;
};
