// The taxes a printed waybill names, read from a real server: a tax deleted
// since the document was made still gets its line with its name.

#include "documents/model/DocModel.h"
#include "documents/print/WaybillOutPrint.h"
#include "testsupport/client/AdminSessionFixture.h"

#include <gtest/gtest.h>

namespace {

// Seeds the test server with a live and a deleted tax and reads the tax list back over the test's
// own session. The names in the loaded list are checked first; the list then goes to the print of
// a one-position document, whose tax table must show the deleted tax.
constexpr int Excise = 3;
constexpr int DeletedFee = 4;

SeedBuilder taxRows()
{
    SeedBuilder seed;
    seed.tax(Excise, "Excise", 5);
    seed.tax(DeletedFee, "Old eco fee", 1).with("deleted", 1);
    return seed;
}

class PrintTaxesOnServer : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(taxRows()); }
};

TEST_F(PrintTaxesOnServer, NameEveryTaxOfTheBookDeletedOnesToo)
{
    const QList<PrintedTax> taxes = LoadPrintedTaxes(own());
    QHash<int, QString> names;
    for (const PrintedTax &tax : taxes)
        names.insert(tax.taxid, tax.name);
    EXPECT_EQ(names.value(Excise), QStringLiteral("Excise"));
    EXPECT_EQ(names.value(DeletedFee), QStringLiteral("Old eco fee"));

    DocModel doc;
    // The fields for rate and sum have to exist before the row below can hold them.
    doc.addTaxFields({Excise, DeletedFee});
    doc.mdDet.append();
    DocPos pos;
    pos.posid = doc.NextPosID();
    pos.matname = QStringLiteral("Beer");
    pos.amount = 1;
    pos.price = 12;
    pos.onvalue = 1;
    DocPosTable::write(doc.mdDet, pos);
    doc.mdDet.fieldByName(DocPosTable::taxRateField(DeletedFee))->setValue(1.0);
    doc.mdDet.fieldByName(DocPosTable::taxSumField(DeletedFee))->setValue(0.10);
    doc.mdDet.post();
    WaybillOutPrint print(doc, {}, taxes);
    ASSERT_TRUE(print.mdTaxes.locate(QStringLiteral("taxid"), {DeletedFee}));
    EXPECT_EQ(print.mdTaxes.fieldByName(u"name")->asString(), QStringLiteral("Old eco fee"));
    // Both taxes have fields in the document, but only DeletedFee was given a rate and a sum, so
    // Excise gets no line.
    EXPECT_EQ(print.mdTaxes.recordCount(), 1);
}

} // namespace
