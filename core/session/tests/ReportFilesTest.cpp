// Report templates and help pages read from the folders beside the program,
// and the product texts of the branding bundle.

#include "common/BrandingBundle.h"
#include "core/session/ReportFiles.h"
#include "platform/report/Report.h"
#include "testsupport/client/WebTestSettings.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Creates missing folders first. The ASSERT ends just this helper, not the calling SetUp, so a
// failed open shows as a failure while the setup goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// ---- report templates

// A template whose title says which folder it came from.
QByteArray titled(const char *title)
{
    // The body prints 1234.5 through format, so the printed text shows which language's separators
    // were used.
    return QByteArray("<report version=\"1\" title=\"") + title
           + "\"><page><band kind=\"title\" name=\"Title1\"><text left=\"0\" top=\"0\" width=\"50\" height=\"5\">"
             "[format(1234.5, ',0.00')]</text></band></page></report>";
}

class ReportTemplates : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        writeFile(reports(QStringLiteral("ENG/Waybill_Out.frf")), titled("english"));
        writeFile(reports(QStringLiteral("UKR/Waybill_Out.frf")), titled("ukrainian"));
        writeFile(reports(QStringLiteral("UKR/Waybill_IN.frf")), titled("incoming"));
        // The line breaks matter: they put the unknown band kind on the third line, which the
        // error message has to name.
        writeFile(reports(QStringLiteral("UKR/Broken.frf")), "<report version=\"1\">\n<page>\n<band kind=\"sideways\" name=\"A\"/>\n</page></report>");
        // Lies beside the Reports folder, two levels above UKR, so "../../secret.frf" points to a
        // file that does exist.
        writeFile(m_dir.filePath(QStringLiteral("secret.frf")), titled("outside"));
        CurrentLangSelection().RepLang = QStringLiteral("UKR");
        CurrentLangSelection().ReportsPath = reports(QStringLiteral("UKR/"));
        // Takes the place of the preview: it notes the template's path and prepares the pages for
        // later checks. The lambda holds this, so TearDown has to unset it before the fixture
        // goes.
        SetReportPreview([this](report::Report &report) {
            m_previewed << report.fileName();
            m_prepared = report.prepare();
        });
    }
    void TearDown() override
    {
        SetReportPreview(nullptr);
        WebTestSettings::TearDown();
    }
    QString reports(const QString &rest) const { return m_dir.filePath(QStringLiteral("Reports/") + rest); }

    QStringList m_previewed;
    report::PreparedReport m_prepared;
};

TEST_F(ReportTemplates, ATemplateComesFromTheReportLanguagesFolder)
{
    report::Report report;
    // The third argument asks for the preview, the fourth for a message when the template is
    // missing.
    EXPECT_TRUE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), false, true));
    EXPECT_EQ(report.fileName(), reports(QStringLiteral("UKR/Waybill_Out.frf")));
    EXPECT_EQ(report.content().title, QStringLiteral("ukrainian"));
    EXPECT_TRUE(m_previewed.isEmpty()) << "not asked to show it";
    EXPECT_TRUE(m_messages.isEmpty());

    EXPECT_TRUE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), true, true));
    EXPECT_EQ(m_previewed, QStringList{report.fileName()});
    // Numbers read as the report language writes them.
    ASSERT_EQ(m_prepared.pages.size(), 1u);
    // The format ',0.00' gives two decimals and grouping; in Ukrainian the group sign is a
    // no-break space and the decimal sign a comma, so 1234.5 prints as 1 234,50.
    EXPECT_EQ(m_prepared.pages.front().items.front().text(), QStringLiteral("1\u00A0234,50"));
}

TEST_F(ReportTemplates, ATemplateIsFoundWhateverTheCaseOfItsName)
{
    report::Report report;
    // On disk the name ends in _IN.frf, so a case-sensitive file system would not find this
    // spelling by itself.
    EXPECT_TRUE(ShowRep(report, QStringLiteral("Waybill_In.frf"), false, true));
    EXPECT_EQ(report.content().title, QStringLiteral("incoming"));
    EXPECT_TRUE(ShowRep(report, QStringLiteral("WAYBILL_OUT.FRF"), false, true));
    EXPECT_EQ(report.content().title, QStringLiteral("ukrainian"));
}

