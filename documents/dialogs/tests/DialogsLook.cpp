// Shows the batch chooser of a goods item with batches in stock and ordered
// (with "serial": in serial mode), with "att" the power-of-attorney dialog, or
// with "discount" the discount for the selected positions, for a person to
// look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/dialogs/EditAtt.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/dialogs/SetDiscount.h"

#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>

namespace {

PartyBatch sampleBatch(int posid, const char *doc, int day, double amount, double price, int postype, int wtype)
{
    PartyBatch batch;
    batch.posid = posid;
    batch.postype = postype;
    batch.wbillid = posid / 10;
    batch.wtype = wtype;
    batch.docnumtxt = QString::fromLatin1(doc) + QStringLiteral(" 0%1.03.2024 10:00").arg(day);
    batch.ondate = QDateTime(QDate(2024, 3, day), QTime(10, 0));
    batch.amount = amount;
    batch.price = price;
    batch.currname = QStringLiteral("UAH");
    batch.sn = QStringLiteral("SN-00%1").arg(posid);
    return batch;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(SeedBuilder{});
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    if (shown == u"att") {
        TfrmEditAtt dialog;
        dialog.SetAttorney({QStringLiteral("A-17"), {}, QStringLiteral("Olena Koval")}, QDate(2024, 3, 12),
                           {QStringLiteral("Olena Koval"), QStringLiteral("Ivan Petrenko")});
        dialog.show();
        return QApplication::exec();
    }
    if (shown == u"discount") {
        TfrmSetDiscount dialog;
        dialog.edDisc->setValue(7);
        dialog.show();
        return QApplication::exec();
    }
    TfrmPartySelect dialog;
    dialog.SerialMode = shown == u"serial";
    dialog.SetMatName(QStringLiteral("Hex nut M8"));
    dialog.SetBatches({sampleBatch(101, "IN-1", 1, 1250, 2, 0, 1), sampleBatch(102, "IN-2", 3, 40, 2.1, 0, 1),
                       sampleBatch(104, "IN-4", 5, 2, 2.45, 0, 5), sampleBatch(201, "PO-7", 8, 300, 1.9, 1, 16)},
                      {{101, 12}, {104, 3}});
    dialog.show();
    return QApplication::exec();
}
