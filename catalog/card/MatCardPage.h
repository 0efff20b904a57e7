#pragma once

#include "core/data/ProviderCalls.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TfrmEditMaterials;

// What a page unit gets while the card loads a record (inside setid, after the
// card's own values, before the price rules).
struct MatCardLoad
{
    int id = 0;            // the record asked for; 0 for a new item
    bool isCopy = false;   // the values become those of a new item (the card's ID stays 0)
    bool isGoods = true;   // goods or bundle; false for a group
    int storedKind = 0;    // of goods: 0 plain goods, 1 bundle
};

// What a page unit gets while the card saves, inside the card's one client
// transaction: whatever a page throws rolls the whole save back.
struct MatCardSave
{
    int id = 0;            // the item's id, drawn already for a new item
    bool isNew = false;
    bool isCopy = false;
    bool isGoods = true;
    int storedKind = 0;
};

// A page unit of the goods card: the pages that live beside the main and the
// price pages (taxes, analogues, pictures, web data, bundle, several goods at
// once). The card makes one of each registered unit when it is created (the
// unit fills its page widgets, TfrmEditMaterials::Page, and may connect to the
// card's public controls), and calls it at each step of the card's life. Every
// hook has a do-nothing default.
class MatCardPage : public QObject
{
    Q_OBJECT
public:
    explicit MatCardPage(TfrmEditMaterials &card);
    ~MatCardPage() override;

    TfrmEditMaterials &card() const { return m_card; }

    // After the card set its texts (its language section is the opener's):
    // the unit's texts.
    virtual void SetCaptions() {}
    // The kind in cbType changed (goods, group or bundle).
    virtual void KindChanged() {}
    // Inside setid. Throws on a failed read; the card is then not shown.
    virtual void Load(const MatCardLoad &load) { Q_UNUSED(load); }
    // The ids of several goods were handed over (TBaseDlg::SetIDs, non-empty).
    virtual void IDsSet(const QString &ids) { Q_UNUSED(ids); }
    virtual void SetCanModify(bool value) { Q_UNUSED(value); }
    // A node of tvMain was focused and its page shown.
    virtual void NodeSelected() {}
    // A pick window answered the card with a frame kind the card itself does
    // not handle; true when the unit took it.
    virtual bool PickAnswered(int id, int frameKind)
    {
        Q_UNUSED(id);
        Q_UNUSED(frameKind);
        return false;
    }

    // Before the save starts: false keeps the card open, nothing written (the
    // unit has told the user why).
    virtual bool Check() { return true; }
    // Values of the item row (pMaterials_Ins/_Upd, pMatGroup_Ins/_Upd) that the
    // unit owns, such as nds; the card's own are in `params` already.
    virtual void RecordParams(ProviderParams &params) const { Q_UNUSED(params); }
    // In the transaction, right after the item row: the data that hangs on the
    // row itself (bundle composition, web values, pictures). Throws on failure.
    virtual void SaveItemData(const MatCardSave &save) { Q_UNUSED(save); }
    // In the transaction, after the price rules (analogues, taxes). Throws on failure.
    virtual void SaveRules(const MatCardSave &save) { Q_UNUSED(save); }
    // With several goods handed over: writes them in place of the item row and
    // of everything else; true when the unit did (the card then writes nothing
    // of its own). Throws on failure.
    virtual bool SaveSeveral(const MatCardSave &save)
    {
        Q_UNUSED(save);
        return false;
    }
    // The steps the unit adds to the save's progress bar (SaveProgress), such
    // as one per web group tree it writes.
    virtual int SaveSteps() const { return 0; }
    // The save is committed; `id` is the item's.
    virtual void Saved(int id) { Q_UNUSED(id); }
    // Apply saved a new item: empty what belongs to the next one.
    virtual void Clear() {}
    // The card closes without saving (Cancel, Esc, or a read-only card).
    virtual void Cancelled() {}

private:
    TfrmEditMaterials &m_card;
};

// Makes a page unit for a card being created; nothing when the unit has no
// page on this card.
using MatCardPageFactory = std::function<std::unique_ptr<MatCardPage>(TfrmEditMaterials &card)>;

// The page units every new card makes, in the order they were added. A unit
// added again under the same name replaces the earlier one, so registering
// twice (the program, then a test) makes no second page.
void AddMatCardPage(const QString &name, MatCardPageFactory factory);
std::vector<MatCardPageFactory> MatCardPageFactories();
