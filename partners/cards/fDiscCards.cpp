/*
 * Shows the discount cards of one group in a grid and opens, deletes, totals and drags them. GrpID
 * holds the group shown, with 0 for the root and -1 for cards without a group; the query reads it
 * each time it opens, so a change of group is a new GrpID followed by a refresh. DoRefresh is
 * where the codes from the tree and from the edit dialog meet: it settles GrpID first, then lets
 * the base reload and locate. Deleting and dragging work on the selected rows, while the turnover
 * window takes the current record of cdsMain.
 */
#include "partners/cards/fDiscCards.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/GroupModeDialog.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/ProgramImages.h"
#include "partners/cards/DCTurnover.h"
#include "shell/navtree/NavDragRecord.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <stdexcept>

namespace {

const QString DiscCardsSection = QStringLiteral("fmDiscCards");
// The dialog is asked for by this name, both for cards in DoOpen and for groups in aNewGrpExecute;
// group mode is what tells the two uses apart.
const QString EditDialogClass = QStringLiteral("TfrmEditDiscCards");
constexpr int CardImageWidth = 24;
constexpr int MinNumberWidth = 100;

QString lang(const char *key)
{
    return GetLangText(DiscCardsSection, QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(CommonTexts, QString::fromLatin1(key));
}

// Only an explicit Yes counts, so closing the box another way is a refusal.
bool askedYes(const QString &question)
{
    return ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

} // namespace

TfmDiscCards::TfmDiscCards(QWidget *parent)
    : TfmBaseRef(parent), aDiscCardInfo(new QAction(this)), aNewGrp(new QAction(this))
{
    setObjectName(QStringLiteral("fmDiscCards"));
    // Set ahead of the grid setup, because the grid's key and the colID column below are both
    // built from it.
    KeyField = QStringLiteral("CardID");
    cdsMain->setProviderName(QStringLiteral("pDiscCards_List"));
    // The parameters are rebuilt at each opening, so the query takes the GrpID of that moment;
    // setting GrpID alone changes nothing on screen until the data set is opened again.
    cdsMain->beforeOpen = [this](TDataSet &) {
        TParams &params = cdsMain->params();
        params.clear();
        params.createParam(TFieldType::Integer, QStringLiteral("pid")).setValue(GrpID);
    };
    connect(cdsMain, &TDataSet::afterOpen, this, [this] { fitColumns(); });
    grdMain->setKeyFieldName(KeyField);
    grdMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMain->setColumns({
        {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("cardid"), .tag = 0, .caption = QStringLiteral(" "),
         .width = CardImageWidth, .icon = [](const QVariant &) { return ProgramIcon(piDiscountCards); }},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 120},
        {.name = QStringLiteral("colDiscType"), .fieldName = QStringLiteral("disctype"), .width = 100,
         .getText = [](const QVariant &value, int) {
             // Only "0" is a fixed percent; any other stored value is shown as accumulative.
             return value.toString() == u"0" ? lang("Simple") : lang("Accum");
         }},
        {.name = QStringLiteral("colOnValue"), .fieldName = QStringLiteral("onvalue"), .width = 60,
         .getText = [](const QVariant &value, int) {
             return formatNumber(value.toDouble(), QStringLiteral("0.##")) + QStringLiteral(" %");
         }},
        {.name = QStringLiteral("colExpireDate"), .fieldName = QStringLiteral("expiredate"), .width = 90,
         .getText = [](const QVariant &value, int) {
             // A null expiry date means that the card does not expire.
             return value.isNull() ? lang("Unlimited") : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
         }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 160},
        {.name = QStringLiteral("colPhone"), .fieldName = QStringLiteral("phone"), .width = 100},
        {.name = QStringLiteral("colPosCount"), .fieldName = QStringLiteral("poscount"), .width = 70},
        {.name = QStringLiteral("colTotal"), .fieldName = QStringLiteral("total"), .width = 100,
         .getText = [](const QVariant &value, int) {
             // The total is parsed from its text; what does not parse as a number, an empty value
             // included, is shown as it came instead of as a zero.
             bool ok = false;
             const double number = value.toString().toDouble(&ok);
             return ok ? formatNumber(number, CurrentDisplayFormats().PriceFormat) : value.toString();
         }},
        {.name = QStringLiteral("colID"), .fieldName = KeyField, .tag = 0, .visible = false},
        {.name = QStringLiteral("colGrpID"), .fieldName = QStringLiteral("grpid"), .tag = 0, .visible = false},
    });
    connect(grdMain, &GridView::needAdjust, this, &TfmDiscCards::fitColumns);

    aDiscCardInfo->setObjectName(QStringLiteral("aDiscCardInfo"));
    aDiscCardInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The shortcut works only while the focus is in this frame or one of its children, and for
    // that the action has to be added to the frame itself, as is done below.
    aDiscCardInfo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aDiscCardInfo->setIcon(ProgramIcon(piDocuments));
    addAction(aDiscCardInfo);
    aNewGrp->setObjectName(QStringLiteral("aNewGrp"));
    addAction(aNewGrp);
    connect(aDiscCardInfo, &QAction::triggered, this, [this] { runReporting([this] { aDiscCardInfoExecute(); }); });
    connect(aNewGrp, &QAction::triggered, this, [this] { runReporting([this] { aNewGrpExecute(); }); });

    // The menu is refilled in this frame's own order. aNewGrp is left out of it and is reached
    // through DoGrpInsert.
    pmMain->clear();
    pmMain->addAction(aNew);
    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aProperties);
    pmMain->addAction(aDel);
    pmMain->addSeparator();
    pmMain->addAction(aDiscCardInfo);
    pmMain->addSeparator();
    pmMain->addAction(aSelectAll);
    pmMain->addAction(aExcel);
    pmMain->addAction(aColParams);
    pmMain->addSeparator();
    pmMain->addAction(aRefresh);
    // The grid's built-in dragging is off because handleDrag starts the drag itself, with a record
    // of the selected cards.
    grdMain->setDragEnabled(false);
}

