// What the partner list shows of its current partner below the grid (main
// data, contacts, contact persons, bank accounts, identity document, notes),
// the persons' and accounts' commands and the turnover.

#include "partners/list/fKAgent.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/InWords.h"
#include "core/rules/Partners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnPageControl.h"
#include "partners/list/KAgentTexts.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Text section for nearly all captions of the details panel; the exceptions are the price type
// caption, from fmWaybill, and Yes and No, from Common.
const QString KAgentDetailsSection = QStringLiteral("fmKAgent");
// Name of a dynamic property kept on each tab page. markDetailsStale sets it for a new partner,
// and RefreshDetail clears it once the page is up to date.
const char *const StaleMark = "stale";
constexpr int CaptionWidth = 230;
// Names in the persons' and accounts' grids stand in from the edge.
const QString Indent = QStringLiteral("    ");

QString detailsPanelText(const QString &key)
{
    return GetLangText(KAgentDetailsSection, key);
}

// Serves as a column's getText callback, hence the row number it takes and ignores.
QString indented(const QVariant &value, int)
{
    return Indent + value.toString();
}

// Rows are found by name, not by position. Column 0 holds the caption and column 1 the value, so
// setCaption and setValue can run in either order without touching each other's cell.
void setCaption(QTableWidget &details, const char *row, const QString &caption)
{
    SetDetailsText(details, QLatin1StringView(row), caption, 0);
}

void setValue(QTableWidget &details, const char *row, const QString &value)
{
    SetDetailsText(details, QLatin1StringView(row), value, 1);
}

void setRowShown(QTableWidget &details, const char *row, bool shown)
{
    details.setRowHidden(DetailsTableRow(details, QLatin1StringView(row)), !shown);
}

// Without country rules the general ones apply, so the callers get a usable code either way.
int accountingRules()
{
    const TCountryRules *rules = CountryRules();
    return rules ? rules->GetAccRules() : arcGeneral;
}

// These names are the keys of the rows. Several loops below build them as "ir" plus a text key or
// field name, so renaming a row here means changing its caption and value calls too.
const QStringList MainRows{QStringLiteral("irName"),    QStringLiteral("irKAKind"),   QStringLiteral("irKType"),
                           QStringLiteral("irOKPO"),    QStringLiteral("irFullName"), QStringLiteral("irKPP"),
                           QStringLiteral("irNDSPayer"), QStringLiteral("irINN"),     QStringLiteral("irCertNum"),
                           QStringLiteral("irPriceType")};
const QStringList AddressRows{QStringLiteral("irPhone"), QStringLiteral("irFax"),       QStringLiteral("irWWW"),
                              QStringLiteral("irEMail"), QStringLiteral("irLegalAddr"), QStringLiteral("irFactAddr")};
const QStringList DocRows{QStringLiteral("irDocName"), QStringLiteral("irDocSeries"), QStringLiteral("irDocNum"),
                          QStringLiteral("irDocWhoProduce"), QStringLiteral("irDocDate")};

} // namespace

