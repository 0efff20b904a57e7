// Shows the outgoing waybills journal over a test server with the journal
// tests' waybills, for a person to look at: the positions page, or with an
// argument "info" or "links" that page; "columns" shows June's waybill with
// every column of its positions, scrolled to the last ones. Built, not run by the tests.

#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "documents/journal/tests/JournalSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(journal::journalSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterWaybillOutJournal(Forms());
    const QString page = app.arguments().value(1);
    TfmWaybillOut list;
    list.resize(page == u"columns" ? 2500 : 1100, 950);
    list.SetOnDate(QDateTime(QDate(2024, page == u"columns" ? 6 : 3, 15), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(page == u"info"    ? TfmBaseWBDoc::pgInfo
                                 : page == u"links" ? TfmBaseWBDoc::pgLinks
                                                    : TfmBaseWBDoc::pgPositions);
    if (page == u"columns") {
        for (const QString &column : list.tsPositions->grdDet->columnNames())
            list.tsPositions->grdDet->setColumnShown(column, true);
        QTimer::singleShot(2000, &list, [&list] {
            QScrollBar *scroll = list.tsPositions->grdDet->horizontalScrollBar();
            scroll->setValue(scroll->maximum());
        });
    }
    list.DoSetFocus();
    return QApplication::exec();
}
