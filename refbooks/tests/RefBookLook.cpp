// Shows one reference book's list, and on request its edit dialog, over a
// test server with sample rows, for a person to look at. Built, not run by
// the tests: refbooks_look <list class> [properties|new].

#include "testsupport/client/LookSession.h"

#include "kit/forms/FormRegistry.h"
#include "kit/forms/dnBaseFrame.h"
#include "refbooks/Register.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the seed afresh and returns it by value, so main can pass it straight into the session.
// The few rows a book gets differ in which optional fields they carry, so that filled and empty
// cells can be seen side by side.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    // The functions of the books, which the navigation tree's data gives a real database.
    for (const char *className : {"TfmMeasures", "TfmAccountType", "TfmCashDesks", "TfmChargeType", "TfmCountries",
                                  "TfmWhouse", "TfmPriceTypes", "TfmTaxes", "TfmEqType"})
        seed.grant(0, QLatin1StringView(className), 0);
    seed.measure(11, QStringLiteral("piece"), QStringLiteral("pcs")).with({{"def", 1}, {"code", QStringLiteral("796")}});
    seed.measure(12, QStringLiteral("kilogram"), QStringLiteral("kg")).with("code", QStringLiteral("166"));
    seed.measure(13, QStringLiteral("metre"), QStringLiteral("m")).with("code", QStringLiteral("006"));
    seed.warehouse(3, QStringLiteral("North store")).with({{"addr", QStringLiteral("12 Harbour Road")}, {"notes", QStringLiteral("Cold room")}});
    seed.warehouse(7, QStringLiteral("South store")).with("addr", QStringLiteral("4 Mill Lane"));
    seed.priceType(31, QStringLiteral("Retail"), 20).with({{"def", 1}, {"num", 1}});
    seed.priceType(32, QStringLiteral("Wholesale"), 10).with("num", 2);
    // The last argument of rows 33 and 34 names another price type, 32 and 31, so those two are
    // seeded first.
    seed.priceTypeBelow(33, QStringLiteral("Dealer"), 5, 32).with("num", 3);
    seed.priceTypeAbove(34, QStringLiteral("Export"), 8, 31).with("num", 4);
    seed.tax(80, QStringLiteral("Excise"), 5).with("taxtype", 1);
    seed.tax(81, QStringLiteral("Ecology levy"), 1.5).with("taxtype", 2);
    // From here rows go in by table name and column name. The key column differs from table to
    // table (etypeid, cid, cashid, ctypeid, typeid) and has to be spelled out.
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 21}, {"name", QStringLiteral("Barcode scanner")}, {"def", 1}});
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 22}, {"name", QStringLiteral("Receipt printer")}});
    seed.row(QStringLiteral("countries")).with({{"cid", 70}, {"name", QStringLiteral("Norway")}, {"shortname", QStringLiteral("NO")}});
    seed.row(QStringLiteral("countries")).with({{"cid", 71}, {"name", QStringLiteral("Portugal")}, {"shortname", QStringLiteral("PT")}});
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 51}, {"name", QStringLiteral("Front desk")}, {"def", 1}});
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 52}, {"name", QStringLiteral("Back office")}});
    seed.row(QStringLiteral("chargetype")).with({{"ctypeid", 2}, {"name", QStringLiteral("Rent")}});
    seed.row(QStringLiteral("accounttype")).with({{"typeid", 41}, {"name", QStringLiteral("Deposit account")}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Argument 0 is the program itself. A missing argument 1 falls back to the measures, and a
    // missing argument 2 gives an empty string, which opens no dialog.
    const QString className = args.value(1, QStringLiteral("TfmMeasures"));
    const QString dialog = args.value(2);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    RegisterRefbookForms(Forms());
    QWidget window;
    window.resize(640, 360);
    auto *layout = new QVBoxLayout(&window);
    // The layout makes the frame a child of the window, yet the pointer here owns it. Declared
    // after the window, it is destroyed first and leaves its parent in time; in the opposite order
    // the window would delete it too.
    std::unique_ptr<TdnBaseFrame> frame = Forms().create<TdnBaseFrame>(className);
    layout->addWidget(frame.get());
    frame->DoOpen(0);
    window.setWindowTitle(frame->windowTitle());
    window.show();
    frame->DoShow();
    if (!dialog.isEmpty()) {
        // Only the exact word "new" picks aNew; any other non-empty word opens the properties.
        QAction *action = dialog == u"new" ? frame->aNew : frame->aProperties;
        // The timer can fire only once exec runs, so the dialog opens over a window already shown.
        QTimer::singleShot(300, action, &QAction::trigger);
    }
    return QApplication::exec();
}
