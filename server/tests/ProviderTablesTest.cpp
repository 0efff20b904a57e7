// Administration of the provider tree and texts in the server-wide tables.

#include "SrvDBFixture.h"

namespace {

using Change = ProviderTables::Change;

class Providers : public SrvDBFixture
{
protected:
    ProviderTables &providers() { return m_srvDB->providers(); }

    // The names come in row order, so comparing the lists also checks where a row stands.
    QStringList namesIn(const DataPacket &tree) const
    {
        QStringList names;
        for (const DataRow &row : tree.rows)
            names.append(row[tree.fieldIndex(u"name")].toString());
        return names;
    }
};

TEST_F(Providers, TheGreatestIdIsTheTreesGreatest)
{
    // The fixture's tree has the group "test" with id 1 and pItems_List with id 7, so 8 is the
    // first id free after them in the tests below.
    EXPECT_EQ(providers().GetMaxProvID(), 7);
}

TEST_F(Providers, NamesStayUniqueButAnEditedProviderKeepsItsOwn)
{
    struct Case
    {
        const char *what;
        int id;
        QString name;
        bool isNew;
        Change expected;
    };
    // The cases run on one table, one after another, and each counts on the refusals before it
    // having changed nothing. In the last one the name is found in the table, but on the very row
    // being edited, so it is no clash.
    const Case cases[] = {
        {"a new row with a name in use", 8, QStringLiteral("pItems_List"), true, Change::NameTaken},
        {"a new row with an id in use", 7, QStringLiteral("pOther"), true, Change::IdTaken},
        {"an edit of an unknown id", 9, QStringLiteral("pOther"), false, Change::NoSuchProvider},
        {"an edit taking another row's name", 1, QStringLiteral("pItems_List"), false, Change::NameTaken},
        {"an edit keeping its own name", 7, QStringLiteral("pItems_List"), false, Change::Done},
    };
    for (const Case &c : cases)
        EXPECT_EQ(providers().AddProvider(c.id, c.name, 1, 0, c.isNew), c.expected) << c.what;
}

TEST_F(Providers, AddedAndEditedRowsAreWrittenAtOnce)
{
    ASSERT_EQ(providers().AddProvider(8, QStringLiteral("pItems_Get"), 1, 0, true), Change::Done);
    // This edit asks for a group with its fourth argument, 1, and the row keeps 0 all the same.
    ASSERT_EQ(providers().AddProvider(7, QStringLiteral("pItems_All"), 1, 1, false), Change::Done);
    const DataPacket tree = readFile(QStringLiteral("provgroups.xml"));
    // The edited row keeps its place and the new one goes to the end.
    EXPECT_EQ(namesIn(tree), QStringList({QStringLiteral("test"), QStringLiteral("pItems_All"), QStringLiteral("pItems_Get")}));
    EXPECT_EQ(tree.rows[1][tree.fieldIndex(u"isgroup")], 0) << "an edit does not turn a provider into a group";
    EXPECT_EQ(providers().provTree(), tree);
}

TEST_F(Providers, ATextIsStoredLineByLineAndReadBackWithLineBreaks)
{
    // The text mixes three line breaks: CR LF, a lone CR and a lone LF. Each ends a line, and the
    // last one opens no fourth, so the line ids are 0, 1 and 2.
    providers().ModifyProvText(8, QStringLiteral("-- right: login\r\nselect id\rfrom items\n"));
    const DataPacket text = readFile(QStringLiteral("provtext.xml"));
    QList<int> lineIds;
    for (const DataRow &row : text.rows) {
        if (row[text.fieldIndex(u"id")].toInt() == 8)
            lineIds.append(row[text.fieldIndex(u"lineid")].toInt());
    }
    EXPECT_EQ(lineIds, QList<int>({0, 1, 2}));
    const QString stored = providers().GetProvText(8);
    EXPECT_EQ(stored, "-- right: login\r\nselect id\r\nfrom items\r\n");
    // The text read back ends with a line break; if that counted as one more line, the text would
    // grow with every save.
    providers().ModifyProvText(8, stored);
    EXPECT_EQ(providers().GetProvText(8), stored) << "what is read back stores the same";
}

TEST_F(Providers, TextLinesAreReadInLineOrder)
{
    EXPECT_EQ(providers().GetProvText(7), "-- right: login\r\nselect * from items\r\n");
    // A row without lines gives an empty text, not an error.
    EXPECT_EQ(providers().GetProvText(1), QString());
}

TEST_F(Providers, DroppingAProviderWithoutTextRemovesItsRow)
{
    ASSERT_EQ(providers().AddProvider(8, QStringLiteral("pItems_Get"), 1, 0, true), Change::Done);
    // Id 8 never had a text, and its drop still answers true. Id 7 takes the last lines with it,
    // which leaves a text file that can be read and has no rows.
    EXPECT_TRUE(providers().DropProvider(8));
    EXPECT_TRUE(providers().DropProvider(7));
    EXPECT_EQ(namesIn(readFile(QStringLiteral("provgroups.xml"))), QStringList{QStringLiteral("test")});
    EXPECT_TRUE(readFile(QStringLiteral("provtext.xml")).rows.isEmpty());
    EXPECT_FALSE(providers().DropProvider(7)) << "nothing left to drop";
}

} // namespace
