// The list of dependent documents: a tree whose documents and positions never
// collide, its counts, the print of the current document with its kind and id,
// and the summary print of every document with its positions beneath it.

#include "documents/print/DocsList.h"

#include "core/session/DocumentPrint.h"
#include "documents/print/tests/PrintedPages.h"
#include "kit/grid/dnDBTreeList.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fills the form with two documents and their positions as flat rows and checks the tree, the
// counts, the titles, keyboard movement and both kinds of print. A row names its document in
// pwbid, and once loaded it is found by a key of "d" or "p" followed by its id, so document 7 is
// d7 and position 7 is p7. Single prints end in a recording document printer that keeps the
// requests, while the summary print goes through real report pages. Tests call SetRows first and
// then move the current row, which decides what is printed.
DocsListRow document(int docid, int wtype, const QString &num)
{
    return DocsListRow{.docid = docid, .pwbid = docid, .wtype = wtype, .num = num,
                       .ondate = QDateTime(QDate(2024, 4, 2), QTime(10, 15)), .checked = true};
}

// The position's own id goes into docid and its document's id into pwbid; in a document row the
// two are equal. Swapping the arguments would hang the position under the wrong parent.
DocsListRow position(int posid, int docid, int posnum, const QString &name, double amount)
{
    return DocsListRow{.docid = posid, .pwbid = docid, .wtype = DocsListPositionKind, .posnum = posnum, .name = name,
                       .amount = amount};
}

// Two documents and five positions; the position 7 of document 9 shares its
// id with document 7.
QList<DocsListRow> twoDocumentsFivePositions(int secondKind = 6)
{
    // The ids are chosen to catch a mix-up: looked up by bare id, position 7 of document 9 would
    // lead to document 7. secondKind changes the second document alone, so the print cases can run
    // each kind through the same tree.
    return {document(7, -1, QStringLiteral("OUT-7")),
            position(3, 7, 1, QStringLiteral("Hex nut M8"), 4),
            position(4, 7, 2, QStringLiteral("Washer 8 mm"), 10),
            document(9, secondKind, QStringLiteral("RET-9")),
            position(7, 9, 1, QStringLiteral("Bolt M8"), 2),
            position(5, 9, 2, QStringLiteral("Spring washer"), 1),
            position(6, 9, 3, QStringLiteral("Nut cap"), 3)};
}

class DocsList : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        // Keeps the requests and prints nothing, so a test can check what was asked for without a
        // server or a template.
        SetDocumentPrinter([this](const DocumentPrintRequest &request) { m_printed.append(request); });
    }
    void TearDown() override
    {
        // The printer captures this fixture and must not outlive it.
        SetDocumentPrinter(nullptr);
        WebTestSettings::TearDown();
    }

    // The text of `row` under `parent` in the title column.
    QString titleAt(int row, const QModelIndex &parent = {}) const
    {
        const QAbstractItemModel &model = *m_form.dbgListDet->model();
        // The column is looked up by name, so the tests do not depend on the order of the grid's
        // columns. With no parent given, the row is a document.
        return model.index(row, m_form.dbgListDet->sectionOf(QStringLiteral("colName")), parent).data().toString();
    }

    // Moves the current row of the data set, which the print action follows. A key that is not
    // found fails the test, but the assertion leaves only this helper and the caller goes on.
    void goTo(const QString &rowKey) { ASSERT_TRUE(m_form.mdDocsList.locate(QStringLiteral("rowkey"), {rowKey})); }

    TfrmDocsList m_form;
    QList<DocumentPrintRequest> m_printed;
};

