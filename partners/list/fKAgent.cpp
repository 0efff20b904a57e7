/*
 * Shows the partner list with its details, and keeps one filter, KindFilter, that decides which
 * partners are read and which columns appear. Changing it through SetKType reads nothing; the next
 * opening builds the query's condition and parameters from it in cdsViewBeforeOpen. Dialogs and
 * the navigation tree answer through DoRefresh, whose code tells whether to reload the list, a
 * detail list or another kind. A new current row reaches the details through the delayed signal of
 * srcMain. UpdateActionList runs after a refresh or an action and sets the actions by rows,
 * selection and rights.
 */
#include "partners/list/fKAgent.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "partners/list/KAgentTexts.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStyleOptionViewItem>

namespace {

const QString Section = QStringLiteral("fmKAgent");
constexpr int KindImageWidth = 16;

QString lang(const QString &key)
{
    return GetLangText(Section, key);
}

QString langOf(const char *section, const char *key)
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Reads a field at a zero-based row of a const data set, so drawing does not move the current
// record and set off a reload of the details.
QVariant rowValue(const TDataSet &rows, int row, QStringView field)
{
    return rows.valueAt(row, rows.fieldByName(field)->index());
}

// An invalid colour means no colour of its own: zero and null balances are drawn like ordinary
// text.
QColor balanceColour(const QVariant &saldo)
{
    if (saldo.isNull() || saldo.toDouble() == 0)
        return {};
    return saldo.toDouble() > 0 ? QColor(Qt::darkGreen) : QColor(Qt::red);
}

// How the partner list draws its rows: the role small and grey, archived
// partners grey, the default own enterprise blue, employees by their post,
// balances green or red.
class KAgentGridDelegate : public GridItemDelegate
{
public:
    KAgentGridDelegate(const TDataSet &rows, QObject *parent) : GridItemDelegate(parent), m_rows(rows) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        const int row = DataSetRowOf(index);
        if (row < 0 || !m_rows.isActive())
            return;
        // Columns are known by name, so the rules hold when their order changes.
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
        const bool selected = option->state.testFlag(QStyle::State_Selected);
        if (column == u"colPhone") {
            option->font.setPointSize(7);
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        // Both palette roles are set, or a selected cell would fall back to the usual highlight
        // text.
        if (const QColor colour = colourOf(row, column, selected); colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    // The first rule that fits wins, in this order: archived, balance, jobtype, selection, role
    // column, default enterprise. An archived partner with a balance of 50 is therefore grey and
    // not green, and a zero balance ends the search, so it does not take the blue of jobtype 0.
    QColor colourOf(int row, const QString &column, bool selected) const
    {
        const QColor grey = QApplication::palette().color(QPalette::Dark);
        if (rowValue(m_rows, row, u"archived").toInt() == 1)
            return selected ? QColor() : grey;
        if (column == u"colSaldo")
            return balanceColour(rowValue(m_rows, row, u"saldo"));
        if (const QVariant jobtype = rowValue(m_rows, row, u"jobtype"); !jobtype.isNull())
            return jobtype.toInt() == 0 ? QColor(Qt::blue) : QColor(Qt::darkGreen);
        if (selected)
            return {};
        if (column == u"colPhone")
            return grey;
        if (rowValue(m_rows, row, u"def").toInt() == 1)
            return QColor(Qt::blue);
        return {};
    }

    // Held by reference: the data set must live as long as the delegate draws.
    const TDataSet &m_rows;
};

// The shortcut works while the focus is in owner or one of its children, and for that the action
// must be added to owner.
QAction *listAction(QWidget *owner, const char *name, const QKeySequence &key = {})
{
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

bool TfmKAgent::Partner::isDefaultEnterprise() const
{
    return ktype == ktOwnEnterprise && isDefault;
}

TfmKAgent::TfmKAgent(QWidget *parent)
    : TfmBaseRef(parent), panBottom(new QFrame(this)), pcEditKAgent(new TdnPageControl(panBottom)),
      PageMain(new QWidget), inspMain(nullptr), tsContacts(new QWidget), inspAddr(nullptr), PagePersons(new QWidget),
      cdsPersons(new TdnClientDataSet(this)), grdContact(new TdnDBGrid), PageAccounts(new QWidget),
      cdsAcc(new TdnClientDataSet(this)), grdAcc(new TdnDBGrid), tsDoc(new QWidget), inspDoc(nullptr),
      tsNotes(new QWidget), memNotes(nullptr), bvlBottomLine(new QFrame(this)), panFooter(new QFrame(this)),
      stCount(new QLabel(panFooter))
{
    setObjectName(QStringLiteral("fmKAgent"));
    KeyField = QStringLiteral("kaid");
    cdsMain->setObjectName(QStringLiteral("cdsView"));
    cdsMain->setProviderName(QStringLiteral("pKAgent_List"));
    // Called before every opening, so the query gets the filter, date and archive choice of that
    // moment.
    cdsMain->beforeOpen = [this](TDataSet &) { cdsViewBeforeOpen(); };
    connect(cdsMain, &TDataSet::afterOpen, this, [this] {
        // The grid lays out the columns of the first rows it gets as declared.
        showColumnsOfKind();
        showCount();
    });
    grdMain->setObjectName(QStringLiteral("dbgKAgent"));
    grdMain->setKeyFieldName(KeyField);
    grdMain->setColumns(listColumns());
    grdMain->setItemDelegate(new KAgentGridDelegate(*cdsMain, grdMain));
    // After the base's own fitting, which widens the first column: the image's.
    connect(grdMain, &GridView::needAdjust, this, &TfmKAgent::fitColumns);
    // The detail reading goes through runReporting as the actions do, so both treat failures in
    // the same way.
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { runReporting([this] { srcViewDataChange(); }); });
    createActions();
    createDetails();
    createFooter();
    connect(aShowArchived, &QAction::triggered, this, [this] { aRefresh->trigger(); });
    // The caption depends on the focused partner and is set just before the menu shows.
    connect(pmMain, &QMenu::aboutToShow, this, [this] { updateArchiveCaption(); });
}

TfmKAgent::~TfmKAgent() = default;

// The names given here are the ones that SetCaptions, showColumnsOfKind and the delegate look up,
// so a renamed column must be changed there too.
QList<GridColumn> TfmKAgent::listColumns() const
{
    const auto hidden = [](const char *name, const char *field, int tag = 1) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .tag = tag,
                          .visible = false};
    };
    return {
        hidden("colID", "KAID", 0),
        {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("KTYPE"), .tag = 0, .caption = QStringLiteral(" "),
         .width = KindImageWidth, .icon = [](const QVariant &ktype) {
             // Firms and own enterprises (kinds 0 and 3) get the firm image, private persons and
             // employees the other.
             const int kind = ktype.toInt();
             return ProgramIcon(kind == ktFirm || kind == ktOwnEnterprise ? piFirm : piPerson);
         }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("NAME"), .width = 250},
        hidden("colFullName", "FULLNAME"),
        {.name = QStringLiteral("colJob"), .fieldName = QStringLiteral("JOB"), .visible = false, .width = 150,
         .getText = [this](const QVariant &job, int row) {
             // A negative row has no record to take jobtype from, so the bare text is shown.
             return row < 0 ? job.toString() : jobText(rowValue(*cdsMain, row, u"jobtype"), job.toString());
         }},
        {.name = QStringLiteral("colPhone"), .fieldName = QStringLiteral("kakind"), .width = 110,
         .getText = [this](const QVariant &kakind, int row) {
             // Despite its name the column shows the role, found from kakind and the row's ktype;
             // the phone number is in colPhoneEx.
             return row < 0 ? kakind.toString()
                            : lang(roleTextKey(kakind.toInt(), rowValue(*cdsMain, row, u"ktype").toInt()));
         }},
        {.name = QStringLiteral("colSaldo"), .fieldName = QStringLiteral("saldo"), .width = 110,
         .getText = [](const QVariant &saldo, int) {
             // A missing balance stays blank and so differs from a zero one.
             return saldo.isNull() ? QString() : formatNumber(saldo.toDouble(), CurrentDisplayFormats().PriceFormat);
         }},
        hidden("colKType", "ktype", 0),
        hidden("colCountry", "COUNTRY"),
        hidden("colDistrict", "DISTRICT"),
        hidden("colCity", "CITY"),
        hidden("colAddress", "ADDRESS"),
        hidden("colPostIndex", "POSTINDEX"),
        hidden("colPhoneEx", "PHONE"),
        hidden("colFax", "FAX"),
        hidden("colINN", "INN"),
        hidden("colCertNum", "CERTNUM"),
        hidden("colOKPO", "OKPO"),
        hidden("colKPP", "KPP"),
        hidden("colEMail", "EMAIL"),
        hidden("colWWW", "WWW"),
        hidden("colBirthDate", "BIRTHDATE"),
        hidden("colJobType", "jobtype", 0),
        hidden("colDef", "def", 0),
        hidden("colNotes", "notes"),
        hidden("colArchived", "archived", 0),
    };
}

void TfmKAgent::createActions()
{
    aTurnover = listAction(this, "aTurnover", QKeySequence(Qt::CTRL | Qt::Key_I));
    aOrdersInfo = listAction(this, "aOrdersInfo", QKeySequence(Qt::CTRL | Qt::Key_O));
    aRecalc = listAction(this, "aRecalc");
    aRecalcAll = listAction(this, "aRecalcAll");
    aMakeDefEnt = listAction(this, "aMakeDefEnt", QKeySequence(Qt::Key_F2));
    aToPersons = listAction(this, "aToPersons");
    aToEnt = listAction(this, "aToEnt");
    aToWorkers = listAction(this, "aToWorkers");
    aNewAcc = listAction(this, "aNewAcc");
    aDelAcc = listAction(this, "aDelAcc");
    aAccRefresh = listAction(this, "aAccRefresh");
    aAccProps = listAction(this, "aAccProps");
    aPersonNew = listAction(this, "aPersonNew");
    aPersonDel = listAction(this, "aPersonDel");
    aPersonRefresh = listAction(this, "aPersonRefresh");
    aPersonProps = listAction(this, "aPersonProps");

    // The inner lambda copies work, because it runs long after this helper has returned. The
    // actions are updated after the work, which may have changed the rows they depend on.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work] {
            runReporting(work);
            UpdateActionList();
        });
    };
    on(aTurnover, [this] { showTurnover(); });
    on(aOrdersInfo, [this] { ShowOrdersInfo(GetIDForUpdate(), 0, OnDate); });
    on(aRecalc, [this] { RecalcSaldo(1); });
    on(aRecalcAll, [this] { RecalcSaldo(-1); });
    on(aMakeDefEnt, [this] { makeDefaultEnterprise(); });
    // An id of 0 asks for a new record. The last argument is the code under which DoRefresh later
    // gets the saved id.
    on(aNewAcc, [this] { openDetailDialog(QStringLiteral("TfrmEditKAAccount"), 0, rcAccountSaved); });
    // The key is read when the action runs, so it belongs to the detail row that is current then.
    on(aAccProps, [this] {
        openDetailDialog(QStringLiteral("TfrmEditKAAccount"), cdsAcc->fieldByName(u"accid")->asInteger(), rcAccountSaved);
    });
    on(aDelAcc, [this] { deleteDetail(QStringLiteral("pAgentAccount_DelByID"), QStringLiteral("accid"), *cdsAcc); });
    on(aAccRefresh, [this] { refreshAccounts(0); });
    on(aPersonNew, [this] { openDetailDialog(QStringLiteral("TfrmEditKAPersons"), 0, rcPersonSaved); });
    on(aPersonProps, [this] {
        openDetailDialog(QStringLiteral("TfrmEditKAPersons"), cdsPersons->fieldByName(u"personid")->asInteger(),
                         rcPersonSaved);
    });
    on(aPersonDel, [this] {
        deleteDetail(QStringLiteral("pAgentPersons_DelByID"), QStringLiteral("personid"), *cdsPersons);
    });
    on(aPersonRefresh, [this] { refreshPersons(0); });

    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aTurnover);
    pmMain->addAction(aOrdersInfo);
    pmMain->addAction(aSelectAll);
    pmMain->addSeparator();
    pmMain->addAction(aRecalc);
    pmMain->addAction(aRecalcAll);
    pmMain->addSeparator();
    pmMain->addAction(aArchive);
    pmMain->addAction(aShowArchived);
    QMenu *moveTo = pmMain->addMenu(QString());
    aMoveTo = moveTo->menuAction();
    aMoveTo->setObjectName(QStringLiteral("aMoveTo"));
    moveTo->addActions({aToPersons, aToEnt, aToWorkers});
    // The moves between kinds are offered nowhere.
    for (QAction *hidden : {aMoveTo, aToPersons, aToEnt, aToWorkers})
        hidden->setVisible(false);
    pmMain->addAction(aMakeDefEnt);
    pmMain->addSeparator();
    pmMain->addAction(aExcel);
    pmMain->addAction(aColParams);
}

