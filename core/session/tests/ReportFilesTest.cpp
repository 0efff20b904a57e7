// Report templates and help pages read from the folders beside the program,
// and the product texts of the branding bundle.

#include "common/BrandingBundle.h"
#include "core/session/ReportFiles.h"
#include "testsupport/client/WebTestSettings.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// ---- report templates

class ReportTemplates : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        writeFile(reports(QStringLiteral("ENG/Waybill_Out.frf")), "english");
        writeFile(reports(QStringLiteral("UKR/Waybill_Out.frf")), "ukrainian");
        writeFile(m_dir.filePath(QStringLiteral("secret.frf")), "outside");
        CurrentLangSelection().RepLang = QStringLiteral("UKR");
        CurrentLangSelection().ReportsPath = reports(QStringLiteral("UKR/"));
        SetReportPreview([this](const ReportTemplate &report) { m_previewed << report.path; });
    }
    void TearDown() override
    {
        SetReportPreview(nullptr);
        WebTestSettings::TearDown();
    }
    QString reports(const QString &rest) const { return m_dir.filePath(QStringLiteral("Reports/") + rest); }

    QStringList m_previewed;
};

TEST_F(ReportTemplates, ATemplateComesFromTheReportLanguagesFolder)
{
    ReportTemplate report;
    EXPECT_TRUE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), false, true));
    EXPECT_EQ(report.path, reports(QStringLiteral("UKR/Waybill_Out.frf")));
    EXPECT_EQ(report.content, "ukrainian");
    EXPECT_TRUE(m_previewed.isEmpty()) << "not asked to show it";
    EXPECT_TRUE(m_messages.isEmpty());

    EXPECT_TRUE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), true, true));
    EXPECT_EQ(m_previewed, QStringList{report.path});
}

TEST_F(ReportTemplates, AMissingTemplateIsReportedOnlyWhenAsked)
{
    ReportTemplate report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Nothing.frf"), true, false));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(report.path.isEmpty());

    EXPECT_FALSE(ShowRep(report, QStringLiteral("Nothing.frf"), true, true));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.first().text, GetLangTextDef(QStringLiteral("RepNotFound")) + " \"Nothing.frf\"");
    EXPECT_FALSE(m_messages.first().text.contains(QStringLiteral("missing!")));
    EXPECT_EQ(m_messages.first().kind, mdkError);
    EXPECT_EQ(m_messages.first().buttons, mdbOk);
    EXPECT_TRUE(m_previewed.isEmpty());
}

class ReportNames : public ReportTemplates, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ReportNames, ThatLeaveTheFolderAreRefused)
{
    ReportTemplate report;
    EXPECT_FALSE(ShowRep(report, QString::fromLatin1(GetParam()), true, false));
    EXPECT_TRUE(report.content.isEmpty());
    EXPECT_TRUE(m_previewed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, ReportNames,
                         ::testing::Values("../../secret.frf", "../ENG/Waybill_Out.frf", "..\\ENG\\Waybill_Out.frf",
                                           "/etc/passwd", "", ".."));

TEST_F(ReportTemplates, ALinkLeadingOutOfTheFolderIsRefused)
{
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("secret.frf")), reports(QStringLiteral("UKR/Link.frf"))));
    ReportTemplate report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Link.frf"), false, false));
}

TEST_F(ReportTemplates, NothingIsReadBeforeTheReportsFolderIsKnown)
{
    CurrentLangSelection().ReportsPath.clear();
    ReportTemplate report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), false, false));
}

// ---- help pages

// Records the pages the desktop was asked to open, in place of opening them.
class PageOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

