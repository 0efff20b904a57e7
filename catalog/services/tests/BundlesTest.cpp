// The bundles journal on a real server: its list stays empty, nothing acts on
// a document, and the layout it was left in comes back.

#include "catalog/services/tests/ServicesFixture.h"

#include "catalog/services/Bundles.h"
#include "common/RegistryValues.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>

using namespace services_test;

namespace {

// Holds the journal as a member and not as a local, so the reference from openJournal() stays good
// until the next call of openJournal() or until TearDown.
class BundlesJournal : public ServicesListTest
{
protected:
    std::unique_ptr<TfmBundles> journal;

    // Each call replaces the journal. The new one is built first, then the old one is destroyed by
    // the assignment, so a reference from an earlier call must not be used afterwards.
    TfmBundles &openJournal()
    {
        journal = std::make_unique<TfmBundles>();
        journal->setConnection(&own());
        journal->SetOnDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
        journal->DoOpen(QVariant());
        journal->resize(900, 600);
        journal->show();
        journal->DoShow();
        return *journal;
    }
    void TearDown() override
    {
        // The journal was given own() as its connection, so it goes before the base fixture takes
        // down what it set up.
        journal.reset();
        ServicesListTest::TearDown();
    }
};

} // namespace

TEST_F(BundlesJournal, OpensEmptyWithTheCounterAtNothingAndItsCommandsOff)
{
    TfmBundles &shown = openJournal();
    EXPECT_EQ(shown.grdMain->model()->rowCount(), 0);
    EXPECT_EQ(shown.panFooter->stCount->text(), u"0");
    for (QAction *editing : {shown.aNew, shown.aProperties, shown.aDel, shown.aPatternInsert, shown.aCheck, shown.aPrint})
        EXPECT_FALSE(editing->isEnabled()) << editing->objectName().toStdString();
    EXPECT_TRUE(shown.aRefresh->isEnabled());
    // Called directly, past the disabled actions, to check that the methods themselves do nothing.
    shown.DoInsert();
    shown.DoProperties();
    EXPECT_TRUE(messages.isEmpty()) << "no dialog and no error";
    EXPECT_EQ(shown.windowTitle(), GetLangText(QStringLiteral("fmBundles"), QStringLiteral("Title")));
}

TEST_F(BundlesJournal, ClosingStoresThePanelHeightAndThePageWhichComeBack)
{
    TfmBundles &first = openJournal();
    first.pcMain->setCurrentIndex(TfmBaseWBDoc::pgLinks);
    first.DoClose();
    // Neither start value is a real page or height, so a read that changes nothing cannot pass the
    // checks below.
    int page = -1;
    int height = 0;
    ASSERT_TRUE(ReadFromRegInt(QStringLiteral("Software\\Fenwald\\Dorna\\TfmBundles"), QStringLiteral("ActivePage"),
                               page, RegRoot::HKCU));
    ASSERT_TRUE(ReadFromRegInt(QStringLiteral("Software\\Fenwald\\Dorna\\TfmBundles\\panClient"),
                               QStringLiteral("Height"), height, RegRoot::HKCU));
    EXPECT_EQ(page, TfmBaseWBDoc::pgLinks);
    // Compared before the second openJournal(), which destroys the journal behind `first`.
    EXPECT_EQ(height, first.pcMain->height());
    TfmBundles &second = openJournal();
    EXPECT_EQ(second.pcMain->currentIndex(), TfmBaseWBDoc::pgLinks);
}
