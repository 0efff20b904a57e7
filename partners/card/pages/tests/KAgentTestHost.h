/*
 * Drives page units through the load, check and save sequence of the partner card. Units get the
 * host as their KAgentCardHost and reach the tree, the page stack and the connection through it;
 * an entry of the tree holds its page as data, and selecting it shows that page. Units have to be
 * added before load(), which hands them the partner to show. A save asks every unit to check, runs
 * their steps in one transaction and reports the stored id to them afterwards. The partner's id,
 * kind and copy flag are kept between these calls.
 */
#pragma once

#include "partners/card/KAgentCardPage.h"

#include "core/data/ProviderCalls.h"
#include "core/session/PickCaller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

// A stand-in for the partner card that page units plug into: its navigation
// tree with the fixed entries, its page stack, an additional-information page,
// the modified mark, and the card's calls of the units at load, check and
// save, the save in one client transaction.
class KAgentTestHost : public QWidget, public KAgentCardHost, public IPickCaller
{
    // Not owned: the connection has to outlive the host.
    TdnSocketConnection &m_connection;

public:
    explicit KAgentTestHost(TdnSocketConnection &connection)
        : m_connection(connection)
        , tvMain(new QTreeWidget(this))
        , pcEditKAgent(new QStackedWidget(this))
        , tsAddInfo(new QWidget(pcEditKAgent))
    {
        setObjectName(QStringLiteral("frmEditKAgent"));
        tvMain->setObjectName(QStringLiteral("tvMain"));
        tvMain->setHeaderHidden(true);
        tvMain->setFixedWidth(220);
        tsAddInfo->setObjectName(QStringLiteral("tsAddInfo"));
        auto *addInfo = new QVBoxLayout(tsAddInfo);
        addInfo->addWidget(new QLabel(QStringLiteral("Price category: Retail"), tsAddInfo));
        addInfo->addStretch(1);
        pcEditKAgent->addWidget(tsAddInfo);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(tvMain);
        layout->addWidget(pcEditKAgent, 1);
        // Built before the signal below is connected, so selecting the first entry switches no
        // page. The stack begins on tsAddInfo, its first page.
        buildTree();
        connect(tvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
            // An entry without a page, such as Main, leaves the page shown before in place.
            if (QWidget *page = pageOf(item))
                pcEditKAgent->setCurrentWidget(page);
        });
        resize(760, 420);
    }

    template<typename Unit>
    Unit &addUnit()
    {
        // The list holds pointers, so the returned reference stays valid when more units are
        // added.
        units.push_back(std::make_unique<Unit>(*this));
        return static_cast<Unit &>(*units.back());
    }
    // The units the program registered, in their order, as the card makes them.
    void addRegisteredUnits()
    {
        for (const KAgentCardPageFactory &factory : KAgentCardPageFactories()) {
            // A factory may answer with null, and then no unit is added.
            if (std::unique_ptr<KAgentCardPage> unit = factory(*this))
                units.push_back(std::move(unit));
        }
    }
    template<typename Unit>
    Unit &unit() const
    {
        // The first unit that is, or derives from, the requested type wins.
        for (const auto &page : units) {
            if (auto *found = dynamic_cast<Unit *>(page.get()))
                return *found;
        }
        throw std::logic_error("no such unit");
    }

    // The card's SetCaptions, after it named its own entries: the units' texts.
    void setCaptions()
    {
        for (auto &unit : units)
            unit->SetCaptions();
    }
    void setKind(int kind)
    {
        m_kind = kind;
        for (auto &unit : units)
            unit->KindChanged(kind);
    }
    // The card's setid; a copy keeps ID 0.
    void load(int id, int kind = 0, bool isCopy = false)
    {
        // The units still receive the source's id and read its rows, while ID() answers 0. The
        // next save() therefore treats the copy as a new partner.
        m_id = isCopy ? 0 : id;
        m_kind = kind;
        m_isCopy = isCopy;
        for (auto &unit : units)
            unit->Load({id, isCopy, kind});
    }
    // The card's save: the units' checks (the first refusal's key answered,
    // nothing written), then one transaction in which a new partner gets its
    // id and row before the units' steps. Throws when the transaction fails.
    QString save()
    {
        const bool isNew = m_id == 0;
        int id = m_id;
        // The steps are called after the checks and inside the transaction, so a refused save
        // takes no id and a failed one does not leave a partner row without the units' rows.
        const QString refusal = saveUnits([&] {
            if (isNew) {
                id = GetMaxID(m_connection, QStringLiteral("kagent"), QStringLiteral("kaid"));
                insertPartner(id);
            }
            return KAgentCardSave{id, isNew, m_isCopy, m_kind};
        });
        // Taken over only on success. After a refusal or an exception m_id keeps its old value, so
        // a retry of a new partner is again a save of a new one; after a success the next save
        // updates the same partner.
        if (refusal.isEmpty())
            m_id = id;
        return refusal;
    }
    // The same for the units alone, as the steps of partner `partner`, whose
    // row is there already.
    QString save(int partner, bool isNew, bool isCopy = false)
    {
        // ID() is not changed here, whichever partner is given.
        return saveUnits([&] { return KAgentCardSave{partner, isNew, isCopy, m_kind}; });
    }

    QString LangSection() const override { return QStringLiteral("fmKAgent"); }
    TdnSocketConnection &Connection() const override { return m_connection; }
    // The interface's getters are const but hand out pointers that may be modified, hence the
    // casts here and in PickCaller().
    QWidget *Window() const override { return const_cast<KAgentTestHost *>(this); }
    IPickCaller *PickCaller() const override { return const_cast<KAgentTestHost *>(this); }
    int ID() const override { return m_id; }
    int Kind() const override { return m_kind; }
    // A fixed moment keeps results independent of the day the tests run.
    QDateTime WorkingDate() const override { return QDateTime(QDate(2024, 3, 31), QTime(9, 0)); }
    QTreeWidgetItem *Entry(int tag) const override
    {
        // The persons entry lies under the contacts entry, every other at the top.
        QTreeWidgetItem *contacts = tag == PersonsTag ? Entry(ContactsTag) : tvMain->invisibleRootItem();
        // Only direct children are searched. If the contacts entry is not found the loop ends at
        // once and the answer is null, as for an unknown tag.
        for (int child = 0; contacts && child < contacts->childCount(); ++child) {
            if (contacts->child(child)->data(0, TagRole).toInt() == tag)
                return contacts->child(child);
        }
        return nullptr;
    }
    void AddPage(QWidget *page) override { pcEditKAgent->addWidget(page); }
    QWidget *AddInfoPage() const override { return tsAddInfo; }
    void ShowPage(QWidget *page) override
    {
        // The page is shown first, so one that no entry refers to still comes up and the selection
        // stays. Otherwise the first entry with that page becomes current.
        pcEditKAgent->setCurrentWidget(page);
        for (QTreeWidgetItemIterator it(tvMain); *it; ++it) {
            if (pageOf(*it) == page) {
                tvMain->setCurrentItem(*it);
                return;
            }
        }
    }
    void FocusNextEntry(bool forward) override
    {
        QTreeWidgetItem *current = tvMain->currentItem();
        // Moves by visible rows, so it steps into the children of an expanded entry. At either
        // end, or with no current entry, the selection stays and the tree still takes the focus.
        if (QTreeWidgetItem *next = current ? (forward ? tvMain->itemBelow(current) : tvMain->itemAbove(current)) : nullptr)
            tvMain->setCurrentItem(next);
        tvMain->setFocus();
    }
    // Counted rather than flagged, so a test can tell how many changes were marked.
    void SetModified() override { ++modifiedMarks; }

    // The order of these members matters: they are initialised as declared, and tsAddInfo is
    // created with pcEditKAgent as its parent.
    QTreeWidget *tvMain;
    QStackedWidget *pcEditKAgent;
    QWidget *tsAddInfo;
    // Destroyed before the QWidget base deletes the child widgets, so the tree and the stack still
    // exist while the units go.
    std::vector<std::unique_ptr<KAgentCardPage>> units;
    int modifiedMarks = 0;

