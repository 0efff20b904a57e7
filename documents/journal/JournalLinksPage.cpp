/*
 * Lists the documents linked to the journal's current one and runs two commands on the selected
 * link: going to it in its own journal, and printing it. Prepare sets the connection and the
 * optional filter, so it must come before the first Read. Read takes the docid from the host and
 * passes it to Load, which requests the rows; once they are open, the host is told to update its
 * commands. Both commands work on the current record of cdsRel and run through RunCommand, so
 * errors are reported and the commands updated afterwards.
 */
#include "documents/journal/JournalLinksPage.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientShell.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalHost.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/LinkedDocs.h"
#include "documents/journal/RowValues.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"

#include <QAction>
#include <QMenu>

namespace {

QString linksText(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

} // namespace

JournalLinksPage::JournalLinksPage(JournalHost &host)
    : JournalPage(host), cdsRel(new TdnClientDataSet(this)), grdDocRel(new TdnDBGrid(this)),
      aGotoDoc(frameAction(&host.Frame(), "aGotoDoc")), aDRPrint(frameAction(&host.Frame(), "aDRPrint")),
      pmRel(new QMenu(&host.Frame()))
{
    setObjectName(QStringLiteral("tsDocRel"));
    cdsRel->setObjectName(QStringLiteral("cdsRel"));
    cdsRel->setProviderName(QStringLiteral("pWaybill_RelList"));
    // The name is not delivered by the provider: onCalcFields derives it from doctype for each
    // row, and the colDRTypeName column shows it like a stored field.
    cdsRel->addCalculatedField(QStringLiteral("typename"), TFieldType::String, 64);
    cdsRel->onCalcFields = [](TDataSet &row) {
        row.fieldByName(u"typename")->setValue(LinkedDocName(row.fieldByName(u"doctype")->asInteger()));
    };
    grdDocRel->setObjectName(QStringLiteral("grdDocRel"));
    grdDocRel->setKeyFieldName(QStringLiteral("docid"));
    grdDocRel->setColumns(linkColumns());
    grdDocRel->setDataSet(cdsRel);
    cdsRel->setIndexFieldNames(QStringLiteral("num"));
    FillPage(this, grdDocRel);
    pmRel->setObjectName(QStringLiteral("pmRel"));
    pmRel->addActions({aGotoDoc, aDRPrint});
    grdDocRel->setPopupMenu(pmRel);
    connectCommands();
}

QList<GridColumn> JournalLinksPage::linkColumns() const
{
    return {
        {.name = QStringLiteral("colDRType"), .fieldName = QStringLiteral("doctype"), .tag = 2,
         .width = JournalImageColumnWidth, .icon = [](const QVariant &kind) { return LinkedDocIcon(kind.toInt()); }},
        {.name = QStringLiteral("colRChecked"), .fieldName = QStringLiteral("checked"), .tag = 2,
         .width = JournalImageColumnWidth, .icon = JournalPostedIcon},
        {.name = QStringLiteral("colDRNum"), .fieldName = QStringLiteral("num"), .width = 90},
        {.name = QStringLiteral("colDROnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &date, int) { return JournalDate(date); }},
        {.name = QStringLiteral("colDRTypeName"), .fieldName = QStringLiteral("typename"), .width = 200},
        {.name = QStringLiteral("colDRSummAll"), .fieldName = QStringLiteral("summ"), .width = 120,
         .getText = [this](const QVariant &summ, int row) {
             // A link without a sum stays blank, which keeps it apart from one whose sum is zero.
             if (summ.isNull())
                 return QString();
             // The currency is read from the row being drawn, which need not be the current
             // record. An empty short name means the sum is in the base currency.
             const QString currency = rowValue(*cdsRel, row, u"shortname").toString();
             return JournalMoney(summ.toDouble()) + u' '
                    + (currency.isEmpty() ? Profile().BaseCurrShortName : currency);
         }},
        {.name = QStringLiteral("colDRID"), .fieldName = QStringLiteral("docid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colDRShortName"), .fieldName = QStringLiteral("shortname"), .tag = 0,
         .visible = false},
    };
}

void JournalLinksPage::connectCommands()
{
    connect(aGotoDoc, &QAction::triggered, this, [this] { host().RunCommand([this] { gotoLinkedDoc(); }); });
    connect(aDRPrint, &QAction::triggered, this, [this] { host().RunCommand([this] { printLinkedDoc(); }); });
    connect(grdDocRel, &QAbstractItemView::doubleClicked, this, [this] { aGotoDoc->trigger(); });
    // UpdateCommands depends on whether there are rows, so the commands can only be settled once
    // the dataset has opened.
    connect(cdsRel, &TDataSet::afterOpen, this, [this] { host().UpdateActionList(); });
}

// ---- reading ------------------------------------------------------------------------------

void JournalLinksPage::Prepare(const QList<int> &kinds)
{
    cdsRel->setConnection(&host().Connection());
    // No kinds means no filter: links of every kind are listed.
    if (kinds.isEmpty())
        return;
    // The list is captured by value because the dataset keeps the filter long after this call
    // returns. With kinds {1, 2}, a row of doctype 3 is left out.
    cdsRel->setFilter(
        [kinds](const TDataSet &row) { return kinds.contains(row.fieldByName(u"doctype")->asInteger()); });
    cdsRel->setFiltered(true);
}

void JournalLinksPage::Read()
{
    // Without a current document the null docid becomes 0, and the request is still made with
    // that.
    Load(host().currentValue(u"docid").toInt());
    grdDocRel->FitColumn(QStringLiteral("colDRTypeName"));
}

void JournalLinksPage::Load(int docId)
{
    // The parameters are rebuilt on every load, so the request carries the new docid alone and
    // nothing from the previous document.
    cdsRel->params().clear();
    cdsRel->params().createParam(TFieldType::Integer, QStringLiteral("docid")).setValue(docId);
    DSRefresh(cdsRel, QStringLiteral("docid"), 0, false, true);
}

void JournalLinksPage::Clear()
{
    // A closed dataset makes UpdateCommands disable both commands. Closing does not raise
    // afterOpen, so they change only when UpdateCommands next runs.
    cdsRel->close();
}

// ---- commands -----------------------------------------------------------------------------

void JournalLinksPage::gotoLinkedDoc()
{
    // recNo counts from 1 and rowValue from 0, so the first record, recNo 1, is row 0.
    const int row = cdsRel->recNo() - 1;
    const std::optional<LinkedDocJournal> journal = JournalOfLinkedDoc(rowValue(*cdsRel, row, u"doctype").toInt());
    // A kind of document that has no journal to open is passed over without a message.
    if (journal)
        clientShell().ExecLocate(journal->viewType, journal->className, rowValue(*cdsRel, row, u"docid").toInt(),
                                 journal->param);
}

void JournalLinksPage::printLinkedDoc()
{
    const int row = cdsRel->recNo() - 1;
    // The kind is settled first, so a document that has no printed form costs no request to the
    // server.
    const std::optional<int> kind = PrintKindOfLinkedDoc(rowValue(*cdsRel, row, u"doctype").toInt());
    if (!kind)
        return;
    // The link carries a docid, but PrintDocument takes a wbillid, so the provider is asked to
    // translate one into the other. An empty answer, as for a document that no longer exists,
    // prints nothing.
    const auto document = OpenProvider(host().Connection(), QStringLiteral("pWaybill_GetByDocID"),
                                       {{QStringLiteral("docid"), rowValue(*cdsRel, row, u"docid")}});
    if (!document->isEmpty())
        PrintDocument(*kind, document->fieldByName(u"wbillid")->asInteger());
}

void JournalLinksPage::UpdateCommands()
{
    // isActive() is tested first, so a dataset closed by Clear is not asked for its rows.
    const bool hasLinks = cdsRel->isActive() && !cdsRel->isEmpty();
    aGotoDoc->setEnabled(hasLinks);
    // Printing also needs a document printer in the session; going to the document does not.
    aDRPrint->setEnabled(hasLinks && HasDocumentPrinter());
}

void JournalLinksPage::SetCaptions()
{
    aDRPrint->setText(linksText("Common", "Print"));
    aGotoDoc->setText(linksText("Common", "Jump"));
    // The hidden columns colDRID and colDRShortName are left out, as their captions would not be
    // seen.
    const std::pair<const char *, QString> captions[]{
        {"colDRType", QStringLiteral(" ")},         {"colRChecked", QStringLiteral(" ")},
        {"colDRNum", linksText("fmWaybill", "Num")},     {"colDROnDate", linksText("fmWaybill", "OnDate")},
        {"colDRTypeName", linksText("fmWaybill", "DocType")}, {"colDRSummAll", linksText("fmWaybill", "Summ")},
    };
    for (const auto &[column, caption] : captions)
        grdDocRel->setColumnCaption(QLatin1StringView(column), caption);
}
