// Shows the outgoing waybills journal over a test server with the posting
// tests' waybills and, once it is up, posts or unposts one of them as the
// Check command does, with the program's message boxes: "returned" (the
// default) a sale that a return from the customer keeps posted, its question
// and its dependents; "sale" a sale that can be posted; "expected" a sale of
// goods not arrived yet. The questions come in the program's own message
// window. For a person to look at, in the language VT_LOOK_LANG picks. Built, not run by the tests.

#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "documents/posting/tests/PostingSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "shell/MessageDlg.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(posting::postingSeed());
    if (!look.isLoggedIn())
        return 1;
    SetMessageDlgHandler(ExecMessageDlg);
    RegisterWaybillOutJournal(Forms());
    TfmWaybillOut list;
    list.resize(1100, 700);
    list.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    const QString which = app.arguments().value(1);
    const int wbillid = which == u"sale"       ? posting::JournalSale
                        : which == u"expected" ? posting::SaleOfExpected
                                               : posting::ReturnedSale;
    list.cdsMain->locate(QStringLiteral("wbillid"), {wbillid});
    list.DoLocate(list.currentValue(u"docid").toInt());
    list.DoSetFocus();
    QTimer::singleShot(500, &list, [&list] { list.aCheck->trigger(); });
    return QApplication::exec();
}