private:
    static constexpr int ContactsTag = -2;
    static constexpr int PersonsTag = -4;

    static QWidget *pageOf(const QTreeWidgetItem *item)
    {
        // The pointer is stored as an integer; an entry without this data reads as 0 and so gives
        // null.
        return item ? reinterpret_cast<QWidget *>(item->data(0, PageRole).value<quintptr>()) : nullptr;
    }

    template<typename Steps>
    QString saveUnits(Steps steps)
    {
        // The loop finishes before the transaction opens, so a refusal by the last unit still
        // leaves nothing written by the first.
        for (auto &unit : units) {
            if (const QString refusal = unit->Check(); !refusal.isEmpty())
                return refusal;
        }
        int id = 0;
        RunInTransaction(m_connection, [&] {
            const KAgentCardSave save = steps();
            id = save.id;
            for (auto &unit : units)
                unit->Save(save);
        });
        // Reached only when the transaction did not throw. Units may replace temporary ids here,
        // which after a failure would be wrong.
        for (auto &unit : units)
            unit->Saved(id);
        return {};
    }

    void buildTree()
    {
        auto entry = [this](QTreeWidgetItem *parent, const QString &text, int tag, QWidget *page) {
            auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tvMain, {text});
            item->setData(0, TagRole, tag);
            item->setData(0, PageRole, QVariant::fromValue(quintptr(page)));
            return item;
        };
        entry(nullptr, QStringLiteral("Main"), -1, nullptr);
        entry(nullptr, QStringLiteral("Additional information"), -8, tsAddInfo);
        entry(nullptr, QStringLiteral("Discounts"), -7, nullptr);
        QTreeWidgetItem *contact = entry(nullptr, QStringLiteral("Contacts"), ContactsTag, nullptr);
        entry(contact, QStringLiteral("Persons"), PersonsTag, nullptr);
        entry(nullptr, QStringLiteral("Accounts"), -3, nullptr);
        entry(nullptr, QStringLiteral("Notes"), -5, nullptr);
        tvMain->expandAll();
        tvMain->setCurrentItem(tvMain->topLevelItem(0));
    }

    void insertPartner(int id)
    {
        ProviderParams params{{QStringLiteral("kaid"), id},
                              {QStringLiteral("ktype"), m_kind},
                              {QStringLiteral("kakind"), 0},
                              {QStringLiteral("name"), QStringLiteral("New partner %1").arg(id)}};
        // The remaining parameters are passed as explicit nulls, so the new row carries only its
        // id, kind and name with a few zeros.
        for (const char *name : {"fullname", "birthdate", "inn", "okpo", "kpp", "certnum", "phone", "email", "www",
                                 "fax", "address", "country", "district", "city", "postindex", "notes", "ptypeid",
                                 "job", "jobtype"})
            params.append({QString::fromLatin1(name), QVariant()});
        params.append({QStringLiteral("deleted"), 0});
        params.append({QStringLiteral("ndspayer"), 0});
        ExecuteProvider(m_connection, QStringLiteral("pKAgent_Ins"), params);
    }

    int m_id = 0;
    int m_kind = 0;
    bool m_isCopy = false;
};
