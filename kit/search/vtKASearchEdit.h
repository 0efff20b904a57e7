/*
 * Declares the partner search, which adds a choice between all partners and the own enterprises to
 * ObjectSearchEdit.
 */
#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtKAgent.h"
#include "kit/search/ObjectSearchEdit.h"

enum TvtKASearchMode { smAll, smOwnFirms };

// Business partners by name; with smOwnFirms only the own enterprises.
class TvtKASearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int PartnersFrameKind = fkPartners;
    static constexpr int OwnFirmsFrameKind = fkOwnEnterprises;
    // Passed to pickFromList for both lists; only the frame kind differs between them.
    static constexpr int PartnersViewType = 8;

    explicit TvtKASearchEdit(QWidget *parent = nullptr);

    TvtKAgent &KAgent() const { return *m_kagent; }
    int KAID() const { return GetID(); }
    // The switches for contracts and persons are kept in the partner object, not here, so code
    // that changes them through KAgent() changes the same state.
    bool LoadContracts() const { return m_kagent->LoadContracts(); }
    void setLoadContracts(bool load) { m_kagent->setLoadContracts(load); }
    bool LoadPersons() const { return m_kagent->LoadPersons(); }
    void setLoadPersons(bool load) { m_kagent->setLoadPersons(load); }
    TvtKASearchMode SearchMode() const { return m_searchMode; }
    void setSearchMode(TvtKASearchMode mode);

    void SetID(int id) override;
    void SearchNameClick(QAction *item) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pKAgent_Search"); }
    // Hands on the search type set on this edit as the rule for matching.
    TvtSearchType matchRule() const override { return SearchType(); }
    void setSearchParams(TParams &params) const override;
    void takeHit(const TDataSet &row) override;

private:
    void showName();

    // Found among the child objects after the base class got it in the constructor, so it is not
    // deleted through this pointer.
    TvtKAgent *m_kagent;
    TvtKASearchMode m_searchMode = smAll;
};