TfmDiscCards::~TfmDiscCards() = default;

void TfmDiscCards::DoOpen(const QVariant &param)
{
    // The frame kind and the dialog class are set before the base opens, so that they are in place
    // for its work.
    FrameKind = fkDiscountCards;
    DlgClass = dialogClassOf(EditDialogClass);
    TfmBaseRef::DoOpen(param);
}

void TfmDiscCards::DoShow()
{
    TfmBaseRef::DoShow();
    if (grdMain->isVisible())
        grdMain->setFocus();
    UpdateActionList();
}

void TfmDiscCards::DoFunctionNode(int nodeId, bool made)
{
    TfmBaseRef::DoFunctionNode(nodeId, made);
    // When made is false, a frame showing a group, or the cards without one (-1), goes back to the
    // root; at the root there is nothing to reload.
    if (!made && GrpID != 0)
        DoRefresh(0, rcRoot);
}

void TfmDiscCards::showGroup(int group, bool tellTree)
{
    // GrpID is stored in either case, but the tree is told only of a real change, so showing the
    // same group again does not move its selection.
    const int previous = std::exchange(GrpID, group);
    if (tellTree && previous != group)
        emit WMSetTreeItem(group, -2);
}

void TfmDiscCards::DoRefresh(int id, int param)
{
    // The id is a card for rcLocate and for the default branch, but a group for rcGroup and the
    // two group-saved codes; those clear locate so that a group id is not searched for among the
    // cards.
    int locate = id;
    switch (param) {
    case rcLocate:
        break;
    case rcGroup:
        GrpID = id;
        locate = 0;
        break;
    case rcRoot:
        GrpID = 0;
        locate = 0;
        break;
    case rcNoGroup:
        GrpID = -1;
        locate = 0;
        break;
    case rcGroupCreated:
    case rcGroupEdited: {
        // The tree needs the parent to place the saved group, and the dialog hands over only the
        // group's id, so the parent is read from the server. If the group is not found, its own id
        // stands in for the parent.
        const auto group = OpenProvider(Connection(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), id}});
        const int parent = group->isEmpty() ? id : group->fieldByName(u"pid")->asInteger();
        GrpID = id;
        emit WMSetTreeItem(id, parent);
        locate = 0;
        break;
    }
    default:
        // Other codes carry a card's group plus CardGroupsOffset. With group 3 shown, a card saved
        // into group 7 arrives as 7 + CardGroupsOffset: the frame switches to 7, tells the tree
        // and then locates the card. If the group is already shown, only the reload and the
        // locating remain.
        if (param - CardGroupsOffset != GrpID)
            showGroup(param - CardGroupsOffset, true);
    }
    // GrpID must be final by here, since the reload queries with it. The base gets rcLocate
    // because the original code has been dealt with above.
    TfmBaseRef::DoRefresh(locate, rcLocate);
    UpdateActionList();
}

