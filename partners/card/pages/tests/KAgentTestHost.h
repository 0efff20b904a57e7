#pragma once

#include "core/data/ProviderCalls.h"
#include "partners/card/KAgentCardPage.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <vector>

// The partner card as a page unit sees it, and no more: the card's tree with
// its fixed entries, a page stack, the modified mark, and the card's calls of
// the units at load, check and save.
class KAgentTestHost : public QWidget, public KAgentCardHost
{
public:
    explicit KAgentTestHost(TdnSocketConnection &connection) : m_connection(connection)
    {
        setObjectName(QStringLiteral("frmEditKAgent"));
        tvMain->setObjectName(QStringLiteral("tvMain"));
        tvMain->setHeaderHidden(true);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(tvMain);
        layout->addWidget(pcEditKAgent, 1);
        buildTree();
        connect(tvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
            if (QWidget *page = pageOf(current))
                pcEditKAgent->setCurrentWidget(page);
        });
        for (const KAgentCardPageFactory &factory : KAgentCardPageFactories())
            units.push_back(factory(*this));
        tvMain->setCurrentItem(tvMain->topLevelItem(0));
        for (const auto &unit : units)
            unit->SetCaptions();
        resize(760, 420);
    }

    QTreeWidget *tvMain = new QTreeWidget(this);
    QStackedWidget *pcEditKAgent = new QStackedWidget(this);
    std::vector<std::unique_ptr<KAgentCardPage>> units;
    int id = 0;
    int kind = 0;
    int modifiedMarks = 0;

    QString LangSection() const override { return QStringLiteral("fmKAgent"); }
    TdnSocketConnection &Connection() const override { return m_connection; }
    QWidget *Window() const override { return const_cast<KAgentTestHost *>(this); }
    int ID() const override { return id; }
    int Kind() const override { return kind; }
    QDateTime WorkingDate() const override { return QDateTime::currentDateTime(); }
    QTreeWidgetItem *Entry(int tag) const override
    {
        for (QTreeWidgetItemIterator it(tvMain); *it; ++it) {
            if ((*it)->data(0, TagRole).toInt() == tag)
                return *it;
        }
        return nullptr;
    }
    void AddPage(QWidget *page) override { pcEditKAgent->addWidget(page); }
    QWidget *AddInfoPage() const override { return pageOf(Entry(-8)); }
    void ShowPage(QWidget *page) override { pcEditKAgent->setCurrentWidget(page); }
    void FocusNextEntry(bool forward) override
    {
        QTreeWidgetItem *current = tvMain->currentItem();
        if (QTreeWidgetItem *next = forward ? tvMain->itemBelow(current) : tvMain->itemAbove(current))
            tvMain->setCurrentItem(next);
    }
    void SetModified() override { ++modifiedMarks; }

    template<typename Unit>
    Unit &unit() const
    {
        for (const auto &page : units) {
            if (auto *found = dynamic_cast<Unit *>(page.get()))
                return *found;
        }
        throw std::logic_error("no such unit");
    }

    void load(int partner, bool isCopy = false)
    {
        id = isCopy ? 0 : partner;
        for (const auto &unit : units)
            unit->Load({.id = partner, .isCopy = isCopy, .kind = kind});
    }
    // The card's save: the units' checks in order, then their steps in one
    // transaction. The key of the first check that refuses, else empty.
    QString save(int partner, bool isNew, bool isCopy = false)
    {
        for (const auto &unit : units) {
            if (const QString key = unit->Check(); !key.isEmpty())
                return key;
        }
        RunInTransaction(m_connection, [&] {
            for (const auto &unit : units)
                unit->Save({.id = partner, .isNew = isNew, .isCopy = isCopy, .kind = kind});
        });
        for (const auto &unit : units)
            unit->Saved(partner);
        return {};
    }

private:
    static QWidget *pageOf(const QTreeWidgetItem *item)
    {
        return item ? reinterpret_cast<QWidget *>(item->data(0, PageRole).value<quintptr>()) : nullptr;
    }

    QTreeWidgetItem *addEntry(QTreeWidgetItem *parent, const char *caption, int tag)
    {
        auto *entry = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvMain);
        entry->setText(0, QLatin1StringView(caption));
        entry->setData(0, TagRole, tag);
        auto *page = new QWidget(pcEditKAgent);
        page->setObjectName(QLatin1StringView(caption));
        pcEditKAgent->addWidget(page);
        entry->setData(0, PageRole, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
        return entry;
    }

    void buildTree()
    {
        addEntry(nullptr, "PageMain", -1);
        addEntry(nullptr, "AddInfo", -8);
        addEntry(nullptr, "Discounts", -7);
        QTreeWidgetItem *contact = addEntry(nullptr, "PageContact", -2);
        addEntry(contact, "PagePersons", -4);
        addEntry(nullptr, "PageAccounts", -3);
        addEntry(nullptr, "PageNotes", -5);
        tvMain->expandAll();
    }

    TdnSocketConnection &m_connection;
};