TEST_F(DocsList, HangsEveryPositionUnderItsOwnDocumentAndCountsBoth)
{
    m_form.SetRows(twoDocumentsFivePositions());
    EXPECT_EQ(m_form.txtDocCount->text(), QStringLiteral("2"));
    EXPECT_EQ(m_form.txtPosCount->text(), QStringLiteral("5"));

    const QAbstractItemModel &model = *m_form.dbgListDet->model();
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex waybill = model.index(0, 0);
    const QModelIndex ret = model.index(1, 0);
    EXPECT_EQ(model.rowCount(waybill), 2);
    ASSERT_EQ(model.rowCount(ret), 3);
    // The title joins the number within the document and the name. This position has id 7 and
    // number 1, so "7. Bolt M8" would mean that the id was shown.
    EXPECT_EQ(titleAt(0, ret), QStringLiteral("1. Bolt M8"));
    // Only the start is compared, which leaves the format of the date open.
    EXPECT_TRUE(titleAt(0).startsWith(QStringLiteral("Outgoing waybill #OUT-7 dated "))) << titleAt(0).toStdString();
    EXPECT_TRUE(m_form.dbgListDet->isExpanded(waybill));
    EXPECT_TRUE(m_form.dbgListDet->isExpanded(ret));
}

TEST_F(DocsList, TitlesAReturnFromACustomerAsSuch)
{
    m_form.SetRows(twoDocumentsFivePositions());
    EXPECT_TRUE(titleAt(1).startsWith(QStringLiteral("Return from a customer #RET-9"))) << titleAt(1).toStdString();
    // The sign alone parts the two returns: 6 comes from a customer and -6 goes to a supplier.
    EXPECT_NE(DocsListKindTitle(6), DocsListKindTitle(-6));
    EXPECT_EQ(DocsListKindTitle(-6), QStringLiteral("Return to a supplier"));
}

TEST_F(DocsList, CollapsesAndExpandsTheTree)
{
    m_form.SetRows(twoDocumentsFivePositions());
    const QModelIndex first = m_form.dbgListDet->model()->index(0, 0);
    // One action does both, and its tooltip names what the next trigger will do, so it changes
    // along with the tree.
    m_form.aColExp->trigger();
    EXPECT_FALSE(m_form.dbgListDet->isExpanded(first));
    EXPECT_EQ(m_form.aColExp->toolTip(), QStringLiteral("Expand all"));
    m_form.aColExp->trigger();
    EXPECT_TRUE(m_form.dbgListDet->isExpanded(first));
    EXPECT_EQ(m_form.aColExp->toolTip(), QStringLiteral("Collapse all"));
}

TEST_F(DocsList, MovesThroughDocumentsAndPositionsWithTheKeyboard)
{
    m_form.SetRows(twoDocumentsFivePositions());
    m_form.show();
    // Key presses need a window that is on screen and has the focus, hence the wait before the
    // grid is focused.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    m_form.dbgListDet->setFocus();
    // From d7 three steps pass p3 and p4 and reach d9; the fourth enters its positions at p7. The
    // data set has to follow the grid for the keys below to match.
    QTest::keyClick(m_form.dbgListDet, Qt::Key_Down);
    QTest::keyClick(m_form.dbgListDet, Qt::Key_Down);
    QTest::keyClick(m_form.dbgListDet, Qt::Key_Down);
    EXPECT_EQ(m_form.mdDocsList.fieldByName(u"rowkey")->asString(), QStringLiteral("d9"));
    QTest::keyClick(m_form.dbgListDet, Qt::Key_Down);
    EXPECT_EQ(m_form.mdDocsList.fieldByName(u"rowkey")->asString(), QStringLiteral("p7"));
    QTest::keyClick(m_form.dbgListDet, Qt::Key_Escape);
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.result(), mrCancel);
}

struct PrintCase
{
    int wtype;
    // The print kind expected for this wtype; empty when the action must ask for no print.
    std::optional<int> repKind;
};

// The test library finds this by its name and argument type, so it must stay in the namespace of
// PrintCase. Failures then show the wtype in place of raw bytes.
void PrintTo(const PrintCase &c, std::ostream *out)
{
    *out << "wtype " << c.wtype;
}

class DocsListPrint : public DocsList, public ::testing::WithParamInterface<PrintCase>
{
};