void TfmDiscCards::SetCurrentID(int id)
{
    TfmBaseRef::SetCurrentID(id);
    // Zero and negative ids name no card, so they leave the position alone.
    if (id > 0)
        DoLocate(id);
}

int TfmDiscCards::selectedCount() const
{
    return int(grdMain->selectionModel()->selectedRows().size());
}

QList<TfmDiscCards::Card> TfmDiscCards::SelectedCards() const
{
    QList<Card> cards;
    const auto *model = dynamic_cast<const DataSetRows *>(grdMain->model());
    if (!model || !cdsMain->isActive())
        return cards;
    // Values are read by row and column index, so collecting the selection does not move the
    // current record, which the turnover window and the drag record rely on.
    const int key = cdsMain->fieldByName(KeyField)->index();
    const int num = cdsMain->fieldByName(u"num")->index();
    for (const QModelIndex &index : grdMain->selectionModel()->selectedRows()) {
        // A negative row means that the grid row has no record behind it, and it is skipped.
        if (const int row = model->dataSetRow(index); row >= 0)
            cards.append({cdsMain->valueAt(row, key).toInt(), cdsMain->valueAt(row, num).toString()});
    }
    return cards;
}

void TfmDiscCards::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    aNew->setEnabled(true);
    aPatternInsert->setEnabled(hasRows);
    // Properties needs exactly one selected card, while deleting accepts several.
    aProperties->setEnabled(hasRows && selectedCount() == 1);
    aDel->setEnabled(hasRows);
    aNewGrp->setEnabled(GetUserAccessByClass(RightsClass(), arInsert));
    aDiscCardInfo->setEnabled(hasRows);
    TfmBaseRef::UpdateActionList();
}

// Each card in a transaction of its own: an interrupted delete keeps what it
// deleted.
void TfmDiscCards::DoDelete()
{
    // The selection is copied before anything is deleted, so the loop does not depend on the grid
    // while cards disappear.
    const QList<Card> cards = SelectedCards();
    const int count = int(cards.size());
    if (count > 0
        && askedYes(FinalDeleteQuestion(count == 1 ? common("DelConfirm") : common("DelConfirmEx").arg(count)))) {
        ProgressScope progress(common("Deleting"), count);
        for (const Card &card : cards) {
            progress.step(card.num);
            try {
                RunInTransaction(Connection(), [&] {
                    ExecuteProvider(Connection(), QStringLiteral("pDiscCards_Del"), {{QStringLiteral("cardid"), card.cardid}});
                });
            } catch (const std::exception &e) {
                // A single failed card gives just the error. With several, the user is asked after
                // each failure: Yes goes on with the next card, any other answer stops, and the
                // cards deleted so far stay deleted.
                if (count == 1) {
                    ShowMessageDlg(common("NoDelete") + QStringLiteral("\n\r") + QString::fromUtf8(e.what()), mdkError, mdbOk);
                } else if (ShowMessageDlg(common("NoDeleteEx").arg(card.num), mdkError, mdbYes | mdbNo) != mrYes) {
                    break;
                }
            }
        }
        // Runs after a stopped loop too, since some cards may already be gone from the server
        // while the grid still shows them.
        LocateAfterDel();
        aRefresh->trigger();
        UpdateActionList();
    }
    TfmBaseRef::DoDelete();
}

void TfmDiscCards::DoGrpInsert()
{
    // Goes through the action, so the insert right that enables it and the error reporting around
    // its handler apply here as well.
    aNewGrp->trigger();
}

void TfmDiscCards::aDiscCardInfoExecute()
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    ShowCardTurnover(Connection(), OnDate, cdsMain->fieldByName(KeyField)->asInteger());
}