void TfmKAgent::createFooter()
{
    panFooter->setObjectName(QStringLiteral("panFooter"));
    stCount->setObjectName(QStringLiteral("stCount"));
    auto *footer = new QHBoxLayout(panFooter);
    footer->setContentsMargins(6, 2, 6, 2);
    footer->addWidget(stCount);
    footer->addStretch();
    bvlBottomLine->setObjectName(QStringLiteral("bvlBottomLine"));
    bvlBottomLine->setFrameShape(QFrame::HLine);
    bvlBottomLine->setFrameShadow(QFrame::Plain);
    // The line and the footer are appended to the frame's layout, so they stand below what it
    // already holds.
    layout()->addWidget(bvlBottomLine);
    layout()->addWidget(panFooter);
}

// FrameKind, the dialog class, the connections of the detail lists and the filter are all set
// before the base opens the list, because opening uses the filter and the first row leads on to
// the details.
void TfmKAgent::DoOpen(const QVariant &param)
{
    pcEditKAgent->setCurrentWidget(PageMain);
    switch (Tag()) {
    case EmployeesPickerTag:
        FrameKind = fkEmployees;
        break;
    case OwnEnterprisesPickerTag:
        FrameKind = fkOwnEnterprises;
        break;
    default:
        FrameKind = fkPartners;
    }
    DlgClass = dialogClassOf(QStringLiteral("TfrmEditKAgent"));
    cdsAcc->setConnection(&Connection());
    cdsPersons->setConnection(&Connection());
    SetKType(AllKinds);
    TfmBaseRef::DoOpen(param);
    showColumnsOfKind();
}

