// Price types through their dialog and list: each method stored as the table
// keeps it and shown again as it was chosen, a price type never derived from
// itself however long the chain, and a method from another price type always
// naming it.

#include "RefBookFixture.h"

#include "platform/data/TDataSource.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnCalcEdit.h"
#include "refbooks/dialogs/EditPriceTypes.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

// Drives the price type dialog from the list as a user would, then reads the rows back through a
// second session to see what was really stored. The seeded rows form a chain on purpose: export
// (34) is a mark-up over dealer (33), which is a discount from wholesale (32), which rests on the
// base price. Tests take that chain to check the wording of the list and to try closing it into a
// cycle, once through the dialog and once by calling the provider directly.
SeedBuilder priceTypeRows()
{
    SeedBuilder seed;
    seed.priceType(31, QStringLiteral("retail"), 20).with("def", 1);
    seed.priceType(32, QStringLiteral("wholesale"), 10);
    seed.priceTypeBelow(33, QStringLiteral("dealer"), 5, 32);
    seed.priceTypeAbove(34, QStringLiteral("export"), 8, 33);
    return seed;
}

class PriceTypesOnServer : public RefBookOnServer
{
protected:
    // Runs once for each suite, not for each test. PriceTypeMethod inherits it and, being a suite
    // of its own, calls it again.
    static void SetUpTestSuite() { startServer(priceTypeRows()); }

    // Opens the dialog of `action` on the list and plays `answer` in it.
    void runDialog(QAction *action, const std::function<void(TfrmEditPriceTypes &)> &answer)
    {
        // Has to be alive while the action is triggered, since the dialog is answered during that
        // call. The cast to a reference throws if some other dialog appears, so a wrong dialog
        // cannot pass unnoticed.
        const ModalAnswererScope scope([&answer](QDialog &shown) { answer(dynamic_cast<TfrmEditPriceTypes &>(shown)); });
        action->trigger();
    }
    // Enters a method with the controls a user would touch: the radio button first, then the
    // parent where the kind has one, then the percentage. A discount sets its parent even when it
    // is 0, which lets a test leave the choice empty.
    static void choose(TfrmEditPriceTypes &dialog, const PriceMethod &method)
    {
        const bool discount = method.kind == PriceMethodKind::DiscountFromType;
        // Clicks near the corner because a radio button reacts only on its indicator and text, and
        // the centre of a wide one can lie beyond both.
        QTest::mouseClick(discount ? dialog.rbtDisc : dialog.rbtExtra, Qt::LeftButton, {}, QPoint(6, 6));
        if (discount) {
            dialog.lcbPriceTypes->SetKeyValue(method.parent);
            typeInto(dialog, "edDisc", QString::number(method.percent));
            return;
        }
        // Entry 1 is the mark-up over another price type and entry 0 the one on the base price,
        // which needs no parent.
        dialog.cbExtra->setCurrentIndex(method.kind == PriceMethodKind::MarkupOverType ? 1 : 0);
        if (method.kind == PriceMethodKind::MarkupOverType)
            dialog.lcbPTExtra->SetKeyValue(method.parent);
        typeInto(dialog, "edExtra", QString::number(method.percent));
    }
    // Logs in anew for each call, so the values come from the server and not from the data the
    // list already holds.
    QVariantMap storedRow(int ptypeid)
    {
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto row = OpenProvider(*other, QStringLiteral("pPriceTypes_Get"), {{QStringLiteral("PTypeID"), ptypeid}});
        QVariantMap values;
        for (const char *field : {"pptypeid", "extratype", "onvalue", "num"})
            values.insert(QLatin1StringView(field), row->fieldByName(QString::fromLatin1(field))->value());
        return values;
    }
};

struct MethodCase
{
    const char *name;
    PriceMethod method;
    // Left empty when the row has no parent. Mark-up on the base price and discount both have
    // extratype 0, so this column is what tells them apart.
    QVariant pptypeid;
    int extratype;
};

void PrintTo(const MethodCase &c, std::ostream *os)
{
    *os << c.name;
}

class PriceTypeMethod : public PriceTypesOnServer, public ::testing::WithParamInterface<MethodCase>
{
};

TEST_P(PriceTypeMethod, IsStoredAsTheTableKeepsItAndShownAgainAsChosen)
{
    const MethodCase &c = GetParam();
    showList(QStringLiteral("TfmPriceTypes"));
    int made = 0;
    runDialog(list().aNew, [&](TfrmEditPriceTypes &dialog) {
        typeInto(dialog, "edName", QString::fromLatin1(c.name));
        choose(dialog, c.method);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        // Taken after the click on OK and while the dialog still exists, because the key is needed
        // once it is gone.
        made = dialog.ID;
    });
    // Seeded keys end at 34, so a new row has a greater one. If the dialog was never answered,
    // made is still 0 and the messages shown are printed as the reason.
    ASSERT_GT(made, 34) << messageTexts().join(u'\n').toStdString();
    const QVariantMap stored = storedRow(made);
    EXPECT_EQ(stored.value(QStringLiteral("pptypeid")), c.pptypeid);
    EXPECT_EQ(stored.value(QStringLiteral("extratype")).toInt(), c.extratype);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("onvalue")).toDouble(), c.method.percent);
    EXPECT_EQ(stored.value(QStringLiteral("num")).toInt(), made) << "the position is the key";
    selectKeys({made});
    // Opens the saved row again, so the method passes from the dialog to the table and back before
    // it is compared.
    runDialog(list().aProperties, [&](TfrmEditPriceTypes &dialog) { EXPECT_EQ(dialog.chosenMethod(), c.method); });
}