// From the document row and from one of its positions alike: the document's
// kind and its own id, never the position's.
TEST_P(DocsListPrint, PrintsTheDocumentOfTheCurrentRow)
{
    m_form.SetRows(twoDocumentsFivePositions(GetParam().wtype));
    // The two positions are the telling ones: sending the position's id would ask for 7 or 6 in
    // place of 9, and 7 is itself a document in the list.
    for (const QString &row : {QStringLiteral("d9"), QStringLiteral("p7"), QStringLiteral("p6")}) {
        m_printed.clear();
        goTo(row);
        m_form.aPrinDoc->trigger();
        EXPECT_EQ(m_form.mdDocsList.fieldByName(u"rowkey")->asString(), row);
        if (!GetParam().repKind) {
            // A kind without a print leaves the list empty, so the checks of its first element
            // below must be skipped.
            EXPECT_TRUE(m_printed.isEmpty()) << row.toStdString();
            continue;
        }
        ASSERT_EQ(m_printed.size(), 1) << row.toStdString();
        EXPECT_EQ(m_printed[0].repKind, *GetParam().repKind) << row.toStdString();
        EXPECT_EQ(m_printed[0].id, 9) << row.toStdString();
        // No extra parameter and no chosen positions: even from a position row the whole document
        // is printed.
        EXPECT_EQ(m_printed[0].p1, 0);
        EXPECT_TRUE(m_printed[0].posIds.isEmpty());
    }
}

// The kinds do not map by any formula, so each pair is listed. Sign counts here too: -6 prints as
// 9 while 6 asks for nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, DocsListPrint,
                         ::testing::Values(PrintCase{-1, 0}, PrintCase{2, 3}, PrintCase{4, 2}, PrintCase{-6, 9},
                                           PrintCase{-5, 7}, PrintCase{6, std::nullopt}, PrintCase{1, std::nullopt},
                                           PrintCase{-16, std::nullopt}));

class DocsListSummary : public PrintedPages
{
protected:
    TfrmDocsList m_form;
};

TEST_P(DocsListSummary, ListsEachDocumentWithItsOwnPositionsBeneath)
{
    m_form.SetRows(twoDocumentsFivePositions());
    m_form.setWindowTitle(QStringLiteral("Documents that use the goods of waybill #IN-1"));
    // Starts from the last document's second position, so the summary must cover rows before and
    // after the current one, and the check at the end shows that printing put the cursor back.
    ASSERT_TRUE(m_form.mdDocsList.locate(QStringLiteral("rowkey"), {QStringLiteral("p5")}));
    m_form.aPrintAll->trigger();
    EXPECT_TRUE(m_messages.isEmpty());
    // The words as pdftotext lays them out, blanks aside.
    const QString text = printedText().simplified();
    const QStringList inOrder{QStringLiteral("waybill #IN-1"), QStringLiteral("Outgoing waybill #OUT-7"),
                              QStringLiteral("Hex nut M8"),    QStringLiteral("Washer 8 mm"),
                              QStringLiteral("Return from a customer #RET-9"), QStringLiteral("Bolt M8"),
                              QStringLiteral("Spring washer"), QStringLiteral("Nut cap")};
    // Each search starts where the previous text was found, so a position printed above its
    // document fails. A miss gives -1, and the maximum then keeps the last good place, so one
    // missing text does not upset the checks after it.
    qsizetype at = 0;
    for (const QString &shown : inOrder) {
        const qsizetype found = text.indexOf(shown, at);
        EXPECT_GE(found, 0) << GetParam().folder << ": " << shown.toStdString() << " not after the previous\n" << text.toStdString();
        at = std::max(at, found);
    }
    EXPECT_EQ(m_form.mdDocsList.fieldByName(u"rowkey")->asString(), QStringLiteral("p5"));
}

// The same words are expected for each language folder, since they come from the rows, the kind
// titles and the window title, not from the captions of the template.
INSTANTIATE_TEST_SUITE_P(Languages, DocsListSummary, ::testing::ValuesIn(ReportLanguages));

} // namespace
