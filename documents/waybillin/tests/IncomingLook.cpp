// Shows the incoming waybills journal over a test server with the incoming
// journal tests' waybills, for a person to look at: the positions page, or
// with an argument "info" or "links" that page; with "register" the register
// of waybills instead. Built, not run by the tests.

#include "documents/journal/Register.h"
#include "documents/waybillin/Register.h"
#include "documents/journal/WBReestr.h"
#include "documents/waybillin/Waybill.h"
#include "documents/waybillin/tests/IncomingSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

namespace {

void showFrame(TfmBaseWBDoc &frame)
{
    frame.resize(1100, 700);
    frame.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    frame.DoOpen(QVariant());
    frame.panFilter->prdMain->setPeriodType(ptMonth);
    frame.show();
    frame.DoShow();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(incoming::incomingSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterWaybillInJournal(Forms());
    RegisterWBReestrForms(Forms());
    const QString page = app.arguments().value(1);
    if (page == u"register") {
        TfmWBReestr documents;
        showFrame(documents);
        documents.DoSetFocus();
        return QApplication::exec();
    }
    TfmWaybill waybills;
    showFrame(waybills);
    waybills.pcMain->setCurrentIndex(page == u"info"    ? TfmBaseWBDoc::pgInfo
                                     : page == u"links" ? TfmBaseWBDoc::pgLinks
                                                        : TfmBaseWBDoc::pgPositions);
    waybills.DoSetFocus();
    return QApplication::exec();
}
