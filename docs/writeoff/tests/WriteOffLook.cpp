// Shows the write-off journal over a test server with the write-off tests'
// documents, for a person to look at: the information page of the posted
// write-off, or with an argument "positions" its positions. Built, not run by
// the tests.

#include "docs/writeoff/Register.h"
#include "docs/writeoff/WriteOff.h"
#include "docs/writeoff/tests/WriteOffSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(writeoff::writeOffSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterWriteOffForms(Forms());
    TfmWriteOff list;
    list.resize(1100, 800);
    list.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(app.arguments().value(1) == u"positions" ? TfmBaseWBDoc::pgPositions
                                                                          : TfmBaseWBDoc::pgInfo);
    list.DoSetFocus();
    return QApplication::exec();
}
