// What the form registry tells of a list frame class by its name: its traits,
// the names it shows, the lists that follow a notice of the client, the form a
// main window command opens, and a command whose form this build lacks.

#include "common/LangText.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QAction>
#include <QDialog>

namespace {

// The registry is filled anew for each test with three lists and one dialog, so the tests can tell
// a registered name from an unknown one.
class FormTraits : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        // Registered before TfmOrders although it comes later by name, which lets the notice test
        // tell the two orders apart.
        forms.add(FormInfo::list<QWidget>(QStringLiteral("TfmStock"), {.kind = fkStock,
                                                                       .tagless = true,
                                                                       .changeCodes = {cnStock},
                                                                       .notices = {{ClientNotice::OptionsSaved}},
                                                                       .treeLevel = TreeLevel::Stock}));
        forms.add(FormInfo::list<QWidget>(QStringLiteral("TfmReports"),
                                          {.aliases = {QStringLiteral("f_RepWH"), QStringLiteral("f_RepKA")}}));
        // The first notice carries a tag, -16. The second gives none and is expected back with 0.
        forms.add(FormInfo::list<QWidget>(QStringLiteral("TfmOrders"),
                                          {.notices = {{ClientNotice::EnterpriseDocuments, -16},
                                                       {ClientNotice::OptionsSaved}}}));
        // The only form here with a main window command. As a dialog it also has no frame traits.
        FormInfo import = FormInfo::of<QDialog>(QStringLiteral("TfrmImport"));
        import.mainCommand = QStringLiteral("aExcelImport");
        forms.add(import);
    }

    FormRegistry forms;
};

TEST_F(FormTraits, AreFoundByTheFramesClassNameAndADialogHasNone)
{
    const FrameTraits *stock = forms.frameTraits(QStringLiteral("TfmStock"));
    // Fatal, because the pointer is used in the checks that follow.
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->kind, fkStock);
    EXPECT_TRUE(stock->tagless);
    EXPECT_EQ(stock->changeCodes, QList<ChangeNotifyCode>{cnStock});
    EXPECT_EQ(forms.info(QStringLiteral("TfmStock")).FrameKind(), fkStock);
    EXPECT_EQ(forms.frameTraits(QStringLiteral("TfrmImport")), nullptr) << "a dialog is no list";
    EXPECT_EQ(forms.frameTraits(QStringLiteral("TfmNothing")), nullptr);
    EXPECT_EQ(forms.frameTraits(QStringLiteral("tfmstock")), nullptr) << "names are compared exactly";

    EXPECT_EQ(forms.treeLevelOf(QStringLiteral("TfmStock")), TreeLevel::Stock);
    EXPECT_EQ(forms.treeLevelOf(QStringLiteral("TfmOrders")), TreeLevel::None);
    EXPECT_EQ(forms.treeLevelOf(QStringLiteral("TfrmImport")), TreeLevel::None);
    EXPECT_EQ(forms.treeLevelOf(QString()), TreeLevel::None);
}

TEST_F(FormTraits, ANodeOfAnAliasShowsTheFrameThatNamesIt)
{
    EXPECT_EQ(forms.frameClassOf(QStringLiteral("f_RepWH")), u"TfmReports");
    EXPECT_EQ(forms.frameClassOf(QStringLiteral("f_RepKA")), u"TfmReports");
    // A name that is no alias comes back unchanged, whether it is a registered class, an unknown
    // name or empty. f_RepFin only looks like the two aliases of TfmReports.
    for (const char *name : {"f_RepFin", "TfmStock", "TfmNothing", ""})
        EXPECT_EQ(forms.frameClassOf(QLatin1StringView(name)), QLatin1StringView(name)) << name;
}

TEST_F(FormTraits, AClientNoticeNamesTheListsThatFollowItWithTheirTags)
{
    using Lists = QList<std::pair<QString, int>>;
    // Expected in the order of the class names, not in that of registration, where TfmStock came
    // first.
    EXPECT_EQ(forms.refreshedAfter(ClientNotice::OptionsSaved),
              (Lists{{QStringLiteral("TfmOrders"), 0}, {QStringLiteral("TfmStock"), 0}}));
    EXPECT_EQ(forms.refreshedAfter(ClientNotice::EnterpriseDocuments), (Lists{{QStringLiteral("TfmOrders"), -16}}));
    EXPECT_TRUE(forms.refreshedAfter(ClientNotice::DefaultEnterprise).isEmpty());
}

TEST_F(FormTraits, AMainWindowCommandFindsTheFormThatNamesIt)
{
    ASSERT_NE(forms.formOfCommand(QStringLiteral("aExcelImport")), nullptr);
    EXPECT_EQ(forms.formOfCommand(QStringLiteral("aExcelImport"))->className, u"TfrmImport");
    EXPECT_EQ(forms.formOfCommand(QStringLiteral("aOptions")), nullptr);
    // The three lists leave mainCommand unset, so an empty command must not match one of them.
    EXPECT_EQ(forms.formOfCommand(QString()), nullptr) << "a form that names no command answers none";
}

TEST_F(FormTraits, ACommandWhoseFormThisBuildLacksIsOffAndSaysWhy)
{
    // Has to come before the text is looked up, as the reason is compared with the tool tip below.
    loadClientTexts();
    const QString why = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    // With an empty reason, the comparison with the tool tip would prove nothing.
    ASSERT_FALSE(why.isEmpty());
    QAction command(QStringLiteral("Import..."));
    struct Case
    {
        bool enabled;
        const char *className;
        bool on;
        bool saysWhy;
    };
    // A form that is there follows the flag: false turns the command off without giving the
    // reason. A missing form turns it off whatever the flag says, so true with TfrmMissing gives
    // off and the reason. An empty class name counts as missing.
    for (const Case &c : {Case{true, "TfrmImport", true, false}, Case{false, "TfrmImport", false, false},
                          Case{true, "TfrmMissing", false, true}, Case{false, "TfrmMissing", false, true},
                          Case{true, "", false, true}}) {
        EnableFormCommand(command, c.enabled, QLatin1StringView(c.className), forms);
        EXPECT_EQ(command.isEnabled(), c.on) << c.className << " " << c.enabled;
        // Compares with the reason only, so where none is expected, another tool tip is accepted.
        EXPECT_EQ(command.toolTip() == why, c.saysWhy) << c.className << " " << c.enabled;
    }
}

TEST_F(FormTraits, AListsTableIsTheOwnTableOfItsRightsClass)
{
    // Not added to the registry: Table() works from the FormInfo alone. The class's own name leads
    // to no table, and setting rightsClass on the same object afterwards is enough to make it find
    // measures.
    FormInfo measures = FormInfo::list<QWidget>(QStringLiteral("TfmMyMeasures"));
    EXPECT_FALSE(measures.Table()) << "a rights class without a table";
    measures.rightsClass = QStringLiteral("TfmMeasures");
    // Fatal, since the lines below read through the result, which is empty when there is no table.
    ASSERT_TRUE(measures.Table());
    EXPECT_EQ(measures.Table()->table, u"measures");
    EXPECT_EQ(measures.Table()->key, u"mid");
    EXPECT_TRUE(measures.Table()->isDeletable());
    const FormInfo banks = FormInfo::list<QWidget>(QStringLiteral("TfmBank"));
    EXPECT_EQ(banks.Table()->table, u"banks") << "its own table, not its contact persons";
}

} // namespace
