// The data move into a new database, on a real server: the source's remains
// become documents of the new database, one transaction each.

#include "shell/wizard/DataMove.h"
#include "shell/wizard/tests/WizardFixture.h"

namespace {

// Runs DataMove against a freshly created database and reads the outcome back with SQL. SetUp logs
// m_admin in to the source, has it create the target, then opens m_target there as administrator,
// so the order of these steps is fixed. A test picks MoveChoices and passes them to move(), which
// returns the error text (empty on success) and gathers step captions in m_steps. documents() and
// arrivals() flatten query rows into short strings, so a whole result compares as one list.
class DataMoveTest : public WizardServer
{
protected:
    void SetUp() override
    {
        WizardServer::SetUp();
        loadClientTexts();
        m_admin = admin();
        // The static counter outlives the fixture object, so tests in one process get move1.gdb,
        // move2.gdb and so on instead of asking for the same file twice.
        m_targetDB = createDatabase(*m_admin, QStringLiteral("move%1.gdb").arg(++s_databases));
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with m_target
        // still null.
        ASSERT_GT(m_targetDB, 1) << m_admin->callServer(ServerMethods::stat_lastError).toString().toStdString();
        m_target = adminOf(m_targetDB);
    }

    // Switches on the reference data along with the stock remains. The flag picks the form of the
    // documents: true gives incoming waybills (wtype 1) per partner, false gives opening balances
    // (wtype 5) without one.
    static MoveChoices goodsWithRemains(bool asIncomingWaybills)
    {
        MoveChoices choices;
        choices.warehouses = choices.countries = choices.measures = choices.priceTypes = true;
        choices.currencies = choices.taxes = choices.goods = choices.banks = choices.accountTypes = true;
        choices.partners = true;
        choices.stockRemains = true;
        choices.remainsDate = SeedDay;
        choices.asIncomingWaybills = asIncomingWaybills;
        return choices;
    }

    // The source goes in as id -1, the same id m_admin reports as its DBID. Captions are appended
    // and never cleared, which is enough because each test has its own fixture object.
    QString move(const MoveChoices &choices)
    {
        DataMove dataMove(m_admin.get(), *m_target, -1, m_targetDB, TestServer::AdminPassword);
        dataMove.setNoteText(QStringLiteral("moved"));
        return dataMove.run(choices, [this](const QString &caption, bool) { m_steps.append(caption); });
    }

    // "wtype kaid currid rate positions summall" per document of the new database.
    QStringList documents()
    {
        QStringList lines;
        // An opening balance has no partner, so coalesce shows it as 0. Sorting by partner,
        // currency and rate gives a fixed order for the list comparison.
        const auto rows = rowsOf(*m_target, QStringLiteral(
            "select w.wtype, coalesce(w.kaid, 0), w.currid, cast(w.onvalue as double precision), "
            "(select count(*) from waybilldet d where d.wbillid = w.wbillid), cast(w.summall as double precision) "
            "from waybilllist w where w.wtype in (1, 5) order by 2, 3, 4"));
        for (const QVariantList &row : rows) {
            QStringList values;
            // Ids and sums take the same path through double: 1 prints as "1" and 82.5 as "82.5".
            // QString::number keeps six significant digits by default, so larger expected sums
            // would come out rounded.
            for (const QVariant &value : row)
                values.append(QString::number(value.toDouble()));
            lines.append(values.join(u' '));
        }
        return lines;
    }

    // Goods on hand per goods in the new database, from its stock turns.
    QStringList arrivals()
    {
        QStringList lines;
        for (const QVariantList &row : rowsOf(*m_target, QStringLiteral(
                 "select t.matid, cast(sum(t.amount) as double precision) from wmatturn t "
                 "where t.turntype = 1 group by t.matid order by t.matid")))
            lines.append(QStringLiteral("%1:%2").arg(row[0].toInt()).arg(row[1].toDouble()));
        return lines;
    }