// Builds the pages, tables and grids in code and puts the panel under the list. Nothing is loaded
// and no text is set here: setDetailCaptions brings the texts, srcViewDataChange the data.
void TfmKAgent::createDetails()
{
    panBottom->setObjectName(QStringLiteral("panBottom"));
    pcEditKAgent->setObjectName(QStringLiteral("pcEditKAgent"));
    const std::pair<QWidget *, const char *> pages[]{{PageMain, "PageMain"},         {tsContacts, "tsContacts"},
                                                     {PagePersons, "PagePersons"},   {PageAccounts, "PageAccounts"},
                                                     {tsDoc, "tsDoc"},               {tsNotes, "tsNotes"}};
    for (const auto &[page, name] : pages) {
        page->setObjectName(QLatin1StringView(name));
        // Titles stay empty until setDetailCaptions, which finds each tab through its page widget.
        // The order of the tabs can therefore change in this table alone.
        pcEditKAgent->addTab(page, QString());
    }
    inspMain = NewDetailsTable(PageMain, "inspMain", MainRows);
    inspAddr = NewDetailsTable(tsContacts, "inspAddr", AddressRows);
    inspDoc = NewDetailsTable(tsDoc, "inspDoc", DocRows);
    // Room for the longest captions of the four languages.
    for (QTableWidget *details : {inspMain, inspAddr, inspDoc})
        details->setColumnWidth(0, CaptionWidth);
    memNotes = new QPlainTextEdit(tsNotes);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    FillPage(tsNotes, memNotes);
    createDetailGrids();
    auto *bottom = new QVBoxLayout(panBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(pcEditKAgent);
    panBottom->setFixedHeight(200);
    layout()->addWidget(panBottom);
    // Connected last because QTabWidget already emits currentChanged when its first tab is added,
    // at which point the tables and grids do not exist yet. Later, each switch loads the page if
    // it is stale, hides the bottom line on the two grid pages and updates the commands, which may
    // depend on the current page.
    connect(pcEditKAgent, &QTabWidget::currentChanged, this, [this] {
        runReporting([this] { RefreshDetail(); });
        bvlBottomLine->setVisible(panBottom->isVisible() && pcEditKAgent->currentWidget() != PagePersons
                                  && pcEditKAgent->currentWidget() != PageAccounts);
        UpdateActionList();
    });
}

// Binds each grid to its dataset and gives it columns, a popup menu and its page. The datasets
// stay closed; refreshPersons and refreshAccounts fill them when RefreshDetail finds their page
// stale.
void TfmKAgent::createDetailGrids()
{
    cdsPersons->setObjectName(QStringLiteral("cdsPersons"));
    cdsPersons->setProviderName(QStringLiteral("pAgentPersons_List"));
    cdsAcc->setObjectName(QStringLiteral("cdsAcc"));
    cdsAcc->setProviderName(QStringLiteral("p_AgentAccount_List"));
    for (TdnClientDataSet *detail : {cdsPersons, cdsAcc}) {
        // Runs before every opening, so the rows belong to the partner that is current then, not
        // to the one at creation. The parameters are cleared first, or each reopening would add
        // another kaid beside the old one.
        detail->beforeOpen = [this, detail](TDataSet &) {
            detail->params().clear();
            detail->params().createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(GetIDForUpdate());
        };
    }
    grdContact->setObjectName(QStringLiteral("grdContact"));
    grdContact->setDataSet(cdsPersons);
    grdContact->setKeyFieldName(QStringLiteral("personid"));
    grdContact->setColumns(
        {{.name = QStringLiteral("colPersonName"), .fieldName = QStringLiteral("NAME"), .width = 200, .getText = indented},
         {.name = QStringLiteral("colPersonPost"), .fieldName = QStringLiteral("Post"), .width = 150,
          .getText = [this](const QVariant &post, int row) {
              // A negative row has no record to read the job type from, so the plain text of the
              // post is returned. For a real row the text depends on two fields: the post shown in
              // this column and the jobtype of the same record.
              if (row < 0)
                  return post.toString();
              return postText(cdsPersons->valueAt(row, cdsPersons->fieldByName(u"jobtype")->index()), post.toString());
          }},
         {.name = QStringLiteral("colPersonEMail"), .fieldName = QStringLiteral("EMAIL"), .width = 150},
         {.name = QStringLiteral("colPersonPhone"), .fieldName = QStringLiteral("PHONE"), .width = 120}});
    grdAcc->setObjectName(QStringLiteral("grdAcc"));
    grdAcc->setDataSet(cdsAcc);
    grdAcc->setKeyFieldName(QStringLiteral("accid"));
    grdAcc->setColumns(
        {{.name = QStringLiteral("colAccType"), .fieldName = QStringLiteral("TypeName"), .width = 150, .getText = indented},
         {.name = QStringLiteral("colAccNum"), .fieldName = QStringLiteral("AccNum"), .width = 200},
         {.name = QStringLiteral("colMFO"), .fieldName = QStringLiteral("MFO"), .width = 100},
         {.name = QStringLiteral("colBank"), .fieldName = QStringLiteral("Name")}});
    // Each grid is the context object of its own connection, so the connection ends when the grid
    // is destroyed.
    connect(grdContact, &GridView::needAdjust, grdContact, [this] { grdContact->FitColumn(QStringLiteral("colPersonName")); });
    connect(grdAcc, &GridView::needAdjust, grdAcc, [this] { grdAcc->FitColumn(QStringLiteral("colAccNum")); });
    pmPersons = new QMenu(this);
    pmPersons->setObjectName(QStringLiteral("pmPersons"));
    pmPersons->addActions({aPersonNew, aPersonDel, aPersonRefresh, aPersonProps});
    grdContact->setPopupMenu(pmPersons);
    pmAcc = new QMenu(this);
    pmAcc->setObjectName(QStringLiteral("pmAcc"));
    pmAcc->addActions({aNewAcc, aDelAcc, aAccRefresh, aAccProps});
    grdAcc->setPopupMenu(pmAcc);
    // A double click on an account does the same as its properties command, and nothing while that
    // command is disabled.
    connect(grdAcc, &QAbstractItemView::doubleClicked, this, [this] {
        if (aAccProps->isEnabled())
            aAccProps->trigger();
    });
    FillPage(PagePersons, grdContact);
    FillPage(PageAccounts, grdAcc);
}

// Sets the texts that do not depend on the partner. The captions of irName and irFullName are
// missing here because they change between a firm and a person, so fillMain sets them.
void TfmKAgent::setDetailCaptions()
{
    const auto tab = [this](QWidget *page, const QString &caption) {
        pcEditKAgent->setTabText(pcEditKAgent->indexOf(page), caption);
    };
    tab(PageMain, detailsPanelText(QStringLiteral("PageMain")));
    tab(tsContacts, detailsPanelText(QStringLiteral("PageContact")));
    tab(PagePersons, detailsPanelText(QStringLiteral("PagePersons")));
    tab(PageAccounts, detailsPanelText(QStringLiteral("PageAccounts")));
    tab(tsDoc, detailsPanelText(QStringLiteral("Doc")));
    tab(tsNotes, detailsPanelText(QStringLiteral("Notes")) + u' ');
    // Each key serves twice: "INN" is the text key and, with the prefix, the row irINN. The joined
    // byte array is a temporary that lives until the call ends, so its constData may be passed on
    // but not kept.
    for (const char *row : {"KAKind", "OKPO", "KPP", "NDSPayer", "INN", "CertNum"})
        setCaption(*inspMain, (QByteArrayLiteral("ir") + row).constData(), detailsPanelText(QLatin1StringView(row)));
    // Outside the loop because the row and its text key differ: irKType takes the text "Type".
    setCaption(*inspMain, "irKType", detailsPanelText(QStringLiteral("Type")));
    setCaption(*inspMain, "irPriceType", GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PriceType")));
    for (const char *row : {"Phone", "Fax", "WWW", "EMail", "LegalAddr", "FactAddr"})
        setCaption(*inspAddr, (QByteArrayLiteral("ir") + row).constData(), detailsPanelText(QLatin1StringView(row)));
    for (const char *row : {"DocName", "DocSeries", "DocNum", "DocWhoProduce", "DocDate"})
        setCaption(*inspDoc, (QByteArrayLiteral("ir") + row).constData(), detailsPanelText(QLatin1StringView(row)));
    // The country's accounting rules decide two things here: whether the three tax code rows are
    // shown, and which caption the bank code column gets further down.
    const int rules = accountingRules();
    for (const char *row : {"irINN", "irOKPO", "irKPP"})
        setRowShown(*inspMain, row, showsTaxCodes(rules));
    // The heading gets the same indent as the cells, which keeps it in line with the names below
    // it.
    grdContact->setColumnCaption(QStringLiteral("colPersonName"), Indent + detailsPanelText(QStringLiteral("PersonName")));
    grdContact->setColumnCaption(QStringLiteral("colPersonPost"), detailsPanelText(QStringLiteral("PersonPost")));
    grdContact->setColumnCaption(QStringLiteral("colPersonEMail"), detailsPanelText(QStringLiteral("EMail")));
    grdContact->setColumnCaption(QStringLiteral("colPersonPhone"), detailsPanelText(QStringLiteral("Phone")));
    grdAcc->setColumnCaption(QStringLiteral("colAccType"), Indent + detailsPanelText(QStringLiteral("AccountType")));
    grdAcc->setColumnCaption(QStringLiteral("colAccNum"), detailsPanelText(QStringLiteral("Account")));
    grdAcc->setColumnCaption(QStringLiteral("colMFO"), detailsPanelText(bankCodeKey(rules)));
    grdAcc->setColumnCaption(QStringLiteral("colBank"), detailsPanelText(QStringLiteral("AccountBank")));
    // Some values are texts too, such as the role, the kind and Yes or No, so an open list has
    // them written again together with the captions.
    if (cdsMain->isActive())
        fillMain();
}

// The current partner changed: an archived one cannot be picked, and the
// details follow.
void TfmKAgent::srcViewDataChange()
{
    const std::optional<Partner> partner = FocusedPartner();
    // -1 stands for no choice: either there is no current partner or it is archived. The details
    // below still show an archived partner, since they use FocusedPartner and not CurrentID.
    CurrentID = partner && !partner->isArchived ? partner->kaid : -1;
    // The document tab is for kinds above ktFirm only. This comes before RefreshDetail because
    // hiding the current tab makes the tab widget move to another page, and that is the one to
    // load.
    pcEditKAgent->setTabVisible(pcEditKAgent->indexOf(tsDoc), partner && partner->ktype > ktFirm);
    // The main data, notes and contacts are written directly, as RefreshDetail has no case for
    // their pages. While the panel is hidden they are left as they were, which saves the price
    // type and address calls on each move in the list.
    if (panBottom->isVisible()) {
        fillMain();
        fillContacts();
    }
    // Must precede RefreshDetail, which skips a page that is not marked and would leave the
    // previous partner's rows in view.
    markDetailsStale();
    RefreshDetail();
    UpdateActionList();
}

// Writes the main page and the notes from the current record of the list. Without a partner every
// value becomes empty, so nothing of the previous one stays behind.
void TfmKAgent::fillMain()
{
    const std::optional<Partner> partner = FocusedPartner();
    const auto value = [this, &partner](QStringView field) {
        return partner ? cdsMain->fieldByName(field)->asString() : QString();
    };
    // For a private person or an employee two rows change their meaning: irName is captioned as a
    // person's name, and irFullName shows the birth date instead of the full name.
    const bool person = partner && (partner->ktype == ktPrivatePerson || partner->ktype == ktEmployee);
    setCaption(*inspMain, "irName", detailsPanelText(person ? QStringLiteral("FIO") : QStringLiteral("Name")));
    setCaption(*inspMain, "irFullName", detailsPanelText(person ? QStringLiteral("BirthDate") : QStringLiteral("FullName")));
    // Looked up with findField and checked for null, so the list may lack this field. A birth date
    // of 7 May 1980 is shown as 1980-05-07.
    const TField *birthDate = cdsMain->findField(u"birthdate");
    const QString birth = partner && birthDate && !birthDate->isNull() ? birthDate->asDateTime().date().toString(Qt::ISODate)
                                                                       : QString();
    setValue(*inspMain, "irName", value(u"name"));
    setValue(*inspMain, "irFullName", person ? birth : value(u"fullname"));
    // The row follows the grid: while the colJob column is shown it gives the job, otherwise the
    // role worked out from kakind and the partner's kind.
    const bool jobShown = grdMain->isColumnShown(QStringLiteral("colJob"));
    QString role;
    if (partner) {
        role = jobShown ? jobText(cdsMain->fieldByName(u"jobtype")->value(), value(u"job"))
                        : detailsPanelText(roleTextKey(cdsMain->fieldByName(u"kakind")->asInteger(), partner->ktype));
    }
    setValue(*inspMain, "irKAKind", role);
    setValue(*inspMain, "irKType", partner ? detailsPanelText(kindTextKey(partner->ktype)) : QString());
    // Here each name is both the row, after the "ir" prefix, and the field: "OKPO" fills irOKPO
    // from the field OKPO.
    for (const char *field : {"OKPO", "KPP", "INN", "CertNum"})
        setValue(*inspMain, (QByteArrayLiteral("ir") + field).constData(), value(QString::fromLatin1(field)));
    // Only 1 reads as Yes. Without a partner the row is empty rather than No, which would be a
    // statement about nobody.
    const bool vatPayer = partner && cdsMain->fieldByName(u"ndspayer")->asInteger() == 1;
    setValue(*inspMain, "irNDSPayer",
             partner ? GetLangText(QStringLiteral("Common"), vatPayer ? QStringLiteral("Yes") : QStringLiteral("No"))
                     : QString());
    QString priceType;
    // The record holds only the id of the price type, so its name takes a provider call each time
    // this runs. A missing or null id makes no call, and an empty answer leaves the row empty.
    if (const TField *ptypeid = cdsMain->findField(u"ptypeid"); partner && ptypeid && !ptypeid->isNull()) {
        const auto found = OpenProvider(Connection(), QStringLiteral("pPriceTypes_Get"),
                                        {{QStringLiteral("ptypeid"), ptypeid->asInteger()}});
        priceType = found->isEmpty() ? QString() : found->fieldByName(u"name")->asString();
    }
    setValue(*inspMain, "irPriceType", priceType);
    // Relies on the value cell having an item, since item() returns null for a cell without one;
    // hence it follows setValue for the same row.
    inspMain->item(DetailsTableRow(*inspMain, QStringLiteral("irPriceType")), 1)->setForeground(Qt::blue);
    memNotes->setPlainText(value(u"notes"));
}

// Phone, fax, site and mail come from the list's own record, while each address takes a call of
// its own. The last argument selects the address: 0 for the legal row, 1 for the factual one.
void TfmKAgent::fillContacts()
{
    const std::optional<Partner> partner = FocusedPartner();
    for (const char *field : {"Phone", "Fax", "WWW", "EMail"})
        setValue(*inspAddr, (QByteArrayLiteral("ir") + field).constData(),
                 partner ? cdsMain->fieldByName(QString::fromLatin1(field))->asString() : QString());
    setValue(*inspAddr, "irLegalAddr", partner ? GetKAAddrEx(Connection(), partner->kaid, 0) : QString());
    setValue(*inspAddr, "irFactAddr", partner ? GetKAAddrEx(Connection(), partner->kaid, 1) : QString());
}

// Marks the pages without loading any. Moving quickly through the partners thus costs at most the
// page in view, and the others wait until they are opened.
void TfmKAgent::markDetailsStale()
{
    for (int page = 0; page < pcEditKAgent->count(); ++page)
        pcEditKAgent->widget(page)->setProperty(StaleMark, true);
}

// Loads the current page if it is marked, and is called both on a change of partner and on a
// change of tab. With the list closed it returns early and leaves the mark, so the page is still
// loaded later.
void TfmKAgent::RefreshDetail()
{
    QWidget *page = pcEditKAgent->currentWidget();
    if (!page || !page->property(StaleMark).toBool() || !cdsMain->isActive())
        return;
    if (page == PageAccounts)
        refreshAccounts(0);
    else if (page == PagePersons)
        refreshPersons(0);
    else if (page == tsDoc)
        RefreshDoc();
    // Cleared only after loading. If a call above throws, the page stays marked and is tried again
    // on the next visit. Pages without a case above merely lose the mark.
    page->setProperty(StaleMark, false);
}

// No partner and no stored document end the same way: found is false and each row is emptied, so
// an earlier partner's document cannot remain.
void TfmKAgent::RefreshDoc()
{
    BusyCursor hourglass;
    const std::optional<Partner> partner = FocusedPartner();
    std::unique_ptr<TdnClientDataSet> document;
    if (partner)
        document = OpenProvider(Connection(), QStringLiteral("pAgentDoc_Get"), {{QStringLiteral("kaid"), partner->kaid}});
    const bool found = document && !document->isEmpty();
    const auto value = [&](QStringView field) { return found ? document->fieldByName(field)->asString() : QString(); };
    setValue(*inspDoc, "irDocName", value(u"docname"));
    setValue(*inspDoc, "irDocSeries", value(u"docseries"));
    setValue(*inspDoc, "irDocNum", value(u"docnum"));
    setValue(*inspDoc, "irDocWhoProduce", value(u"docwhoproduce"));
    const TField *date = found ? document->fieldByName(u"docdate") : nullptr;
    setValue(*inspDoc, "irDocDate", date && !date->isNull() ? DateInWords(date->asDateTime().date()) : QString());
}

// The key goes on to DSRefresh as the row wanted; 0 means none in particular. The commands are
// updated afterwards because the rows they work on may have changed.
void TfmKAgent::refreshAccounts(int accid)
{
    DSRefresh(cdsAcc, QStringLiteral("accid"), accid, false, true);
    UpdateActionList();
}

void TfmKAgent::refreshPersons(int personid)
{
    DSRefresh(cdsPersons, QStringLiteral("personid"), personid, false, true);
    UpdateActionList();
}

// The bank account and contact person dialogs: for the current partner,
// whose name they show.
void TfmKAgent::openDetailDialog(const QString &className, int id, int refreshCode)
{
    // The dialog needs an owner for its record, so without a current partner nothing opens.
    const std::optional<Partner> partner = FocusedPartner();
    if (!partner)
        return;
    DialogRequest request;
    request.dialogClass = dialogClassOf(className);
    // An id of 0 asks for a new record, any other id for the properties of that one. The partner's
    // kaid travels as grpId, which ties a new record to its partner.
    request.action = id == 0 ? faNew : faProperties;
    request.id = id;
    request.grpId = partner->kaid;
    request.parentName = objectName();
    request.onDate = OnDate;
    request.refreshCode = refreshCode;
    request.connection = &Connection();
    // After saving, the dialog hands back the record's id and the refreshCode given here, and
    // DoRefresh uses the code to tell which list has changed.
    request.onSaved = [this](int saved, int code) { DoRefresh(saved, code); };
    // The name is copied into the callback because partner is a local variable. A dialog without
    // the lKAName label is left as it is.
    request.beforeLoad = [name = partner->name](TBaseDlg &dialog) {
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("lKAName")))
            label->setText(name);
    };
    OpenEditDialog(request);
}