class HelpPages : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        writeFile(page(QStringLiteral("UKR/HTML/index.html")), "покажчик");
        writeFile(page(QStringLiteral("UKR/HTML/colOptions.html")), "стовпці");
        writeFile(page(QStringLiteral("ENG/HTML/index.html")), "index");
        writeFile(page(QStringLiteral("ENG/HTML/frmLogin.html")), "login");
        writeFile(m_dir.filePath(QStringLiteral("private.html")), "outside");
        CurrentLangSelection().Lang = QStringLiteral("UKR");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        WebTestSettings::TearDown();
    }
    QString page(const QString &rest) const { return m_dir.filePath(QStringLiteral("Help/") + rest); }
    QUrl url(const QString &topic) const { return HelpTopicUrl(topic, m_dir.path()); }

    PageOpener m_opener;
};

TEST_F(HelpPages, ATopicOpensInTheUsersLanguageElseInEnglish)
{
    EXPECT_EQ(url(QStringLiteral("colOptions")), QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/colOptions.html"))));
    EXPECT_EQ(url(QStringLiteral("frmLogin")), QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/frmLogin.html"))));
    EXPECT_EQ(url(QStringLiteral("  ")), QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/index.html"))))
        << "a blank topic is the index";
    EXPECT_EQ(url(QStringLiteral("nowhere")), QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/nowhere.html"))))
        << "a missing page keeps the English address";

    CurrentLangSelection().Lang.clear();
    EXPECT_EQ(url(QString()), QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/index.html"))))
        << "before a language is chosen";
}

TEST_F(HelpPages, ShowingATopicHandsItsFileToTheDesktop)
{
    EXPECT_TRUE(ShowHelpTopic(QStringLiteral(" "), m_dir.path()));
    EXPECT_EQ(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/index.html")))});
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(HelpPages, AMissingPageIsReportedWithItsAddress)
{
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("nowhere"), m_dir.path()));
    EXPECT_TRUE(m_opener.opened.isEmpty());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().text.startsWith(url(QStringLiteral("nowhere")).toString() + u'\n'));
    EXPECT_FALSE(m_messages.first().text.contains(QStringLiteral("missing!")));
    EXPECT_EQ(m_messages.first().kind, mdkError);
}

class HelpTopicNames : public HelpPages, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HelpTopicNames, ThatLeaveTheHelpFolderAreRefused)
{
    const QString topic = QString::fromLatin1(GetParam());
    EXPECT_TRUE(url(topic).isEmpty());
    EXPECT_FALSE(ShowHelpTopic(topic, m_dir.path()));
    EXPECT_TRUE(m_opener.opened.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty()) << "a refused topic is a fault of the program, not of the user";
}

INSTANTIATE_TEST_SUITE_P(Names, HelpTopicNames,
                         ::testing::Values("../../private", "../ENG/HTML/frmLogin", "..\\private", "sub/index", "..",
                                           "/etc/passwd"));

TEST_F(HelpPages, APageLinkedOutOfTheHelpFolderIsRefused)
{
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("private.html")), page(QStringLiteral("UKR/HTML/peek.html"))));
    EXPECT_TRUE(url(QStringLiteral("peek")).isEmpty());
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("peek"), m_dir.path()));
    EXPECT_TRUE(m_opener.opened.isEmpty());
}

// ---- branding texts

QString shippedText(int number)
{
    QFile file(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("data/branding/text%1.txt").arg(number)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

TEST(BrandingTexts, AreEmptyWithoutTheBundleAndItsTextsWithIt)
{
    ASSERT_FALSE(BrandingBundle::isLoaded()) << "no other test of this program loads the bundle";
    EXPECT_EQ(GetBrandTitle(), QString());
    EXPECT_EQ(GetBrandSubtitle(), QString());
    EXPECT_EQ(GetRightsLine(), QString());
    EXPECT_EQ(GetBrandURL(), QString());

    ASSERT_TRUE(BrandingBundle::load(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client"))));
    EXPECT_EQ(GetBrandTitle(), shippedText(1));
    EXPECT_EQ(GetBrandSubtitle(), shippedText(2));
    EXPECT_EQ(GetRightsLine(), shippedText(3));
    EXPECT_EQ(GetBrandURL(), shippedText(4));
    EXPECT_FALSE(GetBrandTitle().isEmpty());
}

} // namespace

#include "ReportFilesTest.moc"
