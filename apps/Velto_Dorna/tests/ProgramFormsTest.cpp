// The forms the program registers, the navigation data every database starts
// with (its functions and the class names of its nodes) and the tables the
// application server serves agree: a node never names a list that silently
// does nothing, and a list never deletes from or takes keys of a table the
// server refuses.

#include "apps/Velto_Dorna/ProgramForms.h"
#include "db/tables/TableKeys.h"
#include "kit/forms/FormRegistry.h"
#include "server/IdCounterSource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The lists of the navigation data that later work builds; their nodes show
// the page saying that the list is not in this build.
const QSet<QString> NotBuiltYet{
    QStringLiteral("TfmFinance"),     QStringLiteral("TfmInvoices"),
    QStringLiteral("TfmMoneyMove"),  QStringLiteral("TfmOrders"),
    QStringLiteral("TfmPayDoc"),      QStringLiteral("TfmPriceList"),
    QStringLiteral("TfmTaxWB"),
    QStringLiteral("TfmWebShops"),    QStringLiteral("f_RepContr"),
    QStringLiteral("f_RepDocs"),      QStringLiteral("f_RepFin"),      QStringLiteral("f_RepKA"),
    QStringLiteral("f_RepSvc"),       QStringLiteral("f_RepWH"),
};

// The settings node opens the shell's settings dialog, not a list.
const QString SettingsDialog = QStringLiteral("TfrmOptions");

struct Function
{
    QString className;
    QString table;
    QString key;
};

// The rows of one table that the navigation script inserts, as column -> value
// (null: an empty string).
QList<QHash<QString, QString>> insertedRows(const QString &script, const QString &table)
{
    static const QRegularExpression value(QStringLiteral(R"('(?:[^']|'')*'|[^,\s][^,]*)"));
    const QRegularExpression insert(QStringLiteral(R"(^insert into %1 \(([^)]*)\) values \((.*)\);$)").arg(table),
                                    QRegularExpression::MultilineOption);
    QList<QHash<QString, QString>> rows;
    for (auto match = insert.globalMatch(script); match.hasNext();) {
        const QRegularExpressionMatch row = match.next();
        const QStringList columns = row.captured(1).split(u',', Qt::SkipEmptyParts);
        QStringList values;
        for (auto item = value.globalMatch(row.captured(2)); item.hasNext();) {
            QString text = item.next().captured().trimmed();
            values << (text == u"null" ? QString() : text.remove(u'\''));
        }
        EXPECT_EQ(columns.size(), values.size()) << row.captured().toStdString();
        QHash<QString, QString> fields;
        for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
            fields.insert(columns[i].trimmed(), values[i]);
        rows << fields;
    }
    return rows;
}

class ProgramForms : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QFile file(QStringLiteral(VT_NAVIGATION_SQL));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << VT_NAVIGATION_SQL;
        const QString script = QString::fromUtf8(file.readAll());
        for (const auto &row : insertedRows(script, QStringLiteral("functions")))
            functions.insert(row.value(QStringLiteral("funid")).toInt(),
                             {row.value(QStringLiteral("classname")), row.value(QStringLiteral("tablename")),
                              row.value(QStringLiteral("keyname"))});
        for (const auto &row : insertedRows(script, QStringLiteral("usertree"))) {
            const QString funid = row.value(QStringLiteral("funid"));
            if (funid.isEmpty())
                continue;
            const QString className = functions.value(funid.toInt()).className;
            nodeClasses << className;
            nodeKinds.insert(className, row.value(QStringLiteral("isgroup")).toInt());
        }
        RegisterProgramForms(forms);
    }

    static QSet<QString> functionClasses()
    {
        QSet<QString> classes;
        for (const Function &function : std::as_const(functions))
            classes << function.className;
        return classes;
    }

    static bool isShownByAFrame(const QString &nodeClass)
    {
        return forms.frameTraits(forms.frameClassOf(nodeClass)) != nullptr;
    }

    static inline QHash<int, Function> functions;
    static inline QSet<QString> nodeClasses;
    // The kinds (isgroup) of the nodes of each class.
    static inline QMultiHash<QString, int> nodeKinds;
    static inline FormRegistry forms;
};

TEST_F(ProgramForms, TheNavigationDataIsRead)
{
    EXPECT_GT(functions.size(), 50);
    EXPECT_EQ(functions.value(1).className, u"TfmMeasures");
    EXPECT_EQ(functions.value(1).table, u"measures");
    EXPECT_TRUE(nodeClasses.contains(QStringLiteral("TfmWMat")));
}

TEST_F(ProgramForms, EveryNodeShowsARegisteredFrameOrIsListedAsNotBuiltYet)
{
    for (const QString &nodeClass : std::as_const(nodeClasses)) {
        const bool known = isShownByAFrame(nodeClass) || nodeClass == SettingsDialog || NotBuiltYet.contains(nodeClass);
        EXPECT_TRUE(known) << nodeClass.toStdString() << " has no frame and is not listed as not built yet";
    }
    EXPECT_NE(forms.find(SettingsDialog), nullptr);
}

TEST_F(ProgramForms, TheNotBuiltListNamesNodesWhoseFrameIsStillMissing)
{
    for (const QString &name : NotBuiltYet) {
        EXPECT_TRUE(nodeClasses.contains(name)) << name.toStdString() << " is no node's class";
        EXPECT_FALSE(isShownByAFrame(name)) << name.toStdString() << " is built now: take it off the list";
    }
}