TEST_F(ReportTemplates, ATemplateThatCannotBeReadIsReportedWithItsLine)
{
    report::Report report;
    // The last argument is false, yet a message arrives: it silences only a missing file, not one
    // that cannot be parsed.
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Broken.frf"), true, false));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.first().text,
              reports(QStringLiteral("UKR/Broken.frf")) + QStringLiteral(", line 3: Unknown band kind \"sideways\""));
    EXPECT_EQ(m_messages.first().kind, mdkError);
    EXPECT_FALSE(report.isLoaded());
    EXPECT_TRUE(m_previewed.isEmpty());
}

TEST_F(ReportTemplates, AMissingTemplateIsReportedOnlyWhenAsked)
{
    report::Report report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Nothing.frf"), true, false));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(report.isLoaded());

    EXPECT_FALSE(ShowRep(report, QStringLiteral("Nothing.frf"), true, true));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.first().text, GetLangTextDef(QStringLiteral("RepNotFound")) + " \"Nothing.frf\"");
    // Both sides of the comparison above come from the same lookup, so it would hold for any text
    // the lookup gives; this check rules out one that says "missing!".
    EXPECT_FALSE(m_messages.first().text.contains(QStringLiteral("missing!")));
    EXPECT_EQ(m_messages.first().kind, mdkError);
    EXPECT_EQ(m_messages.first().buttons, mdbOk);
    EXPECT_TRUE(m_previewed.isEmpty());
}

class ReportNames : public ReportTemplates, public ::testing::WithParamInterface<const char *>
{
};