    std::unique_ptr<TdnSocketConnection> m_admin;
    std::unique_ptr<TdnSocketConnection> m_target;
    int m_targetDB = 0;
    QStringList m_steps;
    static inline int s_databases = 0;
};

TEST_F(DataMoveTest, RemainsBecomeIncomingWaybillsPerPartnerCurrencyAndRate)
{
    ASSERT_EQ(move(goodsWithRemains(true)), QString());
    // Partner 20 gets two documents because its remains are in two currencies. The second carries
    // rate 27.5 and the sum 247.5, which is 9 times that rate.
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("1 20 1 1 2 82.5"), QStringLiteral("1 20 2 27.5 1 247.5"),
                                        QStringLiteral("1 21 1 1 1 24")}));
    EXPECT_EQ(arrivals(), (QStringList{QStringLiteral("10:7"), QStringLiteral("11:7")}));
    EXPECT_TRUE(m_steps.contains(QStringLiteral("MatRemains")));
    // The left joins keep a position that has only a serial number or only a producer; the where
    // clause then drops those with neither, which leaves one row for each of goods 10 and 11.
    const auto papers = rowsOf(*m_target, QStringLiteral(
        "select d.matid, cast(d.amount as double precision), s.serialno, ap.producer, ap.certnum from waybilldet d "
        "join waybilllist w on w.wbillid = d.wbillid and w.wtype = 1 "
        "left join serials s on s.posid = d.posid left join waybilldetap ap on ap.posid = d.posid "
        "where s.serialno is not null or ap.producer is not null order by d.matid"));
    ASSERT_EQ(papers.size(), 2);
    EXPECT_EQ(papers[0][0].toInt(), 10);
    EXPECT_EQ(papers[0][2].toString(), QStringLiteral("SN-1"));
    EXPECT_EQ(papers[1][0].toInt(), 11);
    EXPECT_EQ(papers[1][1].toDouble(), 3) << "the batch of the first waybill, not the dollar one";
    EXPECT_EQ(papers[1][3].toString(), QStringLiteral("Maker"));
    EXPECT_EQ(papers[1][4].toString(), QStringLiteral("C-7"));
}

TEST_F(DataMoveTest, RemainsBecomeOneOpeningBalancePerCurrencyAndRate)
{
    ASSERT_EQ(move(goodsWithRemains(false)), QString());
    // The same remains as in the waybill test, merged across partners: 82.5 + 24 = 106.5 in 2 + 1
    // = 3 positions. The document at rate 27.5 stays separate, since currency and rate still
    // divide.
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("5 0 1 1 3 106.5"), QStringLiteral("5 0 2 27.5 1 247.5")}));
    EXPECT_EQ(arrivals(), (QStringList{QStringLiteral("10:7"), QStringLiteral("11:7")}));
}

TEST_F(DataMoveTest, MoneyInACashDeskBecomesAnAdjustmentOfThatDesk)
{
    MoveChoices choices;
    choices.currencies = choices.cashDesks = choices.moneyRemains = true;
    choices.moneyDate = SeedDay;
    ASSERT_EQ(move(choices), QString());
    const auto rows = rowsOf(*m_target, QStringLiteral(
        "select p.doctype, p.cashid, p.accid, p.ptypeid, cast(p.total as double precision), p.checked from paydoc p"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 6);
    EXPECT_EQ(rows[0][1].toInt(), 1);
    // The desk is set and the account is null, so the money belongs to the desk alone.
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[0][3].toInt(), 1);
    EXPECT_EQ(rows[0][4].toDouble(), 150);
    EXPECT_EQ(rows[0][5].toInt(), 1);
}

TEST_F(DataMoveTest, AFailedDocumentLeavesNothingOfItselfAndStopsTheMove)
{
    // Incoming waybills from partners that were not moved cannot be written.
    MoveChoices choices = goodsWithRemains(true);
    choices.partners = false;
    // Web shops are chosen only to have a later step, whose missing caption shows that the move
    // stopped.
    choices.webShops = true;
    const QString error = move(choices);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(documents().isEmpty());
    // documents() reads waybill headers, so it would miss positions left without one; this looks
    // at the position table itself.
    EXPECT_TRUE(rowsOf(*m_target, QStringLiteral("select posid from waybilldet where matid in (10, 11)")).isEmpty());
    // Goods were written by an earlier step, which the failed document does not roll back.
    EXPECT_EQ(rowsOf(*m_target, QStringLiteral("select matid from materials")).size(), 2) << "the goods stay moved";
    EXPECT_FALSE(m_steps.contains(QStringLiteral("WebShops"))) << "the steps after the failure do not run";
}

TEST_F(DataMoveTest, TheSessionsOfTheCallerStayOnTheirDatabases)
{
    ASSERT_EQ(move(goodsWithRemains(false)), QString());
    EXPECT_EQ(m_admin->DBID(), -1);
    // Type 5 is what this move writes into the target, so a zero count here shows that the
    // documents did not land in the source.
    EXPECT_EQ(rowsOf(*m_admin, QStringLiteral("select count(*) from waybilllist where wtype = 5"))[0][0].toInt(), 0)
        << "nothing is written into the source";
}

} // namespace
