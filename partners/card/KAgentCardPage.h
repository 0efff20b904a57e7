#pragma once

#include "core/data/ProviderCalls.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class IPickCaller;
class QTreeWidgetItem;
class QWidget;

// The partner card as its page units see it: the navigation tree, the page
// stack and the card's state. TfrmEditKAgent implements it; a unit never
// reaches the card's own controls.
class KAgentCardHost
{
public:
    // Tree items carry their tag under TagRole and the page they show under
    // PageRole (a QWidget * as quintptr); choosing an item shows that page.
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int PageRole = Qt::UserRole + 1;

    virtual ~KAgentCardHost() = default;

    // The card's language section (the opener's, e.g. "fmKAgent").
    virtual QString LangSection() const = 0;
    virtual TdnSocketConnection &Connection() const = 0;
    // The window the unit's messages and dialogs belong to.
    virtual QWidget *Window() const = 0;
    // The window that takes the answers of the pick windows a unit opens,
    // which it hands on to the units (PickAnswered).
    virtual IPickCaller *PickCaller() const = 0;
    // The partner's id (0 while new, also for a copy) and its kind (ktype).
    virtual int ID() const = 0;
    virtual int Kind() const = 0;
    // The card's working date, which the pick windows it opens work on.
    virtual QDateTime WorkingDate() const = 0;

    // A top entry of the tree by its fixed tag (-1 main … -8 additional
    // information); nullptr when the kind hides it ("Doc").
    virtual QTreeWidgetItem *Entry(int tag) const = 0;
    // Puts `page` into the page stack; the unit keeps owning what it shows.
    virtual void AddPage(QWidget *page) = 0;
    // The additional-information page, where a unit may place a panel.
    virtual QWidget *AddInfoPage() const = 0;
    // Shows `page` and focuses the tree item that shows it, when there is one.
    virtual void ShowPage(QWidget *page) = 0;
    // Focuses the tree item after (or before) the current one.
    virtual void FocusNextEntry(bool forward) = 0;
    // An edit that is saved marks the card modified (enables Apply).
    virtual void SetModified() = 0;
};

// What a page unit gets while the card loads a partner (inside setid).
struct KAgentCardLoad
{
    int id = 0;            // the partner read; 0 for a new card
    bool isCopy = false;   // the card's ID stays 0: rows read become new rows
    int kind = 0;
};

// What a page unit gets while the card saves, inside the card's one client
// transaction: whatever a unit throws rolls the whole save back.
struct KAgentCardSave
{
    int id = 0;            // the partner's id, drawn already for a new partner
    bool isNew = false;
    bool isCopy = false;
    int kind = 0;
};

// A page unit of the partner card (persons and accounts, discounts,
// numbering of an own enterprise). The card makes one of each registered unit
// when it is created, right after its own tree and pages, and calls it at each
// step of its life in the order the units were added. Every hook but the
// constructor has a do-nothing default.
class KAgentCardPage : public QObject
{
    Q_OBJECT
public:
    explicit KAgentCardPage(KAgentCardHost &card);
    ~KAgentCardPage() override;

    KAgentCardHost &card() const { return m_card; }

    // After the card set its texts: the unit's texts and tree children.
    virtual void SetCaptions() {}
    virtual void KindChanged(int kind) { Q_UNUSED(kind); }
    // Inside setid. Throws on a failed read.
    virtual void Load(const KAgentCardLoad &load) { Q_UNUSED(load); }
    // A pick window answered the card (WMRefresh); true when the unit took it.
    virtual bool PickAnswered(int id, int frameKind)
    {
        Q_UNUSED(id);
        Q_UNUSED(frameKind);
        return false;
    }
    // The tree popup's Add and Delete on `item`: whether they apply, and
    // running them.
    virtual bool TreeActionsApply(QTreeWidgetItem *item) const
    {
        Q_UNUSED(item);
        return false;
    }
    virtual void TreeAdd(QTreeWidgetItem *item) { Q_UNUSED(item); }
    virtual void TreeDelete(QTreeWidgetItem *item) { Q_UNUSED(item); }

    // Before the save starts: the language key (in the card's section) of the
    // error box to show, or an empty string when the unit's data may be saved.
    virtual QString Check() const { return {}; }
    // In the transaction, at the unit's step. Throws on failure.
    virtual void Save(const KAgentCardSave &save) { Q_UNUSED(save); }
    // The save is committed; `id` is the partner's.
    virtual void Saved(int id) { Q_UNUSED(id); }
    // Apply saved a new partner: empty what belongs to the next one.
    virtual void Clear() {}
    // What the user edits in the unit besides the card's inputs (rows), for
    // the card to tell whether anything changed.
    virtual QVariantList Content() const { return {}; }

private:
    KAgentCardHost &m_card;
};

using KAgentCardPageFactory = std::function<std::unique_ptr<KAgentCardPage>(KAgentCardHost &card)>;

// The page units every new card makes, in the order they were added. A unit
// added again under the same name replaces the earlier one.
void AddKAgentCardPage(const QString &name, KAgentCardPageFactory factory);
std::vector<KAgentCardPageFactory> KAgentCardPageFactories();
