// The about box: its texts with or without the branding bundle, its size, and
// the click that closes it.

#include "common/BrandingBundle.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/About.h"
#include "testsupport/client/WebTestSettings.h"

#include <QLabel>
#include <QTest>

namespace {

// Shows the about box twice in one test: without the branding bundle, where a version text and a
// visible size must remain, and after loading it, where the texts and the size come from the
// bundle. The loaded state belongs to the bundle and not to the box, so the part without it has to
// run first.
class AboutBox : public WebTestSettings
{};

TEST_F(AboutBox, ShowsItsTextsOverTheBrandingPictureAndClosesOnAClick)
{
    ASSERT_FALSE(BrandingBundle::isLoaded()) << "this test starts without the bundle";
    {
        TfrmAbout about;
        about.show();
        EXPECT_TRUE(about.lVersion->text().startsWith(u"Version ")) << about.lVersion->text().toStdString();
        EXPECT_EQ(about.lWWW->text(), QString());
        EXPECT_GE(about.width(), 300) << "without a picture the box keeps a size to be seen";
    }
    ASSERT_TRUE(BrandingBundle::load(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client"))));
    TfrmAbout about;
    const QImage picture = BrandingBundle::picture(QStringLiteral("about"));
    ASSERT_FALSE(picture.isNull());
    // Set up before RunModal, which returns only when the box is closed. The checks therefore run
    // while it is open, and the click on the picture ends it with mrOk.
    const ModalAnswererScope user([&](QDialog &dialog) {
        auto &box = static_cast<TfrmAbout &>(dialog);
        EXPECT_EQ(box.size(), picture.size());
        EXPECT_EQ(box.lRights->text(), BrandingBundle::text(BrandingBundle::RightsHolder));
        EXPECT_EQ(box.lWWW->text(), BrandingBundle::text(BrandingBundle::WebAddress));
        EXPECT_EQ(box.windowTitle(), u"About");
        QTest::mouseClick(box.imgMain, Qt::LeftButton, {}, QPoint(20, 20));
    });
    EXPECT_EQ(RunModal(about), mrOk);
}

} // namespace
