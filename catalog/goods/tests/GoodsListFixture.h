#pragma once

// What the goods list's tests share (the list itself, its editing commands
// and the pick for a document): a shared real server, the message boxes
// answered by the test, the database read and changed behind the list's back,
// and the rows, documents and goods card the list is handed.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/goods/Register.h"
#include "catalog/goods/edit/GoodsListRows.h"
#include "catalog/goods/fMaterials.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/ModalRunner.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStringList>
#include <memory>
#include <optional>

// A goods test on `Base` (a test on the shared server): message boxes
// answered in turn, and plain SQL run as the session `database()` gives.
template<typename Base>
class GoodsTest : public Base
{
protected:
    virtual TdnSocketConnection &database() = 0;

    // Answers the message boxes in turn: a question gets the next of `answers`
    // (none left: No), a plain message OK.
    void answerQuestions(QList<int> answers)
    {
        this->shell.onMessage = [this, answers](const MessageDlgRequest &request) mutable {
            this->messages.append(request);
            if (request.buttons == mdbOk)
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        };
    }

    // The first field of the first row of a select.
    int count(const QString &sql)
    {
        auto query = ProviderDataSet(database(), QStringLiteral("pSQL"));
        query->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        query->open();
        return query->field(0)->asInteger();
    }
    void run(const QString &sql)
    {
        auto statement = ProviderDataSet(database(), QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }
    bool exists(int matid) { return count(QStringLiteral("select count(*) from materials where matid = %1").arg(matid)) == 1; }
};

// The list's logic without its window, on the shared server as the administrator.
class GoodsServerTest : public GoodsTest<WithSharedTestServer<ClientRuntimeTest>>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        admin.reset();
        ClientRuntimeTest::TearDown();
    }
    TdnSocketConnection &database() override { return *admin; }

    std::unique_ptr<TdnSocketConnection> admin;
};

// The goods list on a real server, logged in as the administrator, shown on
// the goods node of a navigation window; the test tells it what to show.
class GoodsListTest : public GoodsTest<CatalogDialogTest<TfmMaterials>>
{
protected:
    void SetUp() override
    {
        CatalogDialogTest<TfmMaterials>::SetUp();
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    }
    TdnSocketConnection &database() override { return own(); }

    // The list takes its kind from the registry.
    static void registerGoodsList()
    {
        if (!Forms().find(QStringLiteral("TfmMaterials")))
            RegisterGoodsForms(Forms());
    }

    TfmMaterials &open()
    {
        registerGoodsList();
        dialog = std::make_unique<TfmMaterials>();
        dialog->setConnection(&own());
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        dialog->DoOpen(QVariant());
        dialog->resize(900, 600);
        dialog->show();
        dialog->DoShow();
        return *dialog;
    }

    // The goods list showing `mode` with `id` as the navigation window asks.
    TfmMaterials &openOn(int id, int mode)
    {
        TfmMaterials &list = open();
        list.DoRefresh(id, mode);
        return list;
    }

    // Opens the list on goods group `group` as the navigation window does; in
    // a pick window with `context` when it is a pick for a document.
    TfmMaterials &showList(int group, bool pickWindow = false,
                           const std::optional<DocContextRecord> &context = std::nullopt)
    {
        registerGoodsList();
        dialog = std::make_unique<TfmMaterials>();
        TfmMaterials &list = *dialog;
        list.setConnection(&own());
        list.PickMode = pickWindow;
        list.SetOnDate(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        list.SetGrpID(group);
        if (pickWindow)
            list.DoSomething();
        list.DoOpen(QVariant());
        list.SetParam(0);
        if (context)
            list.setDocContext(*context);
        list.resize(760, 520);
        list.show();
        list.DoShow();
        return list;
    }

    // The ids of the list's rows in the order shown.
    static QList<int> shownIds(const TfmMaterials &list)
    {
        QList<int> ids;
        const TdnClientDataSet &rows = *list.cdsMaterials;
        const int key = rows.fieldByName(u"MATID")->index();
        for (int row = 0; row < rows.recordCount(); ++row)
            ids.append(rows.valueAt(row, key).toInt());
        return ids;
    }
    QList<int> shownIds() const { return shownIds(*dialog); }

    static int focusedId(const TfmMaterials &list)
    {
        const std::optional<TfmMaterials::Row> row = list.FocusedRow();
        return row ? row->MatID : 0;
    }

    // Selects the rows of `ids` in the grid, in that order, as ctrl-clicks do.
    static void select(TfmMaterials &list, const QList<int> &ids)
    {
        list.dbgMaterials->clearSelection();
        const auto *rows = dynamic_cast<const DataSetRows *>(list.dbgMaterials->model());
        const QList<int> shown = shownIds(list);
        for (const int id : ids) {
            const QModelIndex index = rows->indexOfDataSetRow(int(shown.indexOf(id)), 0);
            list.dbgMaterials->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Selects the rows of `ids` of the list shown in that order; the last is
    // the focused row.
    void selectIds(const QList<int> &ids)
    {
        select(*dialog, ids);
        dialog->UpdateActionList();
    }

    // The goods group a goods item is in now, as the server has it; -1 for none.
    int groupOf(int matid)
    {
        const auto goods = OpenProvider(own(), QStringLiteral("pMaterials_GetName"), {{QStringLiteral("matid"), matid}});
        const TField *group = goods->fieldByName(u"grpid");
        return group->isNull() ? -1 : group->asInteger();
    }
};

// A row of the list as the list's commands take it.
inline GoodsListRow goodsRow(int matid, const QString &name = {}, int mtype = GoodsListRow::GoodsKind)
{
    GoodsListRow row;
    row.matid = matid;
    row.name = name;
    row.mtype = mtype;
    return row;
}
inline GoodsListRow subgroupRow(int grpid, const QString &name = {})
{
    return goodsRow(grpid, name, 0);
}

// A document dated 2024-03-10 at noon, in currency `currid`, with 20 % VAT.
inline DocContextRecord documentIn(int currid, const QString &currencyShortName)
{
    DocContextRecord context;
    context.onDate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
    context.currid = currid;
    context.currencyShortName = currencyShortName;
    context.nds = 20;
    return context;
}

// What the stand-in goods card was told, in order.
inline QStringList cardCalls;

// Stands in for the goods card, which another library builds: registered
// under the card's class name, it writes each setter it gets, and the state
// of its kind box when it loads, to cardCalls.
class StandInCard : public TBaseDlg
{
public:
    StandInCard()
    {
        setObjectName(QStringLiteral("frmEditMaterials"));
        cbType = new QComboBox(this);
        cbType->setObjectName(QStringLiteral("cbType"));
        cbType->addItems({QStringLiteral("Goods"), QStringLiteral("Group")});
        cbType->setCurrentIndex(-1);
    }

    void SetGrpID(int groupId) override { cardCalls << QStringLiteral("SetGrpID %1").arg(groupId); }
    void SetParentName(const QString &name) override { cardCalls << QStringLiteral("SetParentName ") + name; }
    void SetOnDate(const QDateTime &date) override
    {
        cardCalls << QStringLiteral("SetOnDate ") + date.toString(Qt::ISODate);
    }
    void setid(int id) override
    {
        cardCalls << QStringLiteral("setid %1%2 kind %3%4")
                         .arg(id)
                         .arg(CopyMode ? QStringLiteral(" as a copy") : QString())
                         .arg(cbType->currentIndex())
                         .arg(cbType->isEnabled() ? QString() : QStringLiteral(" fixed"));
    }
    void SetIDs(const QString &ids) override { cardCalls << QStringLiteral("SetIDs ") + ids; }

    QComboBox *cbType;
};
