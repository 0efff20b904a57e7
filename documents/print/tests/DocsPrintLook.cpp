// Shows an outgoing waybill printed in the preview ("waybill"), an incoming
// one with a service spread over its goods prices ("incoming"), or the list of
// dependent documents with a few documents and positions (its print buttons
// open the preview too), in the language
// VT_LOOK_LANG picks by its index in lng.ini (0 English; the reports of the
// same language folder), for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookTexts.h"

#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "documents/model/DocModel.h"
#include "documents/print/DocsList.h"
#include "documents/print/WaybillInPrint.h"
#include "documents/print/WaybillOutPrint.h"
#include "kit/widgets/ReportWindow.h"

#include <QApplication>

namespace {

// Builds sample documents in memory, without a server, and opens the one named by the first
// argument on screen. Both waybills fill a DocModel through appendPosition, add a header with the
// parties and totals, and hand the two to a print object, whose report goes to the preview set in
// main. The list is instead shown as a live form. The totals in the headers are written by hand to
// match the positions, so changing a quantity or price means changing them too.
void appendPosition(DocModel &doc, const QString &name, const QString &unit, double amount, double price,
                    double excise = 0)
{
    DocPos pos;
    pos.posid = doc.NextPosID();
    pos.matname = name;
    pos.msrname = unit;
    // The id is negated for the article, so an id of -1 reads as A-1.
    pos.artikul = QStringLiteral("A-%1").arg(-pos.posid);
    pos.amount = amount;
    pos.price = price;
    pos.nds = 20;
    pos.onvalue = 1;
    doc.mdDet.append();
    DocPosTable::write(doc.mdDet, pos);
    // The tax fields exist only if the caller added them for tax 1, as showWaybill does. The
    // incoming sample has none and leaves the excise at 0, so they are not touched. Both must be
    // set before the post below closes the row.
    if (excise > 0) {
        doc.mdDet.fieldByName(DocPosTable::taxRateField(1))->setValue(5.0);
        doc.mdDet.fieldByName(DocPosTable::taxSumField(1))->setValue(excise);
    }
    doc.mdDet.post();
}

int showWaybill()
{
    DocModel doc;
    // Has to come before the first position, as the rows are written with these fields in place.
    // The 1 is the same tax id that names the excise for the print below.
    doc.addTaxFields({1});
    appendPosition(doc, QStringLiteral("Hex nut M8, zinc-plated steel"), QStringLiteral("pcs"), 300, 0.45);
    appendPosition(doc, QStringLiteral("Washer 8 mm"), QStringLiteral("pcs"), 300, 0.15);
    // 12 x 9.99 is 119.88, or 99.90 without VAT, and 5% of that is 4.995, given here as 4.99.
    appendPosition(doc, QStringLiteral("Machine oil, 1 l"), QStringLiteral("l"), 12, 9.99, 4.99);
    WaybillOutPrintHeader header;
    header.docnum = QStringLiteral("OUT-0042");
    header.docdate = QDate(2024, 3, 5);
    header.ent.ShortName = QStringLiteral("Romashka Ltd");
    header.ent.Address = QStringLiteral("Kyiv, Khreshchatyk 1");
    header.ent.TaxNumber = QStringLiteral("1234567890");
    header.ent.AccountNumber = QStringLiteral("26001234567");
    header.ent.BankName = QStringLiteral("First Bank");
    header.ent.BankCode = QStringLiteral("300001");
    header.kafullname = QStringLiteral("Buyer Incorporated");
    header.kaaddr = QStringLiteral("Lviv, Rynok 5");
    header.reason = QStringLiteral("Contract 7");
    header.personname = QStringLiteral("Ivanov");
    header.received = QStringLiteral("Petrov");
    header.att = QStringLiteral("15, 01.03.2024");
    // 135.00 + 45.00 + 119.88 for the goods, plus the excise of 4.99. The VAT below is a sixth of
    // the 299.88 without the excise.
    header.sumall = 304.87;
    header.sumnds = 49.98;
    WaybillOutPrintSettings settings;
    settings.printType = 0;
    WaybillOutPrint print(doc, header, {{1, QStringLiteral("Excise")}}, settings);
    print.Print();
    return 0;
}

int showIncoming()
{
    DocModel doc;
    // Added before any row, so that each position has the field and the delivery can be marked in
    // it.
    doc.addPositionField(QStringLiteral("svctoprice"), TFieldType::Integer);
    appendPosition(doc, QStringLiteral("Hex nut M8, zinc-plated steel"), QStringLiteral("pcs"), 300, 0.45);
    appendPosition(doc, QStringLiteral("Washer 8 mm"), QStringLiteral("pcs"), 300, 0.15);
    appendPosition(doc, QStringLiteral("Delivery to the store"), QStringLiteral("trip"), 1, 40);
    // appendPosition has already posted the row, so it is opened again to be marked. This must
    // happen before the next append, while the delivery is still the current row.
    doc.mdDet.edit();
    doc.mdDet.fieldByName(u"svctoprice")->setValue(1);
    doc.mdDet.post();
    appendPosition(doc, QStringLiteral("Machine oil, 1 l"), QStringLiteral("l"), 12, 9.99);
    WaybillInPrintHeader header;
    header.docnum = QStringLiteral("IN-0042");
    header.docdate = QDate(2024, 3, 5);
    header.ent.ShortName = QStringLiteral("Romashka Ltd");
    header.ent.Address = QStringLiteral("Kyiv, Khreshchatyk 1");
    header.ent.Phone = QStringLiteral("044 123 45 67");
    header.kafullname = QStringLiteral("Northern Supplies Incorporated");
    header.reason = QStringLiteral("Contract 7");
    header.personname = QStringLiteral("Ivanov");
    // The goods alone: 135.00 + 45.00 + 119.88. The delivery's 40 is spread over their prices and
    // stays out of the total.
    header.sumall = 299.88;
    header.sumnds = 49.98;
    WaybillInPrintSettings settings;
    // Lets the print type be switched without a rebuild; when the variable is unset or not a
    // number it is 0.
    settings.printType = qEnvironmentVariableIntValue("VT_LOOK_PRINTTYPE");
    settings.showModel = 2;
    WaybillInPrint print(doc, header, settings);
    print.Print();
    return 0;
}

int showDocsList()
{
    TfrmDocsList form;
    const QDateTime when(QDate(2024, 4, 2), QTime(10, 15));
    // Position 7 belongs to document 9 though there is a document 7 as well, and WO-11 is the one
    // document not checked, so both cases can be seen on screen.
    form.SetRows({
        {.docid = 7, .pwbid = 7, .wtype = -1, .num = QStringLiteral("OUT-7"), .ondate = when, .checked = true},
        {.docid = 3, .pwbid = 7, .wtype = DocsListPositionKind, .posnum = 1, .name = QStringLiteral("Hex nut M8"), .amount = 4},
        {.docid = 4, .pwbid = 7, .wtype = DocsListPositionKind, .posnum = 2, .name = QStringLiteral("Washer 8 mm"), .amount = 10},
        {.docid = 9, .pwbid = 9, .wtype = 6, .num = QStringLiteral("RET-9"), .ondate = when, .checked = true},
        {.docid = 7, .pwbid = 9, .wtype = DocsListPositionKind, .posnum = 1, .name = QStringLiteral("Bolt M8"), .amount = 2},
        {.docid = 11, .pwbid = 11, .wtype = -5, .num = QStringLiteral("WO-11"), .ondate = when},
        {.docid = 12, .pwbid = 11, .wtype = DocsListPositionKind, .posnum = 1, .name = QStringLiteral("Nut cap"), .amount = 3},
    });
    form.setWindowTitle(QStringLiteral("Documents that use the goods of waybill #IN-1"));
    form.show();
    // The form lives on the stack, so the event loop has to run here, before the function returns.
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    LookTexts texts;
    // The order is that of the language index, and the clamp below ends at the last entry: a
    // language added here needs its upper bound raised as well.
    static const char *const folders[] = {"ENG", "RUS", "UKR", "ESP"};
    // An unset or unreadable variable counts as 0 and gives English; a 9 is brought down to 3, the
    // last folder.
    const int language = std::clamp(qEnvironmentVariableIntValue("VT_LOOK_LANG"), 0, 3);
    CurrentLangSelection().RepLang = QString::fromLatin1(folders[language]);
    CurrentLangSelection().RepLangIndex = language;
    SetReportPreview(ShowReportWindow);
    CurrentLangSelection().ReportsPath =
        QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/%1/").arg(QString::fromLatin1(folders[language])));
    // Without an argument this is an empty string, which, like any unknown word, ends in the list
    // of documents.
    const QString what = app.arguments().value(1);
    if (what == u"incoming")
        return showIncoming();
    return what == u"waybill" ? showWaybill() : showDocsList();
}
