// Shows the goods list as a pick for an incoming waybill in euro with a few
// goods picked, with "menu" the list with its popup open, or with "picker" the
// goods picker a document opens, over a test server with sample rows, for a
// person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/Register.h"
#include "catalog/goods/fMaterials.h"
#include "core/session/ClientShell.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/FormRegistry.h"
#include "shell/NavigationWindow.h"
#include "shell/navigation/Register.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ids tie the rows together: rate 2 prices currency 2, group 31 sits under group 30, and positions
// 101 and 102 belong to waybill 1. At 40 hryvnias to the euro, goods 1 that came in at 6 should be
// offered at 0.15 and goods 2 at 0.8 should be offered at 0.02. Goods 3 and 4 have no arrival, so
// a pick of them shows a line without a known price.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.rate(2, "2024-01-01", 40);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goodsGroup(30, QStringLiteral("Fasteners"));
    seed.goodsGroup(31, QStringLiteral("Nuts"), 30);
    seed.goods(1, QStringLiteral("Hex bolt M8x40"), 30).with("artikul", QStringLiteral("HB-840"));
    seed.goods(2, QStringLiteral("Flat washer M8"), 30).with("artikul", QStringLiteral("FW-8"));
    seed.goods(3, QStringLiteral("Wood screw 4x30"), 30).with("artikul", QStringLiteral("WS-430"));
    seed.goods(4, QStringLiteral("Threaded rod M8 1 m"), 30);
    seed.supplier(20, QStringLiteral("Harbour Supplies"));
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, 1, 500, 6);
    seed.position(102, 1, 2, 2000, 0.8);
    seed.arrive(1);
    seed.row(QStringLiteral("webshops")).with({{"id", 1}, {"name", QStringLiteral("North shop")}});
    return seed;
}

// Makes the pickers the navigation window's, as the program's shell does.
class PickingShell : public ClientShell
{
public:
    // ShowModalGoods asks the installed client shell for its window through this call.
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return CreateCCPicker(frameKind, section);
    }
};

// Takes dataset row numbers, counted from 0 in the list's present order, and needs at least one.
// The first becomes the current row and replaces the old selection; the others are added without
// moving the current row.
void selectRows(TfmMaterials &list, const QList<int> &rows)
{
    const auto *model = dynamic_cast<const DataSetRows *>(list.dbgMaterials->model());
    QItemSelectionModel &selection = *list.dbgMaterials->selectionModel();
    selection.setCurrentIndex(model->indexOfDataSetRow(rows.first(), 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (const int row : rows.mid(1))
        selection.select(model->indexOfDataSetRow(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument value(1) is an empty string, so the plain pick is what shows by default.
    const bool menu = app.arguments().value(1) == u"menu";
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // Picked lines get a price only while this setting is on.
    Profile().WBInAutoPrice = true;
    if (app.arguments().value(1) == u"picker") {
        // The window class and the catalog's forms are set up before ShowModalGoods asks the shell
        // for a picker.
        InstallNavigationWindow();
        RegisterCatalogForms(Forms());
        PickingShell shell;
        SetClientShell(&shell);
        DocContextRecord context;
        context.onDate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
        context.currid = 2;
        context.currencyShortName = QStringLiteral("EUR");
        ShowModalGoods(nullptr, context);
        // The shell is a local object, so the global pointer to it is cleared before it goes out
        // of scope.
        SetClientShell(nullptr);
        return 0;
    }
    QWidget window;
    window.resize(760, 540);
    auto *layout = new QVBoxLayout(&window);
    // Declared after the window on purpose to keep: the layout makes the window its parent, and
    // being destroyed first it leaves the parent before the window would delete its children.
    TfmMaterials list;
    list.PickMode = !menu;
    list.OnDate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
    list.SetGrpID(30);
    layout->addWidget(&list);
    // The pick mode, date and group are set before this, and the list is opened only after it, the
    // same order the tests' showList keeps.
    if (!menu)
        list.DoSomething();
    list.DoOpen(0);
    list.SetParam(0);
    if (!menu) {
        // The document takes the list's own date, which lies after both the seeded rate and the
        // waybill, so both count for the price.
        DocContextRecord context;
        context.onDate = list.OnDate;
        context.currid = 2;
        context.currencyShortName = QStringLiteral("EUR");
        list.setDocContext(context);
    }
    window.setWindowTitle(list.windowTitle());
    window.show();
    list.DoShow();
    if (menu) {
        selectRows(list, {1});
        // The delay lets the event loop show the window first, so that mapToGlobal gives the
        // grid's real place on the screen. With the list as context, the call is dropped if the
        // list is gone by then.
        QTimer::singleShot(300, &list, [&list] {
            list.pmMain->popup(list.dbgMaterials->viewport()->mapToGlobal(QPoint(120, 60)));
        });
    } else {
        // AddMatToDoc takes whatever is selected at that moment and appends it, so two rounds show
        // lines gathered in separate picks.
        selectRows(list, {1, 2});
        list.AddMatToDoc();
        selectRows(list, {3});
        list.AddMatToDoc();
    }
    return QApplication::exec();
}
