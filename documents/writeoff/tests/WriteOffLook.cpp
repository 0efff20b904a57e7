// Shows the write-off journal over a test server with the write-off tests'
// documents, for a person to look at: the information page of the posted
// write-off, or with an argument "positions" its positions; "editor" shows the
// editor with a new write-off made from the inventory. Built, not run by the
// tests.

#include "documents/writeoff/EditWriteOff.h"
#include "documents/writeoff/Register.h"
#include "documents/writeoff/WriteOff.h"
#include "documents/writeoff/tests/WriteOffSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "platform/data/TDataSource.h"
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
    if (app.arguments().value(1) == u"editor") {
        TfrmEditWriteOff editor;
        editor.SetParentName(QStringLiteral("fmWriteOff"));
        editor.SetOnDate(QDateTime(QDate(2024, 4, 25), QTime(9, 0)));
        editor.setid(0);
        editor.lcbWHouseOut->SetKeyValue(writeoff::Main);
        editor.GetFromInv(writeoff::Inventory60, QStringLiteral("INV-60"));
        editor.lcbChairman->SetKeyValue(writeoff::Chair);
        editor.lcbPerson1->SetKeyValue(writeoff::Member1);
        return editor.exec();
    }
    TfmWriteOff list;
    list.resize(1100, 800);
    list.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(app.arguments().value(1) == u"positions" ? TfmBaseWBDoc::pgPositions
                                                                          : TfmBaseWBDoc::pgInfo);
    list.DoSetFocus();
    return QApplication::exec();
}
