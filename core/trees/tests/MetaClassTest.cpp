// The base of the server-stored objects: state snapshot, error texts, description.

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/trees/MetaClass.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the snapshot lines of `object` by `lines` and reads them back.
void loadLines(TMetaClass &object, const QStringList &lines)
{
    // Saving first makes sure that there is a list to assign to; its own lines are replaced at
    // once.
    object.SaveToStrings();
    *object.Strings() = lines;
    object.LoadFromStrings();
}

// The order is part of the expectation: the first test compares the whole list, and the reading
// tests depend on which lines stand before the broken one.
const QStringList fullState{
    QStringLiteral("FNew=0"),           QStringLiteral("FModified=1"),        QStringLiteral("FDeleted=1"),
    QStringLiteral("FID=42"),           QStringLiteral("FMCChangeCount=3"),   QStringLiteral("FName=Shelf"),
    QStringLiteral("FDate=2023-05-17"), QStringLiteral("FDateAdded=2023-01-02"), QStringLiteral("FDateModified="),
};

TEST(MetaClassState, SnapshotListsTheStateInItsOrder)
{
    TMetaClass object;
    loadLines(object, fullState);
    object.SaveToStrings();
    EXPECT_EQ(*object.Strings(), fullState);
}

TEST(MetaClassState, SnapshotBringsBackTheStateAfterChanges)
{
    TMetaClass object;
    object.Changed();
    object.Changed();
    object.SaveToStrings();
    // The snapshot writes dates as a day such as 2023-05-17, without the time, so only the day can
    // be compared after reading back.
    const QDate changedOn = object.DateModified().date();
    // Clear() resets the count to 0 but must leave the snapshot alone. The 2 expected below can
    // therefore come only from the snapshot lines.
    object.Clear();
    object.LoadFromStrings();
    EXPECT_TRUE(object.isModified());
    EXPECT_TRUE(object.isNew());
    EXPECT_EQ(object.ChangeCount(), 2);
    EXPECT_EQ(object.DateModified().date(), changedOn) << "the snapshot keeps the day";
}

TEST(MetaClassState, ReadingWithoutASnapshotChangesNothing)
{
    TMetaClass object;
    // The snapshot is taken while the object is unmodified and then freed. If any of it were still
    // read below, the modified flag would fall back to false.
    object.SaveToStrings();
    object.FreeStrings();
    EXPECT_EQ(object.Strings(), nullptr);
    object.Changed();
    object.LoadFromStrings();
    EXPECT_TRUE(object.isModified());
}

// A snapshot line that does not convert stops the reading there; the values
// before it are read and those from it on keep what the object held.
struct StateCase
{
    const char *name;
    QString replacedLine;  // "FName=..." replaces the line of that name; a bare name removes it
    // The expected state after reading. Fields from the broken line on show what a fresh object
    // holds: new, not deleted, id -1, no name and no date.
    bool isNew;
    bool isDeleted;
    int id;
    QString objectName;
    bool hasDate;
};

// GoogleTest calls this when it prints a parameter; otherwise it would show the bytes of the
// struct.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class MetaClassStateReading : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(MetaClassStateReading, StopsAtTheFirstValueThatDoesNotConvert)
{
    const StateCase &c = GetParam();
    QStringList lines = fullState;
    // The part before the first "=", or the whole text for a bare name.
    const QString lineName = c.replacedLine.section(u'=', 0, 0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The "=" belongs to the comparison: without it FDate would also match FDateAdded and
        // FDateModified.
        if (lines[i].startsWith(lineName + u'=')) {
            if (c.replacedLine.contains(u'='))
                lines[i] = c.replacedLine;
            else
                lines.removeAt(i);
            // Each name has one line, and after removeAt() the index would already point at the
            // following line.
            break;
        }
    }
    TMetaClass object;
    loadLines(object, lines);
    EXPECT_EQ(object.isNew(), c.isNew);
    EXPECT_EQ(object.isDeleted(), c.isDeleted);
    EXPECT_EQ(object.ID(), c.id);
    EXPECT_EQ(object.Name(), c.objectName);
    EXPECT_EQ(object.Date().isValid(), c.hasDate);
}

const QString shelf = QStringLiteral("Shelf");

// Example: FDeleted=yes is the third line, so FNew=0 before it is taken (not new), while the
// deleted flag and the id 42 after it are not. A missing line stops the reading just like a bad
// one: without FName the valid FDate is not read either. 2023-02-31 fails because there is no such
// day.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetaClassStateReading,
    ::testing::Values(StateCase{"AllValid", QStringLiteral("FName=Shelf"), false, true, 42, shelf, true},
                      StateCase{"FlagNotZeroOrOne", QStringLiteral("FDeleted=yes"), false, false, -1, QString(), false},
                      StateCase{"IdNotANumber", QStringLiteral("FID=4x2"), false, true, -1, QString(), false},
                      StateCase{"NameMissing", QStringLiteral("FName"), false, true, 42, QString(), false},
                      StateCase{"DateNotADate", QStringLiteral("FDate=2023-02-31"), false, true, 42, shelf, false},
                      StateCase{"EmptyDateIsNone", QStringLiteral("FDate="), false, true, 42, shelf, false},
                      StateCase{"FirstLineBad", QStringLiteral("FNew=2"), true, false, -1, QString(), false}),
    [](const auto &info) { return std::string(info.param.name); });