void TfmKAgent::DoClose()
{
    cdsAcc->close();
    cdsPersons->close();
    TfmBaseRef::DoClose();
}

void TfmKAgent::DoShow()
{
    TfmBaseRef::DoShow();
    if (FrameKind == fkEmployees || FrameKind == fkOwnEnterprises)
        DoSetFocus();
    UpdateActionList();
}

// A picker shows the partners alone.
void TfmKAgent::DoSomething()
{
    TfmBaseRef::DoSomething();
    panBottom->hide();
    bvlBottomLine->hide();
}

// Stores the filter and changes the name column's caption, nothing more: callers refresh the list
// themselves. The filter is the kind plus one, so 2 means private persons and captions the column
// FIO, while 0 and 1 use NameF.
void TfmKAgent::SetKType(int value)
{
    KindFilter = value;
    const bool namesPersons = value == kindFilterOf(ktPrivatePerson) || value == kindFilterOf(ktEmployee)
                              || value == kindFilterOf(ktOwnEnterprise);
    grdMain->setColumnCaption(QStringLiteral("colName"), lang(namesPersons ? QStringLiteral("FIO") : QStringLiteral("NameF")));
}

// Employees show their job in place of the role that the others show. The balance needs the
// profile's setting and is left out for own enterprises, where the default can be chosen instead.
// Showing or hiding columns changes the free width, so the fitting comes last.
void TfmKAgent::showColumnsOfKind()
{
    const bool employees = KindFilter == kindFilterOf(ktEmployee);
    grdMain->setColumnShown(QStringLiteral("colJob"), employees);
    grdMain->setColumnShown(QStringLiteral("colPhone"), !employees);
    grdMain->setColumnShown(QStringLiteral("colSaldo"),
                            Profile().ShowBalance && KindFilter != kindFilterOf(ktOwnEnterprise));
    aMakeDefEnt->setVisible(KindFilter == kindFilterOf(ktOwnEnterprise));
    fitColumns();
}