void TfmDiscCards::aNewGrpExecute()
{
    DialogRequest request;
    request.dialogClass = dialogClassOf(EditDialogClass);
    request.action = faNew;
    // A new group goes under the group shown; the root (0) and the cards without a group (-1) both
    // give 0, as -1 is no real parent.
    request.grpId = GrpID > 0 ? GrpID : 0;
    request.parentName = DiscCardsSection;
    request.onDate = OnDate;
    request.connection = &Connection();
    // Group mode has to be set before the dialog loads its record, because the load depends on the
    // mode. It goes through the interface, as the dialog class is known here by name only.
    request.beforeLoad = [](TBaseDlg &dialog) { FormInterface<IGroupModeDialog>(dialog).setGroupMode(true); };
    // The dialog's save code goes straight to DoRefresh, which then shows the saved group and
    // tells the tree about it.
    request.onSaved = [this](int id, int code) { DoRefresh(id, code); };
    OpenEditDialog(request);
    UpdateActionList();
}

void TfmDiscCards::SetCaptions()
{
    const QString title = lang("Title");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    grdMain->setColumnCaption(QStringLiteral("colName"), lang("Holder"));
    grdMain->setColumnCaption(QStringLiteral("colNum"), lang("Num"));
    grdMain->setColumnCaption(QStringLiteral("colOnValue"), lang("Disc"));
    grdMain->setColumnCaption(QStringLiteral("colDiscType"), lang("DiscType"));
    grdMain->setColumnCaption(QStringLiteral("colExpireDate"), lang("ExpireDate"));
    grdMain->setColumnCaption(QStringLiteral("colPhone"), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Phone")));
    grdMain->setColumnCaption(QStringLiteral("colPosCount"), lang("PosCount"));
    grdMain->setColumnCaption(QStringLiteral("colTotal"), lang("Total") + QStringLiteral(", ") + Profile().BaseCurrShortName);
    aDiscCardInfo->setText(lang("DCInfo"));
    aNewGrp->setText(lang("DCGroupD") + QStringLiteral("..."));
    FindFields = {{lang("NumD"), QStringLiteral("num"), 1}, {lang("NameD"), QStringLiteral("name"), 2}};
    TfmBaseRef::SetCaptions();
}

void TfmDiscCards::fitColumns()
{
    // The image column gets its fixed width first and is left out of the fitting. The minimum for
    // the number column comes last, because fitting afterwards could shrink it again.
    grdMain->header()->resizeSection(grdMain->sectionOf(QStringLiteral("colImg")), CardImageWidth);
    grdMain->FitColumn(QString(), {QStringLiteral("colImg")});
    // A narrow frame scrolls rather than hide the numbers.
    const int number = grdMain->sectionOf(QStringLiteral("colNum"));
    if (grdMain->header()->sectionSize(number) < MinNumberWidth)
        grdMain->header()->resizeSection(number, MinNumberWidth);
}

GoodsDragRecord TfmDiscCards::dragRecord() const
{
    GoodsDragRecord record;
    const QList<Card> cards = SelectedCards();
    // ID is the current record, which need not be the only card dragged; Rows lists the whole
    // selection.
    if (cdsMain->isActive() && !cdsMain->isEmpty())
        record.ID = cdsMain->fieldByName(KeyField)->asInteger();
    record.SourceGroupID = GrpID;
    // One card is captioned with its number; three cards give "3" followed by the translated word.
    record.Caption = cards.size() == 1 ? cards.first().num : QString::number(cards.size()) + u' ' + lang("DCExR");
    record.SourceGrid = grdMain->objectName();
    record.FrameKind = fkDiscountCards;
    for (const Card &card : cards)
        record.Rows.append({card.cardid, card.num});
    return record;
}

bool TfmDiscCards::eventFilter(QObject *watched, QEvent *event)
{
    // The drag is tried before the base sees the event; once a drag has run, the event is used up
    // and goes no further.
    if (watched == grdMain->viewport() && handleDrag(event))
        return true;
    // On a resize the base goes first, and the columns are fitted afterwards.
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

// A press and a move over the selected cards drags them all.
bool TfmDiscCards::handleDrag(QEvent *event)
{
    // startsDrag has to be asked first: it follows the press and the moves from the events it is
    // given, and with the tests swapped it would miss those that come while nothing is selected.
    if (!m_dragStart.startsDrag(event) || SelectedCards().isEmpty())
        return false;
    dragRecord().exec(grdMain);
    return true;
}