// Error texts with a language file that translates code 8 of TMetaClass.
class MetaClassErrors : public ::testing::Test
{
protected:
    // The files must be written before the manager is made active, and it is installed last, when
    // it is ready to answer.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write(QStringLiteral("lng.ini"), QStringLiteral("[ENG]\nFileName=eng.lng\nLangName=English\n"));
        write(QStringLiteral("eng.lng"), QStringLiteral("[TMetaClass]\nerr_8=No new id\nerr_30=Translated thirty\n"));
        m_manager.setCfgFile(m_dir.filePath(QStringLiteral("lng.ini")));
        m_manager.setDefaultSection(QStringLiteral("Common"));
        m_manager.setActive(true);
        SetLangManager(&m_manager);
    }
    // The installed manager is a member of the fixture and dies with it, so the global pointer
    // must be taken back first.
    void TearDown() override { SetLangManager(nullptr); }

    void write(const QString &name, const QString &text)
    {
        // The local QFile closes at the end of this function, which puts the text on disk before
        // the manager reads it.
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    TxLngManager m_manager;
    TMetaClass m_object;
};

TEST_F(MetaClassErrors, TextComesFromTheCallerThenTheLanguageFileThenTheCode)
{
    // In order: the caller's text wins and is trimmed, then the language file is used, then the
    // text built into the code. Code 77 has none of them and gives an empty text.
    const struct
    {
        int code;
        QString text;
        QString expected;
    } cases[] = {
        {8, QStringLiteral("  given text "), QStringLiteral("given text")},
        {8, QString(), QStringLiteral("No new id")},
        {30, QString(), QStringLiteral("Translated thirty")},
        {9, QString(), QStringLiteral("XML import: Empty Document")},
        {77, QString(), QString()},
    };
    for (const auto &c : cases) {
        m_object.SetError(c.code, c.text);
        EXPECT_EQ(m_object.ErrorCode(), c.code);
        EXPECT_EQ(m_object.ErrorText(), c.expected) << c.code;
    }
}

TEST_F(MetaClassErrors, WithoutALanguageManagerTheBuiltInTextIsUsed)
{
    SetLangManager(nullptr);
    m_object.SetError(8);
    EXPECT_EQ(m_object.ErrorText(), "error generating ID");
}

TEST_F(MetaClassErrors, AppendKeepsThePreviousTextAndExtraFollowsAfterAPoint)
{
    m_object.SetError(77, QString(), true);
    EXPECT_EQ(m_object.ErrorText(), QString()) << "nothing to append to";
    // An empty previous text gets no "; " in front of the appended one.
    m_object.SetError(77, QStringLiteral("first"), true);
    EXPECT_EQ(m_object.ErrorText(), "first");
    m_object.SetError(8, QString(), true, QStringLiteral(" the reason  "));
    EXPECT_EQ(m_object.ErrorText(), "first; No new id. the reason");
    // Without append the collected text is replaced, and an extra of blanks only adds neither a
    // point nor a space.
    m_object.SetError(3, QString(), false, QStringLiteral("   "));
    EXPECT_EQ(m_object.ErrorText(), "XML import: Document Customer ID invalid");
}

TEST_F(MetaClassErrors, ClearingLeavesNoErrorAndInfoAddsTheDescription)
{
    m_object.SetError(8);
    m_object.ClearError();
    EXPECT_EQ(m_object.ErrorCode(), 0);
    EXPECT_EQ(m_object.ErrorText(), "no error(s)");
    EXPECT_EQ(m_object.GetErrorInfo(), "no error(s); " + m_object.GetDescription());
}

TEST(MetaClassDescription, NamesClassIdNameDateAndStatus)
{
    TMetaClass object;
    // A fresh object has no name or date, and the description leaves both parts out instead of
    // showing them empty.
    EXPECT_EQ(object.GetDescription(), "Class TMetaClass: no ID, Status: (New, NOT modified, NOT deleted)");
    loadLines(object, fullState);
    EXPECT_EQ(object.GetDescription(),
              QStringLiteral("Class TMetaClass: ID: 42, Name: \"Shelf\", Date: %1, "
                             "Status: (NOT New, modified, deleted)")
                  .arg(QLocale().toString(QDate(2023, 5, 17), QLocale::ShortFormat)));
}

TEST(MetaClassChanges, ChangedCountsAndTellsTheListener)
{
    TMetaClass object;
    int told = 0;
    // Checks that the listener receives the object itself; the counter shows one call for each
    // Changed().
    object.OnChange = [&](TMetaClass &sender) {
        EXPECT_EQ(&sender, &object);
        ++told;
    };
    object.Changed();
    object.Changed();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(object.ChangeCount(), 2);
    EXPECT_TRUE(object.DateModified().isValid());
    object.Clear();
    EXPECT_EQ(object.ChangeCount(), 0);
    EXPECT_FALSE(object.isModified());
    EXPECT_FALSE(object.DateModified().isValid());
}

} // namespace