TEST_F(ProgramForms, EveryRegisteredFrameHasANodeThatOpensIt)
{
    for (const QString &name : forms.classNames()) {
        if (!forms.frameTraits(name))
            continue;
        EXPECT_TRUE(nodeKinds.contains(name)) << name.toStdString() << " has no node";
        for (const int kind : nodeKinds.values(name))
            EXPECT_EQ(kind, 0) << name.toStdString() << ": a node of the list is a group";
    }
}

TEST_F(ProgramForms, EveryRegisteredFrameIsAFunctionOfTheRights)
{
    const QSet<QString> classes = functionClasses();
    for (const QString &name : forms.classNames()) {
        const FormInfo &form = forms.info(name);
        if (!form.frame)
            continue;
        EXPECT_TRUE(classes.contains(form.RightsClass())) << name.toStdString();
        for (const QString &alias : form.frame->aliases)
            EXPECT_TRUE(classes.contains(alias)) << name.toStdString() << " shows " << alias.toStdString();
    }
}

TEST_F(ProgramForms, TheTablesOfAListAreThoseOfItsFunction)
{
    const QSet<QString> classes = functionClasses();
    for (const TableKey &row : TableKeys()) {
        if (row.role == TableKey::Role::User)
            continue;
        EXPECT_TRUE(classes.contains(row.className)) << row.table.toStdString() << " of " << row.className.toStdString();
        if (!row.isOwnTable())
            continue;
        bool named = false;
        for (const Function &function : std::as_const(functions))
            named = named || (function.className == row.className && function.table == row.table && function.key == row.key);
        EXPECT_TRUE(named) << row.className.toStdString() << " names " << row.table.toStdString() << "."
                           << row.key.toStdString() << " in no function";
    }
}

TEST_F(ProgramForms, TheServerServesTheTableOfEveryRegisteredList)
{
    for (const QString &name : forms.classNames()) {
        const FormInfo &form = forms.info(name);
        const std::optional<TableKey> table = form.Table();
        if (!form.frame || !table)
            continue;
        const std::optional<IdCounterSource> ids = idCounterSource(table->table.toUpper(), table->key);
        EXPECT_TRUE(ids) << name.toStdString() << ": GetMaxID refuses " << table->table.toStdString();
        if (!table->isDeletable())
            continue;
        const std::optional<TableKey> deleted = DeletableTableKey(table->table);
        ASSERT_TRUE(deleted) << name.toStdString();
        EXPECT_EQ(deleted->key, table->key) << name.toStdString();
        EXPECT_EQ(deleted->className, form.RightsClass()) << name.toStdString() << ": the delete asks for another right";
    }
}

TEST_F(ProgramForms, EveryTableTheGenericDeleteServesIsThatOfARegisteredList)
{
    for (const TableKey &row : TableKeys()) {
        if (!row.isDeletable())
            continue;
        bool owned = false;
        for (const QString &name : forms.classNames()) {
            const FormInfo &form = forms.info(name);
            const std::optional<TableKey> table = form.Table();
            owned = owned || (form.frame && table && table->table == row.table && table->key == row.key);
        }
        EXPECT_TRUE(owned) << row.table.toStdString() << " is deleted for " << row.className.toStdString()
                           << ", which is no registered list";
    }
}

TEST_F(ProgramForms, TheGenericDeleteServesTheTablesMarkedForItAndNoOther)
{
    for (const TableKey &row : TableKeys()) {
        const std::optional<TableKey> deleted = DeletableTableKey(row.table.toUpper());
        EXPECT_EQ(deleted.has_value(), row.isDeletable()) << row.table.toStdString() << "." << row.key.toStdString();
    }
    for (const char *table : {"", "docs", "rdb$database", "measures;", "measures where 1=1"})
        EXPECT_FALSE(DeletableTableKey(QLatin1StringView(table))) << table;
}

TEST_F(ProgramForms, EachOwnTableBelongsToOneList)
{
    QHash<QString, QString> ownerOf;
    for (const TableKey &row : TableKeys()) {
        if (!row.isOwnTable())
            continue;
        EXPECT_FALSE(ownerOf.contains(row.className))
            << row.className.toStdString() << " owns " << ownerOf.value(row.className).toStdString() << " and "
            << row.table.toStdString();
        ownerOf.insert(row.className, row.table);
    }
}

// Where F1 leads besides the registered forms: the main window, the
// sections with a topic of their own, the login and the column options.
const QStringList WindowTopics{QStringLiteral("index"),   QStringLiteral("Documents"), QStringLiteral("Refs"),
                               QStringLiteral("Service"), QStringLiteral("Reports"),   QStringLiteral("Login"),
                               QStringLiteral("colOptions")};
// The console's help is its section's, not its class's.
const QHash<QString, QString> TopicOfClass{{QStringLiteral("TfmSQLEditor"), QStringLiteral("fmSQLEditor")}};

TEST_F(ProgramForms, EveryWindowHasAHelpPageInEachLanguage)
{
    QStringList topics = WindowTopics;
    for (const QString &className : forms.classNames()) {
        // The settings dialog's help goes by its pages.
        if (className != SettingsDialog)
            topics << TopicOfClass.value(className, className);
    }
    const QDir help(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Help")));
    for (const char *language : {"ENG", "RUS", "UKR", "ESP"}) {
        for (const QString &topic : std::as_const(topics)) {
            const QString page = QStringLiteral("%1/HTML/%2.html").arg(QLatin1StringView(language), topic);
            EXPECT_TRUE(help.exists(page)) << page.toStdString();
        }
    }
}

} // namespace