// The last argument names the tests after the cases. Googletest accepts only letters, digits and
// underscores there, so a case name may hold no spaces, although it is also typed as the price
// type's name.
INSTANTIATE_TEST_SUITE_P(
    Methods, PriceTypeMethod,
    ::testing::Values(MethodCase{"MarkupOnTheBasePrice", {PriceMethodKind::MarkupOnBase, 0, 12.5}, QVariant(), 0},
                      MethodCase{"MarkupOverRetail", {PriceMethodKind::MarkupOverType, 31, 7}, 31, 2},
                      MethodCase{"DiscountFromWholesale", {PriceMethodKind::DiscountFromType, 32, 3}, 32, 0}),
    [](const ::testing::TestParamInfo<MethodCase> &info) { return std::string(info.param.name); });

TEST_F(PriceTypesOnServer, TheListTellsEachMethodInWords)
{
    showList(QStringLiteral("TfmPriceTypes"));
    // Moves the dataset to the key and reads the cell the grid shows for it. recNo counts from 1
    // and the model's rows from 0, hence the subtraction.
    const auto textOf = [this](int key, const char *column) {
        RefBookList &shown = list();
        const auto *rows = dynamic_cast<const DataSetRows *>(shown.grdMain->model());
        shown.cdsMain->locate(shown.KeyField, {key});
        return rows->indexOfDataSetRow(shown.cdsMain->recNo() - 1, shown.grdMain->sectionOf(QLatin1StringView(column)))
            .data()
            .toString();
    };
    // Expected words are looked up, not written out, so the test holds in whatever language is
    // loaded.
    const QString section = QStringLiteral("fmPriceTypes");
    EXPECT_EQ(textOf(33, "colExtraDisc"), GetLangText(section, QStringLiteral("Disc")));
    EXPECT_EQ(textOf(33, "colExtra"), QStringLiteral("5% ") + GetLangText(section, QStringLiteral("From")) + QStringLiteral(" wholesale"));
    EXPECT_EQ(textOf(34, "colExtraDisc"), GetLangText(section, QStringLiteral("Extra")));
    EXPECT_EQ(textOf(34, "colExtra"),
              QStringLiteral("8% ") + GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("On")) + QStringLiteral(" dealer"));
    EXPECT_EQ(textOf(31, "colExtra"), QStringLiteral("20% ") + GetLangText(section, QStringLiteral("ExtraText")));
}

TEST_F(PriceTypesOnServer, APriceTypeDerivedFromItselfThroughOthersIsRefusedByTheDialog)
{
    showList(QStringLiteral("TfmPriceTypes"));
    // Set before the dialog opens, because the refusal shows its message during the click on OK.
    answerQuestions(mrOk);
    selectKeys({32});
    runDialog(list().aProperties, [this](TfrmEditPriceTypes &dialog) {
        // export (34) is a mark-up over dealer (33), a discount from wholesale (32).
        choose(dialog, {PriceMethodKind::MarkupOverType, 34, 1});
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        // The dialog has to stay open so that the choice can be corrected. Accepting it would give
        // the chain 32, 34, 33, 32.
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text,
                  GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("WrongPType")).arg(u"wholesale"));
    });
    // Wholesale was seeded without a parent, so null shows that the refused choice did not reach
    // the table.
    EXPECT_TRUE(storedRow(32).value(QStringLiteral("pptypeid")).isNull());
}

// Sends the same cycle straight to the provider, past the dialog's check, so the refusal has to
// come from the server.
TEST_F(PriceTypesOnServer, APriceTypeDerivedFromItselfThroughOthersIsRefusedByTheServer)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    EXPECT_THROW(ExecuteProvider(*admin, QStringLiteral("pPriceTypes_Upd"),
                                 {{QStringLiteral("ptypeid"), 32}, {QStringLiteral("name"), QStringLiteral("wholesale")},
                                  {QStringLiteral("onvalue"), 1}, {QStringLiteral("num"), 32},
                                  {QStringLiteral("def"), 0}, {QStringLiteral("deleted"), 0},
                                  {QStringLiteral("pptypeid"), 34}, {QStringLiteral("extratype"), 2}}),
                 std::exception);
    EXPECT_TRUE(storedRow(32).value(QStringLiteral("pptypeid")).isNull());
}

TEST_F(PriceTypesOnServer, ADiscountMustNameThePriceTypeItIsTakenFrom)
{
    showList(QStringLiteral("TfmPriceTypes"));
    answerQuestions(mrOk);
    const int before = int(shownKeys().size());
    runDialog(list().aNew, [this](TfrmEditPriceTypes &dialog) {
        typeInto(dialog, "edName", QStringLiteral("clearance"));
        // Parent 0 matches none of the seeded keys, so the discount is left without a price type
        // to be taken from.
        choose(dialog, {PriceMethodKind::DiscountFromType, 0, 30});
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("fmPriceTypes"), QStringLiteral("NoParentType")));
    });
    // The same number of rows as before shows that the refused price type was not added to the
    // list.
    EXPECT_EQ(int(shownKeys().size()), before);
}

} // namespace