// The free width goes to the name, the kind image keeps its own.
void TfmKAgent::fitColumns()
{
    grdMain->header()->resizeSection(grdMain->sectionOf(QStringLiteral("colImg")), KindImageWidth);
    grdMain->FitColumn(QStringLiteral("colName"));
}

bool TfmKAgent::eventFilter(QObject *watched, QEvent *event)
{
    // The base handles the event first and fits in its own way; the list's widths are set after
    // it.
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void TfmKAgent::cdsViewBeforeOpen()
{
    showColumnsOfKind();
    TParams &macros = cdsMain->Macros();
    // Cleared and built again at each opening, so nothing is left from the last one.
    macros.clear();
    // Filter 1 gives the condition for ktype 0; all kinds give an empty text and so no narrowing.
    macros.createParam(TFieldType::String, QStringLiteral("m")).setValue(kindCondition(KindFilter));
    TParams &params = cdsMain->params();
    params.clear();
    // The end of the day is used, so what happened during OnDate still counts.
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(DayEnd(OnDate.date()));
    params.createParam(TFieldType::Integer, QStringLiteral("showarchived")).setValue(aShowArchived->isChecked() ? 1 : 0);
}

void TfmKAgent::showCount()
{
    stCount->setText(lang(QStringLiteral("KACount")) + QStringLiteral(": ") + QString::number(cdsMain->recordCount()));
}

// The code in param says what id means: a tree node, or the key of a saved account, partner or
// person. Saved accounts and persons reload their own list, and the partners stay as they are.
// Other codes go to the base as a request to find id.
void TfmKAgent::DoRefresh(int id, int param)
{
    switch (param) {
    case rcKindNode:
        // Nodes count from 1: node 1 is every kind, and node 3 gives filter 2, the private
        // persons.
        SetKType(id - 1);
        TfmBaseRef::DoRefresh(0, rcLocate);
        break;
    case rcAccountSaved:
        refreshAccounts(id);
        break;
    case rcPartnerSaved:
        partnerSaved(id);
        break;
    case rcPersonSaved:
        refreshPersons(id);
        break;
    default:
        TfmBaseRef::DoRefresh(id, rcLocate);
    }
    UpdateActionList();
}

// A partner saved with another kind than the one shown switches the filter,
// and the navigation window's node, to its kind.
void TfmKAgent::partnerSaved(int kaid)
{
    // The kind is read back from the server, as the dialog reports the key alone. A partner saved
    // as an employee while filter 1 is on gives kind 3: the filter becomes 3 and the tree is sent
    // to node 4. The filter must change before the refresh, or the saved partner would not be in
    // the list to be found. When all kinds are shown or no row comes back, it stays.
    const auto saved = OpenProvider(Connection(), QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), kaid}});
    if (!saved->isEmpty()) {
        const int kind = kindFilterOf(saved->fieldByName(u"ktype")->asInteger());
        if (KindFilter != AllKinds && KindFilter != kind) {
            SetKType(kind);
            emit WMSetTreeItem(KindFilter + 1, 0);
        }
    }
    TfmBaseRef::DoRefresh(kaid, rcLocate);
    DoSetFocus();
}

