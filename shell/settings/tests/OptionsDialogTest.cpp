// The settings dialog as a user moves through it: the page tree by the
// accounting rules, the group pages, the controls that switch others on and
// off, the rounding preview and a change of the interface language.

#include "OptionsFixture.h"

#include "common/CountryRules.h"
#include "common/RegistryValues.h"
#include "core/session/LangSettings.h"
#include "kit/forms/FormRegistry.h"
#include "shell/settings/OptionsDocuments.h"
#include "shell/settings/Register.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Looks for parentText at every depth of the tree and uses the first match, returning the keys
// that its direct children hold under Qt::UserRole + 1 in column 0. An unknown parent and a
// childless one both give an empty list, so a caller has to rule that out before it trusts a "does
// not contain" result.
QStringList childKeys(const QTreeWidget *tree, const QString &parentText)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(parentText, Qt::MatchExactly | Qt::MatchRecursive);
    QStringList keys;
    if (found.isEmpty())
        return keys;
    for (int i = 0; i < found.first()->childCount(); ++i)
        keys.append(found.first()->child(i)->data(0, Qt::UserRole + 1).toString());
    return keys;
}

using OptionsDialog = OptionsTest;

// ---- the tree by the accounting rules

struct RulesCase
{
    int accRules;
    // Decides two expectations at once: the Invoice node in the tree and the gbTorg13 box.
    bool taxedInvoices;
    bool taxWaybills;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RulesCase; a failing case is then named by its rules instead of by raw bytes.
void PrintTo(const RulesCase &c, std::ostream *os)
{
    *os << "rules " << c.accRules;
}

// OptionsTest already brings the GoogleTest base class, so only WithParamInterface is added;
// TestWithParam would bring in that base a second time.
class OptionsTree : public OptionsTest, public ::testing::WithParamInterface<RulesCase>
{
protected:
    void TearDown() override
    {
        // The rules object outlives the test, so the value set by a case would otherwise carry
        // over to later tests. TearDown also runs after a failed ASSERT, including the one that
        // found no rules object, hence the null check.
        if (CountryRules())
            CountryRules()->SetAccRules(-1);
        OptionsTest::TearDown();
    }
};

TEST_P(OptionsTree, ListsTheNationalDocumentPagesOfTheRulesInForce)
{
    ASSERT_NE(CountryRules(), nullptr);
    // The country stays the same in every case, so only the accounting rules vary; both are in
    // place before the dialog opens.
    ASSERT_TRUE(CountryRules()->SelectByCode(QStringLiteral("UA")));
    CountryRules()->SetAccRules(GetParam().accRules);
    openDialog();
    const QStringList documents = childKeys(dialog->tvMain, GetLangText(QStringLiteral("frmMain"), QStringLiteral("Docs")));
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_EQ(documents.contains(QStringLiteral("Invoice")), GetParam().taxedInvoices);
    EXPECT_EQ(documents.contains(QStringLiteral("TaxWB")), GetParam().taxWaybills);
    // isHidden() reports the box's own state, while isVisible() would also be false whenever a
    // parent or its page is not showing.
    EXPECT_EQ(!control<QGroupBox>("gbTorg13")->isHidden(), GetParam().taxedInvoices);
}

// Russian rules expect Invoice without TaxWB, Ukrainian rules the reverse, and the last two cases
// expect neither.
INSTANTIATE_TEST_SUITE_P(Rules, OptionsTree,
                         ::testing::Values(RulesCase{arcRussia, true, false}, RulesCase{arcUkraine, false, true},
                                           RulesCase{arcGeneral, false, false}, RulesCase{arcUSA, false, false}));

// ---- opening

// The main window and the navigation window know the dialog by its class name only.
TEST_F(OptionsDialog, IsMadeByItsClassNameOnceRegistered)
{
    FormRegistry forms;
    RegisterSettingsForms(forms);
    // The repeated call must find the name taken and leave the first registration usable.
    RegisterSettingsForms(forms);
    const std::unique_ptr<QWidget> made = forms.info(QStringLiteral("TfrmOptions")).create();
    EXPECT_NE(qobject_cast<TfrmOptions *>(made.get()), nullptr);
}

// ---- navigation

TEST_F(OptionsDialog, OpensOnTheCommonPageAndAGroupNodeListsItsChildren)
{
    openDialog();
    EXPECT_EQ(dialog->ActivePage(), 0);
    const QString warehouse = GetLangText(QStringLiteral("frmMain"), QStringLiteral("WMat"));
    // Without MatchRecursive only top-level nodes are searched, so this picks the group node
    // itself even if a deeper node has the same caption.
    dialog->tvMain->setCurrentItem(dialog->tvMain->findItems(warehouse, Qt::MatchExactly).first());

    EXPECT_EQ(dialog->ActivePage(), TfrmOptions::GroupPage);
    EXPECT_EQ(dialog->gbGrp->title(), u' ' + warehouse + u' ');
    QStringList rows;
    for (int i = 0; i < dialog->tlGrp->topLevelItemCount(); ++i)
        rows.append(dialog->tlGrp->topLevelItem(i)->text(1));
    const QString section = QStringLiteral("frmOptions");
    // The lists are compared whole, so a changed order of the child pages fails as well as a
    // missing or extra one.
    EXPECT_EQ(rows, (QStringList{GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Title")),
                                 GetLangText(section, QStringLiteral("WBMove")), GetLangText(section, QStringLiteral("WBRest")),
                                 GetLangText(section, QStringLiteral("WriteOff")), GetLangText(section, QStringLiteral("Inv"))}));
}

// Longer captions widen the dialog: no choice is cut short and no page scrolls sideways.
TEST_F(OptionsDialog, TheCommonPageShowsEveryChoiceWholeInEachLanguage)
{
    // The loop changes the language of the shared manager, so the index in force is kept to be put
    // back afterwards.
    const int active = LangManager()->ActiveLngIndex();
    for (int language = 0; language < LangManager()->GetLngCount(); ++language) {
        LangManager()->setActiveLngIndex(language);
        openDialog();
        for (const QComboBox *box : dialog->findChildren<QComboBox *>()) {
            // Combo boxes on pages that are not current count as invisible and are skipped, which
            // limits the check to the page the dialog opens on.
            if (box->isVisible())
                EXPECT_GE(box->width(), box->sizeHint().width()) << language << ' ' << box->objectName().toStdString();
        }
        const auto *page = qobject_cast<QScrollArea *>(dialog->pcMain->currentWidget());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << language;
    }
    LangManager()->setActiveLngIndex(active);
}

TEST_F(OptionsDialog, ClickingARowsJumpIconShowsThatChildsPage)
{
    openDialog();
    const QString documents = GetLangText(QStringLiteral("frmMain"), QStringLiteral("Docs"));
    dialog->tvMain->setCurrentItem(dialog->tvMain->findItems(documents, Qt::MatchExactly).first());
    QTreeWidgetItem *outgoing = dialog->tlGrp->findItems(GetLangText(QStringLiteral("frmOptions"), QStringLiteral("WBOut")),
                                                         Qt::MatchExactly, 1)
                                    .first();
    // Emitting the signal directly reaches the handler without depending on where the row is
    // drawn. Column 1 holds the caption, column 2 the jump icon.
    emit dialog->tlGrp->itemClicked(outgoing, 1);
    EXPECT_EQ(dialog->ActivePage(), TfrmOptions::GroupPage) << "only the jump column jumps";
    emit dialog->tlGrp->itemClicked(outgoing, 2);
    EXPECT_EQ(dialog->pcMain->currentWidget()->objectName(), QStringLiteral("tsWBOut"));
    // The row is read again after the jump, so the group list must keep its items when another
    // page comes to the front.
    EXPECT_EQ(dialog->tvMain->currentItem()->text(0), outgoing->text(1));
}

// ---- controls that switch others

TEST_F(OptionsDialog, AutomaticNumberingSwitchesPrefixSuffixAndNumberOfItsOwnPage)
{
    openDialog();
    // The two pages get opposite settings, so a handler that reached the other page's boxes would
    // fail one of the loops.
    check("chbInvAutoNum", false);
    check("chbWriteOffAutoNum", true);
    for (const char *name : {"edInvPrefix", "edInvSuffix", "edInvCurrNum"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    for (const char *name : {"edWriteOffPrefix", "edWriteOffSuffix", "edWriteOffCurrNum"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
}

TEST_F(OptionsDialog, WeightBarCodesOffDisablesEveryPositionBox)
{
    openDialog();
    check("chbBC_Weight", false);
    for (const char *name : {"edBCCodeFrom", "edBCCodeTo", "edBCCodeIntFrom", "edBCCodeIntTo", "edBCCodeFracFrom",
                             "edBCCodeFracTo"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    check("chbBC_Weight", true);
    EXPECT_TRUE(control<QWidget>("edBCCodeFrom")->isEnabled());
}

TEST_F(OptionsDialog, TheRecycleBinIsShownOffAndCannotBeSwitchedOn)
{
    openDialog();
    EXPECT_FALSE(control<QCheckBox>("chbDelToBin")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chbDelToBin")->isEnabled());
}

// ---- rounding

struct PreviewCase
{
    int type;
    // Number of integer digits rounded away: 2 rounds to hundreds, so 12345.6789 becomes 12400
    // with type 1.
    int roundInt;
    int roundFrac;
    // The expected examples without their captions; empty when type 0 rounds nothing.
    QStringList lines;
};

void PrintTo(const PreviewCase &c, std::ostream *os)
{
    *os << "type " << c.type << " int " << c.roundInt << " frac " << c.roundFrac;
}

// The preview is a static function of its three arguments, so these cases need neither the dialog
// nor its fixture.
class RoundingPreview : public ::testing::TestWithParam<PreviewCase>
{
};

TEST_P(RoundingPreview, ShowsBothExamplesRounded)
{
    const QString preview = TOptWBOut::RoundingPreview(GetParam().type, GetParam().roundInt, GetParam().roundFrac);
    QStringList values;
    // Keeps what follows the first ": ", which drops the caption and leaves only the numbers to
    // compare.
    for (const QString &line : preview.split(u'\n', Qt::SkipEmptyParts))
        values.append(line.section(QStringLiteral(": "), 1));
    EXPECT_EQ(values, GetParam().lines);
}

// With two decimals, type 1 rounds 1.2345 up to 1.24 and type 2 cuts it to 1.23. In the last case
// even 1.2345 goes up to a full 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundingPreview,
    ::testing::Values(PreviewCase{0, 0, 2, {}},
                      PreviewCase{1, 0, 2, {QStringLiteral("1.2345 -> 1.24"), QStringLiteral("12345.6789 -> 12345.68")}},
                      PreviewCase{2, 0, 2, {QStringLiteral("1.2345 -> 1.23"), QStringLiteral("12345.6789 -> 12345.67")}},
                      PreviewCase{1, 2, 0, {QStringLiteral("1.2345 -> 100"), QStringLiteral("12345.6789 -> 12400")}}));

TEST_F(OptionsDialog, RoundingNoneEmptiesThePreviewAndDisablesTheDigits)
{
    openDialog();
    // A rounding type is chosen first so that the later switch to 0 has enabled controls and a
    // filled preview to undo.
    choose("cbRPType", 1);
    EXPECT_TRUE(control<QRadioButton>("rbtRFrac")->isEnabled());
    EXPECT_TRUE(control<QLabel>("lRDigitsCount")->text().contains(QStringLiteral("->")));
    choose("cbRPType", 0);
    EXPECT_FALSE(control<QRadioButton>("rbtRFrac")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("edRFrac")->isEnabled());
    EXPECT_FALSE(control<QLabel>("lRDigitsCount")->text().contains(QStringLiteral("->")));
}

// ---- language

TEST_F(OptionsDialog, AChangedInterfaceLanguageRenamesTheDialogAndKeepsItsPage)
{
    openDialog();
    // Read before the change, because the node is found by its old caption and the new caption is
    // later compared with it.
    const QString interfaceText = GetLangText(QStringLiteral("frmOptions"), QStringLiteral("Interface"));
    dialog->tvMain->setCurrentItem(dialog->tvMain->findItems(interfaceText, Qt::MatchExactly | Qt::MatchRecursive).first());
    auto *languages = control<QComboBox>("cbLang");
    // Gives 2 when the current index is 1 and otherwise 1, so the choice is always a real change.
    const int other = CurrentLangSelection().LangIndex == 1 ? 2 : 1;
    choose("cbLang", other);
    pressApply();

    EXPECT_EQ(CurrentLangSelection().LangIndex, other);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("frmOptions"), QStringLiteral("Title")));
    EXPECT_NE(GetLangText(QStringLiteral("frmOptions"), QStringLiteral("Interface")), interfaceText);
    EXPECT_EQ(dialog->ActivePage(), 2);
    // The caption is looked up again in the new language, which shows that the selected node was
    // renamed and the selection kept.
    EXPECT_EQ(dialog->tvMain->currentItem()->text(0), GetLangText(QStringLiteral("frmOptions"), QStringLiteral("Interface")));
    // The pointer was taken before Apply, so renaming must reuse the combo box rather than rebuild
    // it.
    EXPECT_EQ(languages->currentIndex(), other);
}

TEST_F(OptionsDialog, ChangingOnlyTheReportLanguageKeepsTheInterfaceLanguage)
{
    const int interfaceLanguage = CurrentLangSelection().LangIndex;
    openDialog();
    // Gives 2 when the report language is 3 and otherwise 3, so Apply always has a change to
    // store.
    const int report = CurrentLangSelection().RepLangIndex == 3 ? 2 : 3;
    choose("cbRepLang", report);
    pressApply();

    EXPECT_EQ(CurrentLangSelection().LangIndex, interfaceLanguage);
    // The selection and the registry hold the language's code, not its index; LangCodes translates
    // the chosen index for both checks.
    EXPECT_EQ(CurrentLangSelection().RepLang, QString(LangCodes[std::size_t(report)]));
    QString stored;
    EXPECT_TRUE(ReadFromRegStr(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("RepLang"), stored, RegRoot::HKCU));
    EXPECT_EQ(stored, QString(LangCodes[std::size_t(report)]));
}

} // namespace
