// Shows the returns from customers over a test server with the return tests'
// documents, for a person to look at: the journal on its positions page, or
// with an argument "editor" a new return with two positions of sales in two
// currencies, "stored" return 60 in its editor. Built, not run by the tests.

#include "docs/model/DocPosTable.h"
#include "docs/returnin/EditWBReturnIn.h"
#include "docs/returnin/Register.h"
#include "docs/returnin/ReturnShipments.h"
#include "docs/returnin/WBReturnIn.h"
#include "docs/returnin/tests/ReturnInSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

namespace {

using namespace ReturnInSeed;

void addPosition(TfrmEditWBReturnIn &editor, int sale, double price, int currid, double rate, const QString &currname)
{
    TMemoryDataSet &det = editor.Doc.mdDet;
    DocPos pos;
    pos.posid = editor.Doc.NextPosID();
    pos.matid = Nut;
    pos.matname = QStringLiteral("Nut");
    pos.msrname = QStringLiteral("pc");
    pos.wid = 1;
    pos.whname = QStringLiteral("Main warehouse");
    pos.amount = 1;
    pos.price = price;
    pos.nds = 20;
    pos.currid = currid;
    pos.currname = currname;
    pos.onvalue = rate;
    pos.ondate = QDateTime(QDate(2024, 3, 9), QTime(10, 0));
    det.append();
    DocPosTable::write(det, pos);
    ReturnPositions::setShipment(det, TPos{101, sale});
    det.post();
    editor.WMRefresh(0, TfrmEditWBReturnIn::rcPositionWritten);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(returnSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterReturnInForms(Forms());
    const QString what = app.arguments().value(1);
    const QDateTime workDay(QDate(2024, 3, 15), QTime(9, 0));
    if (what == u"editor" || what == u"stored") {
        TfrmEditWBReturnIn editor;
        editor.SetParentName(QStringLiteral("fmWaybill"));
        editor.SetOnDate(workDay);
        editor.setid(what == u"stored" ? 60 : 0);
        if (what == u"editor") {
            editor.edKAgent->SetID(Buyer);
            addPosition(editor, 501, 3, Dollar, 40, QStringLiteral("USD"));
            addPosition(editor, 302, 5, Base, 1, QStringLiteral("UAH"));
        }
        editor.show();
        return QApplication::exec();
    }
    TfmWBReturnIn list;
    list.resize(1100, 900);
    list.SetOnDate(workDay);
    list.DoOpen(QVariant());
    list.prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    list.DoSetFocus();
    return QApplication::exec();
}
