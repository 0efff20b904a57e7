// Shows the returns from customers over a test server with the return tests'
// documents, for a person to look at: the journal on its positions page, or
// with an argument "editor" a new return with two positions of sales in two
// currencies, "stored" return 60 in its editor. Built, not run by the tests.

#include "documents/returnin/EditWBReturnIn.h"
#include "documents/returnin/Register.h"
#include "documents/returnin/WBReturnIn.h"
#include "documents/returnin/tests/ReturnInSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <tuple>

using namespace ReturnInSeed;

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
            for (const auto &[sale, price, currid, rate] : {std::tuple{501, 3.0, Dollar, 40.0}, {302, 5.0, Base, 1.0}}) {
                AddReturnedPosition(editor.Doc, sale, 1, price, currid, rate);
                editor.WMRefresh(0, TfrmEditWBReturnIn::rcPositionWritten);
            }
        }
        editor.show();
        return QApplication::exec();
    }
    TfmWBReturnIn list;
    list.resize(1100, 900);
    list.SetOnDate(workDay);
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    list.DoSetFocus();
    return QApplication::exec();
}