void TfmKAgent::DoFunctionNode(int nodeId, bool made)
{
    TfmBaseRef::DoFunctionNode(nodeId, made);
    // Falls back to all kinds: kindFilterOf(AllKinds) is 1, the node that DoRefresh turns into
    // filter 0.
    if (!made && KindFilter != AllKinds)
        DoRefresh(kindFilterOf(AllKinds), rcKindNode);
}

void TfmKAgent::DoAfterFind()
{
    TfmBaseRef::DoAfterFind();
    // In a picker, finding a partner acts like a double click on it; elsewhere the grid takes the
    // focus.
    if (PickMode)
        grdMainDblClick();
    else
        DoSetFocus();
}

void TfmKAgent::DoSetFocus()
{
    if (grdMain->isVisible())
        grdMain->setFocus();
}

void TfmKAgent::SetCurrentID(int id)
{
    TfmBaseRef::SetCurrentID(id);
    DoLocate(id);
}

// Gives 0 without a focused partner and -1 for an archived one in a picker, so callers must not
// take every result for a key.
int TfmKAgent::GetIDForUpdate()
{
    const std::optional<Partner> partner = FocusedPartner();
    if (!partner)
        return 0;
    return PickMode && partner->isArchived ? -1 : partner->kaid;
}

int TfmKAgent::GetSubID(TBaseDlg &dialog, TdnFrameAction action)
{
    // The card reads the pickers' tag, as the list has it.
    dialog.setProperty("Tag", Tag());
    // A new card gets the current filter, 0 to 4; for other actions -1 is returned.
    if (action != faNew)
        return -1;
    dialog.DoCustom();
    return KindFilter;
}

