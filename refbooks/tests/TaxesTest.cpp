// The tax list with its VAT row, which lives in the list only, and the tax
// dialog's kinds of partner.

#include "RefBookFixture.h"

#include "refbooks/dialogs/EditTaxes.h"
#include "refbooks/frames/fmTaxes.h"

#include <QRadioButton>

namespace {

// Rows 80 and 82 store a kind of partner and rows 81 and 83 leave it out, so the list can be
// checked for both. The tests that alter data use rows of their own: 82 is edited and 83 deleted.
SeedBuilder taxRows()
{
    SeedBuilder seed;
    seed.tax(80, QStringLiteral("excise"), 5).with("taxtype", 1);
    seed.tax(81, QStringLiteral("ecology"), 1.5);
    seed.tax(82, QStringLiteral("tourism"), 2).with("taxtype", 1);
    seed.tax(83, QStringLiteral("stamp duty"), 0.5);
    return seed;
}

class TaxesOnServer : public RefBookOnServer
{
protected:
    static void SetUpTestSuite() { startServer(taxRows()); }

    // Reads a cell as the grid shows it, not the stored value. It moves the list's current record
    // to the key first; recNo counts from 1 and model rows from 0, so record 3 is read from row 2.
    QString textOf(int key, const char *column)
    {
        RefBookList &shown = list();
        const auto *rows = dynamic_cast<const DataSetRows *>(shown.grdMain->model());
        shown.cdsMain->locate(shown.KeyField, {key});
        return rows->indexOfDataSetRow(shown.cdsMain->recNo() - 1, shown.grdMain->sectionOf(QLatin1StringView(column)))
            .data()
            .toString();
    }
};

TEST_F(TaxesOnServer, TheListShowsTheVatRateAsARowThatOffersNothing)
{
    logInAsAdmin();
    // The rate is set before the list is shown, because the VAT row takes its value from the
    // profile when the list is read.
    Profile().NDS = 18;
    showList(QStringLiteral("TfmTaxes"));
    ASSERT_TRUE(shownKeys().contains(TfmTaxes::VatRowKey));
    EXPECT_EQ(textOf(TfmTaxes::VatRowKey, "colName"), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NDS")));
    EXPECT_EQ(list().cdsMain->lookup(QStringLiteral("taxid"), {TfmTaxes::VatRowKey}, QStringLiteral("onvalue")).toDouble(), 18);
    selectKeys({TfmTaxes::VatRowKey});
    EXPECT_FALSE(list().aProperties->isEnabled());
    EXPECT_FALSE(list().aPatternInsert->isEnabled());
    EXPECT_FALSE(list().aDel->isEnabled());
    // An ordinary row must switch the actions on again, which shows that they follow the
    // selection.
    selectKeys({81});
    EXPECT_TRUE(list().aProperties->isEnabled());
    EXPECT_TRUE(list().aDel->isEnabled());
    list().aRefresh->trigger();
    EXPECT_EQ(shownKeys().count(TfmTaxes::VatRowKey), 1) << "rebuilt once after every reading";
}

// Return on the VAT row must end in one information message. The count is asserted first, since
// first() needs a message to be there.
TEST_F(TaxesOnServer, OpeningTheVatRowTellsWhereItsRateIsSet)
{
    showList(QStringLiteral("TfmTaxes"));
    selectKeys({TfmTaxes::VatRowKey});
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    QTest::keyClick(list().grdMain, Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().kind, mdkInformation);
    EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("fmTaxes"), QStringLiteral("VatRowInfo")));
}

TEST_F(TaxesOnServer, AStoredKindOfPartnerShowsInTheListAndOpensChosen)
{
    showList(QStringLiteral("TfmTaxes"));
    EXPECT_EQ(textOf(80, "colType"), GetLangText(QStringLiteral("fmTaxes"), QStringLiteral("Persons")));
    EXPECT_EQ(textOf(81, "colType"), GetLangText(QStringLiteral("fmTaxes"), QStringLiteral("AllKA")));
    selectKeys({82});
    // The answerer has to exist before the action is triggered: the dialog is modal, so trigger
    // returns only after the dialog has closed, and the list is read after that.
    const ModalAnswererScope scope([](QDialog &shown) {
        auto &dialog = dynamic_cast<TfrmEditTaxes &>(shown);
        EXPECT_TRUE(dialog.rbtPersons->isChecked());
        EXPECT_EQ(dialog.edName->text(), u"tourism");
        // The click goes near the left edge, where the round mark is. The centre of a wide radio
        // button can lie beyond its text, where a click does nothing.
        QTest::mouseClick(dialog.rbtFirms, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    list().aProperties->trigger();
    EXPECT_EQ(textOf(82, "colType"), GetLangText(QStringLiteral("fmTaxes"), QStringLiteral("Firms")));
}

// Both rows are selected, but only 83 may go. A single message means that the VAT row was passed
// over without a notice of its own.
TEST_F(TaxesOnServer, DeletingEveryRowPassesOverTheVatRow)
{
    answerQuestions(mrYes);
    showList(QStringLiteral("TfmTaxes"));
    selectKeys({83, TfmTaxes::VatRowKey});
    list().DoDelete();
    EXPECT_FALSE(shownKeys().contains(83));
    EXPECT_TRUE(shownKeys().contains(TfmTaxes::VatRowKey));
    EXPECT_EQ(messages.size(), 1) << "only the question";
}

} // namespace