// Shared by contact persons and bank accounts: the caller names the provider and the key field,
// and the current row of the dataset is the one deleted. It does nothing when the dataset is
// closed or empty.
void TfmKAgent::deleteDetail(const QString &provider, const QString &keyField, TdnClientDataSet &rows)
{
    if (!rows.isActive() || rows.isEmpty())
        return;
    const QString common = QStringLiteral("Common");
    if (ShowMessageDlg(GetLangText(common, QStringLiteral("DelConfirm")), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    try {
        // If the provider throws, the message carries the reason and the method returns before the
        // refresh, so the rows and the current position stay as they were.
        RunInTransaction(Connection(), [&] {
            ExecuteProvider(Connection(), provider, {{keyField, rows.fieldByName(keyField)->asInteger()}});
        });
    } catch (const std::exception &error) {
        ShowMessageDlg(GetLangText(common, QStringLiteral("NoDelete")) + QStringLiteral("\n\r") + QString::fromUtf8(error.what()),
                       mdkError, mdbOk);
        return;
    }
    // The deleted key no longer exists, so 0 is passed instead of a row to return to.
    DSRefresh(&rows, keyField, 0, false, true);
    UpdateActionList();
}

void TfmKAgent::showTurnover()
{
    // The right to see balances is checked before the partner, so a user without it gets the
    // refusal even when no partner is current.
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    const std::optional<Partner> partner = FocusedPartner();
    if (!partner)
        return;
    // The dialog is created by its registered class name, so this code needs only TBaseDlg. It is
    // owned here and destroyed when the method returns, after RunModal.
    std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
    turnover->setConnection(&Connection());
    turnover->SetParentName(objectName());
    turnover->SetOnDate(OnDate);
    turnover->setid(partner->kaid);
    RunModal(*turnover);
}