void TfmKAgent::SetCaptions()
{
    SetKType(KindFilter);
    const auto caption = [this](const char *column, const char *key) {
        grdMain->setColumnCaption(QLatin1StringView(column), lang(QLatin1StringView(key)));
    };
    caption("colFullName", "FullName");
    caption("colJob", "Job");
    caption("colPhone", "Type");
    caption("colSaldo", "Ballance");
    // Works for the columns named col plus the key, as colCity for City. Phone is apart, because
    // colPhone holds the role.
    for (const char *key : {"Country", "District", "City", "Address", "PostIndex", "Fax", "INN", "CertNum", "OKPO",
                            "KPP", "EMail", "WWW", "BirthDate", "Notes"})
        caption((QByteArrayLiteral("col") + key).constData(), key);
    caption("colPhoneEx", "Phone");
    aTurnover->setText(lang(QStringLiteral("KATurnover")));
    aRecalc->setText(lang(QStringLiteral("Recalc")));
    aRecalcAll->setText(lang(QStringLiteral("RecalcAll")));
    aMakeDefEnt->setText(lang(QStringLiteral("MakeEntDef")));
    aOrdersInfo->setText(langOf("fmOrders", "OrdersInfo"));
    aSelectAll->setText(langOf("Common", "SelectAll"));
    aShowArchived->setText(langOf("Common", "ShowArchived"));
    for (auto [add, del, refresh, props] : {std::tuple{aNewAcc, aDelAcc, aAccRefresh, aAccProps},
                                            std::tuple{aPersonNew, aPersonDel, aPersonRefresh, aPersonProps}}) {
        add->setText(langOf("Common", "Add"));
        del->setText(langOf("Common", "Del"));
        refresh->setText(langOf("Common", "Refresh"));
        props->setText(langOf("Common", "Properties"));
    }
    updateArchiveCaption();
    setDetailCaptions();
    const QString title = lang(QStringLiteral("TitleKAgent"));
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    // Built again here because the search field's title is a translated text.
    FindFields = {{lang(QStringLiteral("NameD")) + QStringLiteral(" (") + lang(QStringLiteral("FIO")) + u')',
                   QStringLiteral("name"), 0}};
    if (cdsMain->isActive())
        showCount();
    TfmBaseRef::SetCaptions();
}

