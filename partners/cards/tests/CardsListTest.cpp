// The discount cards list and a card's turnover on a real server, as a user
// works with them: the cards of a group, the drag to the navigation tree,
// deleting several cards one transaction each, the frame following a saved
// card to its group, and the sales and returns made with a card.

#include "partners/cards/tests/CardsFixture.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/session/DocumentPrint.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/OptionalDateEdit.h"
#include "partners/cards/DCTurnover.h"
#include "partners/cards/fDiscCards.h"
#include "shell/navtree/NavDragRecord.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>

namespace {

using namespace Cards;

// Drives the cards list and the turnover dialog over a seeded test server and checks what they
// show, ask, signal and print. CardsListTest builds the list with open(), which must come before
// the helpers that read its rows or select cards; DeletingCards runs that flow once per
// DeleteCase. CardTurnoverTest opens the dialog directly instead. The server is seeded once per
// suite, so the two deleting cases each have a group of their own.
class CardsListTest : public CardsTest
{
protected:
    // The list was given the session's connection in open(), so it is destroyed before the base
    // fixture tears down.
    void TearDown() override
    {
        list.reset();
        CardsTest::TearDown();
    }

    // The list as the navigation window shows it, on the node of `group`.
    TfmDiscCards &open(int group)
    {
        list = std::make_unique<TfmDiscCards>();
        list->setConnection(&own());
        list->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->resize(900, 500);
        list->show();
        list->DoShow();
        list->DoRefresh(group, TfmDiscCards::rcGroup);
        return *list;
    }
    // Finds the card's row number in the data set, which cellOf() and select() then map to a grid
    // index through indexOfDataSetRow(). Gives -1 for a card the list does not show.
    int rowOf(int cardid) const
    {
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"cardid")->index()).toInt() == cardid)
                return row;
        }
        return -1;
    }
    QString cellOf(int cardid, const char *column) const
    {
        // Calling data() without a role reads the display text, so the tests compare what a user
        // reads, such as "2 %", and not the stored value.
        const auto *rows = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        return rows->indexOfDataSetRow(rowOf(cardid), list->grdMain->sectionOf(QString::fromLatin1(column))).data().toString();
    }
    void select(const QList<int> &ids)
    {
        list->grdMain->clearSelection();
        const auto *rows = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        for (const int id : ids) {
            // Select without Clear adds each row to those already chosen, and the last id becomes
            // the current card.
            list->grdMain->selectionModel()->setCurrentIndex(rows->indexOfDataSetRow(rowOf(id), 1),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // A disabled QAction ignores trigger(), so the actions are updated for the new selection
        // before a test triggers one.
        list->UpdateActionList();
    }
    // Answers the questions in turn (none left: No); a plain message gets OK.
    void answer(QList<int> answers)
    {
        // The lambda is mutable because it takes the answers off its own copy one by one. A plain
        // message is recorded too but uses up no answer.
        shell.onMessage = [this, answers](const MessageDlgRequest &request) mutable {
            messages.append(request);
            if (request.buttons == mdbOk)
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        };
    }

    std::unique_ptr<TfmDiscCards> list;
};

TEST_F(CardsListTest, ShowsTheCardsOfAGroupWithTheirDiscountTexts)
{
    TfmDiscCards &cards = open(Accumulating);
    EXPECT_EQ(numbersOf(Accumulating), (QStringList{QStringLiteral("ACC-1"), QStringLiteral("ACC-2")}));
    ASSERT_EQ(cards.cdsMain->recordCount(), 2);
    const QString section = QStringLiteral("fmDiscCards");
    EXPECT_EQ(cellOf(Climber, "colDiscType"), GetLangText(section, QStringLiteral("Accum")));
    EXPECT_EQ(cellOf(Climber, "colExpireDate"), GetLangText(section, QStringLiteral("Unlimited")));
    // Climber has bought for 150.00, which passes the threshold 100 (2 %) but not 1000 (5 %), so
    // the column shows 2 % and not the card's own 4 %.
    EXPECT_EQ(cellOf(Climber, "colOnValue"), QStringLiteral("2 %"));
    EXPECT_EQ(cellOf(Climber, "colTotal"), QStringLiteral("150.00"));
    EXPECT_EQ(cellOf(Climber, "colName"), QStringLiteral("Anna Buyer"));
    EXPECT_EQ(cards.FrameKind, fkDiscountCards);

    cards.DoRefresh(0, TfmDiscCards::rcRoot);
    EXPECT_GE(cards.cdsMain->recordCount(), 11) << "the root shows every card";
}

TEST_F(CardsListTest, DraggingCardsCarriesTheirIdsAndACaption)
{
    TfmDiscCards &cards = open(ToDelete);
    select({DelFirst});
    GoodsDragRecord one = cards.dragRecord();
    EXPECT_EQ(one.Caption, QStringLiteral("D-1"));
    EXPECT_EQ(one.FrameKind, fkDiscountCards);
    EXPECT_EQ(one.SourceGroupID, ToDelete);
    EXPECT_EQ(one.SourceGrid, cards.grdMain->objectName());
    select({DelFirst, DelUsed, DelLast});
    const GoodsDragRecord three = cards.dragRecord();
    EXPECT_EQ(three.Caption, QStringLiteral("3 ") + GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("DCExR")));
    EXPECT_EQ(three.Rows.size(), 3);
    // toMimeData() hands over a raw pointer, owned here; reading it back must give an equal
    // record, or the drop would receive something other than what was dragged.
    std::unique_ptr<QMimeData> data(three.toMimeData());
    EXPECT_EQ(GoodsDragRecord::fromMimeData(data.get()), three);
}