// None of these names may load or preview anything, though the first two lead to templates that
// SetUp has written.
TEST_P(ReportNames, ThatLeaveTheFolderAreRefused)
{
    report::Report report;
    EXPECT_FALSE(ShowRep(report, QString::fromLatin1(GetParam()), true, false));
    EXPECT_FALSE(report.isLoaded());
    EXPECT_TRUE(m_previewed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, ReportNames,
                         ::testing::Values("../../secret.frf", "../ENG/Waybill_Out.frf", "..\\ENG\\Waybill_Out.frf",
                                           "/etc/passwd", "", ".."));

TEST_F(ReportTemplates, ALinkLeadingOutOfTheFolderIsRefused)
{
    // The name itself stays inside the UKR folder, so only following the link shows that its
    // target lies outside.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("secret.frf")), reports(QStringLiteral("UKR/Link.frf"))));
    report::Report report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Link.frf"), false, false));
}

TEST_F(ReportTemplates, NothingIsReadBeforeTheReportsFolderIsKnown)
{
    // The template still exists on disk; with an empty ReportsPath the call has to fail rather
    // than look in some other folder.
    CurrentLangSelection().ReportsPath.clear();
    report::Report report;
    EXPECT_FALSE(ShowRep(report, QStringLiteral("Waybill_Out.frf"), false, false));
}

// ---- help pages

class HelpPages : public WebTestSettings
{
protected:
    // Each language gets one page the other lacks, colOptions in UKR and frmLogin in ENG, so the
    // address tells which step of the search found it.
    void SetUp() override
    {
        WebTestSettings::SetUp();
        writeFile(page(QStringLiteral("UKR/HTML/index.html")), "покажчик");
        writeFile(page(QStringLiteral("UKR/HTML/colOptions.html")), "стовпці");
        writeFile(page(QStringLiteral("ENG/HTML/index.html")), "index");
        writeFile(page(QStringLiteral("ENG/HTML/frmLogin.html")), "login");
        writeFile(m_dir.filePath(QStringLiteral("private.html")), "outside");
        CurrentLangSelection().Lang = QStringLiteral("UKR");
        SetHelpViewer([this](const QUrl &url) { m_shown << url; });
    }
    void TearDown() override
    {
        SetHelpViewer({});
        WebTestSettings::TearDown();
    }
    QString page(const QString &rest) const { return m_dir.filePath(QStringLiteral("Help/") + rest); }
    QUrl url(const QString &topic) const { return HelpTopicUrl(topic, m_dir.path()); }

    QList<QUrl> m_shown;
};

TEST_F(HelpPages, ATopicOpensInTheUsersLanguageElseInEnglishElseTheMainPage)
{
    // The search goes from the topic in UKR to the topic in ENG to the index in UKR: colOptions
    // stops at the first step, frmLogin at the second, nowhere at the third.
    EXPECT_EQ(url(QStringLiteral("colOptions")), QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/colOptions.html"))));
    EXPECT_EQ(url(QStringLiteral("frmLogin")), QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/frmLogin.html"))));
    EXPECT_EQ(url(QStringLiteral("  ")), QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/index.html"))))
        << "a blank topic is the index";
    EXPECT_EQ(url(QStringLiteral("nowhere")), QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/index.html"))))
        << "a topic without a page has the main page";

    CurrentLangSelection().Lang.clear();
    EXPECT_EQ(url(QString()), QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/index.html"))))
        << "before a language is chosen";
}

TEST_F(HelpPages, ShowingATopicHandsItsPageToTheViewer)
{
    EXPECT_TRUE(ShowHelpTopic(QStringLiteral(" "), m_dir.path()));
    EXPECT_TRUE(ShowHelpTopic(QStringLiteral("nowhere"), m_dir.path()));
    const QUrl index = QUrl::fromLocalFile(page(QStringLiteral("UKR/HTML/index.html")));
    EXPECT_EQ(m_shown, (QList<QUrl>{index, index}));
    EXPECT_TRUE(m_messages.isEmpty()) << "a topic without a page is no error";
}

TEST_F(HelpPages, AHelpWithoutItsMainPageIsReportedWithTheAddress)
{
    // With both indexes gone the search ends at the English one, so that address opens the
    // message, followed by a line break.
    for (const char *index : {"UKR/HTML/index.html", "ENG/HTML/index.html"})
        ASSERT_TRUE(QFile::remove(page(QString::fromLatin1(index))));
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("nowhere"), m_dir.path()));
    EXPECT_TRUE(m_shown.isEmpty());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().text.startsWith(
        QUrl::fromLocalFile(page(QStringLiteral("ENG/HTML/index.html"))).toString() + u'\n'));
    EXPECT_FALSE(m_messages.first().text.contains(QStringLiteral("missing!")));
    EXPECT_EQ(m_messages.first().kind, mdkError);
}

class HelpTopicNames : public HelpPages, public ::testing::WithParamInterface<const char *>
{
};

// A refused name gives an empty address, unlike an unknown topic, which falls back to the index.
// That difference lets the test tell a refusal from a plain miss.
TEST_P(HelpTopicNames, ThatLeaveTheHelpFolderAreRefused)
{
    const QString topic = QString::fromLatin1(GetParam());
    EXPECT_TRUE(url(topic).isEmpty());
    EXPECT_FALSE(ShowHelpTopic(topic, m_dir.path()));
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty()) << "a refused topic is a fault of the program, not of the user";
}

// The name "sub/index" does not climb out of the folder and is refused all the same: a topic is
// one bare name without separators.
INSTANTIATE_TEST_SUITE_P(Names, HelpTopicNames,
                         ::testing::Values("../../private", "../ENG/HTML/frmLogin", "..\\private", "sub/index", "..",
                                           "/etc/passwd"));

TEST_F(HelpPages, APageLinkedOutOfTheHelpFolderIsRefused)
{
    // The link bears a plain topic name and its page exists; an empty address shows that the
    // target's real place counts, and that no fallback to the index follows.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("private.html")), page(QStringLiteral("UKR/HTML/peek.html"))));
    EXPECT_TRUE(url(QStringLiteral("peek")).isEmpty());
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("peek"), m_dir.path()));
    EXPECT_TRUE(m_shown.isEmpty());
}

// ---- branding texts

QString shippedText(int number)
{
    // Gives an empty text when the file cannot be opened, so a comparison with it could pass on
    // two empty texts; the last check of the test excludes that for the title.
    QFile file(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("data/branding/text%1.txt").arg(number)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

TEST(BrandingTexts, AreEmptyWithoutTheBundleAndItsTextsWithIt)
{
    // ASSERT stops the test here, as the four checks for empty texts mean nothing once the bundle
    // is loaded.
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