void TfmKAgent::updateArchiveCaption()
{
    const std::optional<Partner> partner = FocusedPartner();
    aArchive->setText(langOf("Common", partner && partner->isArchived ? "ExtractFromArchive" : "MoveToArchive"));
}

// Actions depend on rows, on the user's rights for the class and, for properties, on exactly one
// selected row. Deleting has no such limit, so it stays on with several partners selected.
void TfmKAgent::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    const int selected = int(grdMain->selectionModel()->selectedRows().size());
    const bool mayModify = GetUserAccessByClass(RightsClass(), arModify);
    const bool mayDelete = GetUserAccessByClass(RightsClass(), arDelete);
    aNew->setEnabled(GetUserAccessByClass(RightsClass(), arInsert));
    aPatternInsert->setEnabled(aNew->isEnabled() && hasRows);
    aProperties->setEnabled(hasRows && selected == 1 && mayModify);
    aDel->setEnabled(hasRows && mayDelete);
    aDynamic->setEnabled(false);
    EnableFormCommand(*aTurnover, hasRows, QStringLiteral("TfrmKATurnover"));
    aOrdersInfo->setEnabled(hasRows && OrdersInfoAvailable());
    aOrdersInfo->setToolTip(OrdersInfoAvailable() ? QString() : langOf("Common", "NotInBuild"));
    // Balances, the archive and the default enterprise change data: the
    // server asks the modify right for them too.
    for (QAction *changing : {aRecalc, aRecalcAll, aMakeDefEnt, aArchive})
        changing->setEnabled(hasRows && mayModify);
    aNewAcc->setEnabled(hasRows);
    aPersonNew->setEnabled(hasRows);
    const bool hasAccounts = cdsAcc->isActive() && !cdsAcc->isEmpty();
    const bool hasPersons = cdsPersons->isActive() && !cdsPersons->isEmpty();
    // The detail actions need a partner and a detail row; the sets can be closed, which counts as
    // having none.
    aAccProps->setEnabled(aNewAcc->isEnabled() && hasAccounts);
    aDelAcc->setEnabled(aNewAcc->isEnabled() && hasAccounts);
    aPersonProps->setEnabled(aPersonNew->isEnabled() && hasPersons);
    aPersonDel->setEnabled(aPersonNew->isEnabled() && hasPersons);
    TfmBaseRef::UpdateActionList();
}

// The values stand in the order of Partner's members, so the two must change together. The row is
// zero-based.
TfmKAgent::Partner TfmKAgent::partnerAt(int row) const
{
    return Partner{rowValue(*cdsMain, row, u"kaid").toInt(), rowValue(*cdsMain, row, u"name").toString(),
                   rowValue(*cdsMain, row, u"ktype").toInt(), rowValue(*cdsMain, row, u"def").toInt() == 1,
                   rowValue(*cdsMain, row, u"archived").toInt() == 1};
}

QList<TfmKAgent::Partner> TfmKAgent::SelectedPartners() const
{
    QList<Partner> partners;
    const auto *model = dynamic_cast<const DataSetRows *>(grdMain->model());
    if (!model || !cdsMain->isActive())
        return partners;
    // The selection gives rows of the grid's model, which may be ordered differently from the data
    // set, so each is mapped; indexes without a data row are left out.
    for (const QModelIndex &index : grdMain->selectionModel()->selectedRows()) {
        if (const int row = model->dataSetRow(index); row >= 0)
            partners.append(partnerAt(row));
    }
    return partners;
}

std::optional<TfmKAgent::Partner> TfmKAgent::FocusedPartner() const
{
    if (!cdsMain->isActive() || cdsMain->isEmpty() || cdsMain->recNo() < 1)
        return std::nullopt;
    // recNo counts from 1 and partnerAt from 0, so record 1 is row 0.
    return partnerAt(cdsMain->recNo() - 1);
}