struct DeleteCase
{
    const char *name;
    int group;
    QList<int> cards;
    int answerAfterRefusal;
    QStringList left;
};

class DeletingCards : public CardsListTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// The second card is named by a document: the first goes, the refusal names
// the second, and the answer decides on the third.
TEST_P(DeletingCards, DeletesEachCardInATransactionOfItsOwn)
{
    const DeleteCase &c = GetParam();
    open(c.group);
    select(c.cards);
    answer({mrYes, c.answerAfterRefusal});
    list->aDel->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text,
              FinalDeleteQuestion(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirmEx")).arg(3)));
    // With the first card gone, the refused one has the lowest number left, D-2 or E-2, so
    // value(0) is the number the message must name.
    EXPECT_EQ(messages[1].text, GetLangText(QStringLiteral("Common"), QStringLiteral("NoDeleteEx")).arg(numbersOf(c.group).value(0)));
    // The first card stays deleted despite the refusal after it, which one transaction for all
    // three would not allow.
    EXPECT_EQ(numbersOf(c.group), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DeletingCards,
    ::testing::Values(DeleteCase{"YesGoesOn", ToDelete, {DelFirst, DelUsed, DelLast}, mrYes, {QStringLiteral("D-2")}},
                      DeleteCase{"NoStops", ToDeleteToo, {DelFirstToo, DelUsedToo, DelLastToo}, mrNo,
                                 {QStringLiteral("E-2"), QStringLiteral("E-3")}}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

TEST_F(CardsListTest, ACardSavedInAnotherGroupTakesTheListThere)
{
    TfmDiscCards &cards = open(Plain);
    QSignalSpy tree(&cards, &TdnBaseFrame::WMSetTreeItem);
    // Gold is 10, so the parameter is 20: the offset lifts group ids clear of the refresh codes,
    // which end at 3. Without it a group 1 would read as rcGroup.
    cards.DoRefresh(GoldCard, Gold + TfmDiscCards::CardGroupsOffset);
    ASSERT_EQ(tree.size(), 1);
    EXPECT_EQ(tree.first().at(0).toInt(), Gold);
    EXPECT_EQ(cards.GrpID, Gold);
    EXPECT_EQ(cards.cdsMain->fieldByName(u"cardid")->asInteger(), GoldCard);
    cards.DoRefresh(GoldCard, Gold + TfmDiscCards::CardGroupsOffset);
    EXPECT_EQ(tree.size(), 1) << "a card of the group shown moves nothing";
}

TEST_F(CardsListTest, TheCardInfoRunsTheTurnoverOfTheCurrentCardThroughTheModalRunner)
{
    TfmDiscCards &cards = open(Plain);
    select({Shopper});
    QString title;
    CardTurnoverSummary summary;
    {
        // Must be in place before the trigger, which runs the dialog modally. Title and summary
        // are copied out because the dialog has been closed by the time they are checked.
        const ModalAnswererScope user([&](QDialog &dialog) {
            auto *turnover = qobject_cast<TfrmDCTurnover *>(&dialog);
            ASSERT_NE(turnover, nullptr);
            title = turnover->windowTitle();
            summary = turnover->summary();
            turnover->aCancel->trigger();
        });
        cards.aDiscCardInfo->trigger();
    }
    EXPECT_TRUE(title.contains(QStringLiteral("T-1 (Anna Buyer)"))) << title.toStdString();
    // The sale of 100.00 less the return of 30.00 gives 70; the count is 1 because a return
    // beneath its sale is not counted.
    EXPECT_EQ(summary, (CardTurnoverSummary{1, 70}));
}

class CardTurnoverTest : public CardsTest
{
protected:
    std::unique_ptr<TfrmDCTurnover> turnover(int cardid, const QDate &from = {})
    {
        auto made = std::make_unique<TfrmDCTurnover>();
        made->setConnection(&own());
        made->SetParentName(QStringLiteral("fmDiscCards"));
        made->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        // A new dialog starts with the from date kept at an earlier closing, so it is overwritten
        // here; the default, an invalid date, leaves the period without a start. The card id goes
        // in last, once connection, date and period are set.
        made->edFromDate->setDate(from);
        made->setid(cardid);
        return made;
    }
};

TEST_F(CardTurnoverTest, ShowsTheReturnUnderItsSaleAndNetsTheTotal)
{
    auto shown = turnover(Shopper);
    EXPECT_TRUE(shown->windowTitle().contains(QStringLiteral("T-1 (Anna Buyer)")));
    // The data set is flat and holds both documents; the nesting exists only in the tree model
    // checked below.
    ASSERT_EQ(shown->cdsView->recordCount(), 2);
    const QAbstractItemModel &tree = *shown->tlView->model();
    ASSERT_EQ(tree.rowCount(), 1) << "one purchase at the top";
    EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 1) << "its return beneath it";
    EXPECT_EQ(shown->summary(), (CardTurnoverSummary{1, 70}));
    EXPECT_TRUE(shown->txtTotal->text().startsWith(QStringLiteral("70.00")));
    EXPECT_TRUE(shown->txtTotal->styleSheet().contains(QStringLiteral("maroon")));
}

TEST_F(CardTurnoverTest, TheDocumentColumnsStandUnderTheDocumentBandTheRestUnderTheGoods)
{
    auto shown = turnover(Shopper);
    shown->show();
    QApplication::processEvents();
    const GridView &grid = *shown->tlView;
    const auto left = [&grid](const char *column) {
        return grid.header()->sectionViewportPosition(grid.sectionOf(QString::fromLatin1(column)));
    };
    const QList<GridBandHeader::Span> spans = shown->hdrBands->Spans();
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].band, 0);
    EXPECT_EQ(spans[0].left, left("colDocType"));
    EXPECT_EQ(spans[1].band, 1);
    EXPECT_EQ(spans[1].left, left("colMatName")) << "the goods band starts where the document's ends";
    // Together the two bands must reach the end of the header: the goods band's left edge plus its
    // width equals the length of all columns.
    EXPECT_EQ(spans[1].left + spans[1].width, grid.header()->length());
}

TEST_F(CardTurnoverTest, AReturnWhoseSaleIsBeforeThePeriodStandsAloneInRed)
{
    // The sale is of 2 March and its return of 9 March, so a period from 5 March holds just the
    // return. Without its sale in view it counts as a top-level row, and the net is -30.
    auto shown = turnover(Shopper, QDate(2024, 3, 5));
    ASSERT_EQ(shown->cdsView->recordCount(), 1);
    EXPECT_EQ(shown->summary(), (CardTurnoverSummary{1, -30}));
    EXPECT_TRUE(shown->txtTotal->styleSheet().contains(QStringLiteral("red")));
}

TEST_F(CardTurnoverTest, EmptyDatesReadTheWholeHistory)
{
    auto shown = turnover(Shopper);
    shown->edToDate->setText(QString());
    shown->edToDate->emptied();
    // An empty end date turns into a far but real date, so the upper bound stays valid and shuts
    // nothing out.
    EXPECT_EQ(shown->toBound().date(), QDate(9999, 12, 31));
    EXPECT_EQ(shown->cdsView->recordCount(), 2);
}

TEST_F(CardTurnoverTest, KeepsTheFromDateForTheNextOpening)
{
    auto first = turnover(Shopper, QDate(2024, 3, 3));
    first->aCancel->trigger();
    // Built without turnover(), which would overwrite the from date that this test expects to find
    // restored.
    auto next = std::make_unique<TfrmDCTurnover>();
    EXPECT_EQ(next->edFromDate->date(), QDate(2024, 3, 3));
    next->edFromDate->setDate(QDate());
    next->aCancel->trigger();
    EXPECT_FALSE(TfrmDCTurnover().edFromDate->date().isValid()) << "a stored 0 leaves it empty";
}

TEST_F(CardTurnoverTest, PrintsTheTurnoverAndTheDocumentsOfSalesAndReturns)
{
    QList<DocumentPrintRequest> printed;
    // With no printer of its own for this kind, the turnover's request reaches the document
    // printer set below, so all three requests land in one list.
    SetKindPrinter(TfrmDCTurnover::CardTurnoverKind, nullptr);
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append(request); });
    auto shown = turnover(Shopper, QDate(2024, 3, 1));
    shown->aPrintMain->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].repKind, TfrmDCTurnover::CardTurnoverKind);
    EXPECT_EQ(printed[0].id, Shopper);
    EXPECT_EQ(MomentOfPrinted(printed[0].p1), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(MomentOfPrinted(printed[0].p2).date(), QDate(2024, 3, 31));
    const QAbstractItemModel &tree = *shown->tlView->model();
    shown->tlView->setCurrentIndex(tree.index(0, 1));
    shown->aPrintDoc->trigger();
    // The return is a child of the sale's row, and its parent index is taken in column 0, where Qt
    // models by convention hang children.
    shown->tlView->setCurrentIndex(tree.index(0, 1, tree.index(0, 0)));
    shown->aPrintDoc->trigger();
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(std::pair(printed[1].repKind, printed[1].id), std::pair(0, 2)) << "the outgoing waybill";
    EXPECT_EQ(std::pair(printed[2].repKind, printed[2].id), std::pair(10, 3)) << "the return from the customer";
    // The lambda holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    SetDocumentPrinter(nullptr);
}

} // namespace
