/*
 * Lists documents of several kinds in one journal that only reads, and lets a host pick one of
 * them. SetParam stores the wanted kind and partner, and cdsMainBeforeOpen turns them and the
 * filter panel into query parameters whenever the list opens. A choice travels back through
 * CurrentID and a signal. One table of kinds drives the titles, pictures and printing.
 */
#include "documents/journal/WBReestr.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "documents/journal/JournalFormats.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <array>

namespace {

// A kind of document the register may list or be asked for, with the name of
// its documents (section frmOptions).
struct RegisterKind
{
    DocKind kind;
    const char *namesKey;
};

// A kind that is not in this table gets the plain title, no picture and no printing, even where
// the rest of the program knows a form for it. A new kind therefore needs its entry here.
constexpr std::array<RegisterKind, 9> RegisterKinds{{
    {DocKind::WaybillIn, "WBIn"},
    {DocKind::WaybillOut, "WBOut"},
    {DocKind::AccountOut, "AccOut"},
    {DocKind::ReturnIn, "WBRetIn"},
    {DocKind::ReturnOut, "WBRetOut"},
    {DocKind::ContractIn, "ContrIn"},
    {DocKind::ContractOut, "ContrOut"},
    {DocKind::OrderIn, "OrdersIn"},
    {DocKind::OrderOut, "OrdersOut"},
}};

const RegisterKind *kindOf(int docKind)
{
    for (const RegisterKind &kind : RegisterKinds) {
        if (wtypeOf(kind.kind) == docKind)
            return &kind;
    }
    return nullptr;
}

QString registerText(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

} // namespace

TfmWBReestr::TfmWBReestr(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWBReestr"));
    cdsMain->setProviderName(QStringLiteral("pWaybill_Reestr"));
    cdsMain->beforeOpen = [this](TDataSet &) { cdsMainBeforeOpen(); };
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = registerText("fmWaybill", "DocReestr");
        picture = ProgramIcon(piWaybillRegister).pixmap(16);
    };
}

TfmWBReestr::~TfmWBReestr() = default;

QString TfmWBReestr::RegisterTitle(int docKind)
{
    const QString title = registerText("fmWaybill", "DocReestr");
    const RegisterKind *kind = kindOf(docKind);
    return kind ? title + QStringLiteral(" (") + registerText("frmOptions", kind->namesKey) + u')' : title;
}

std::optional<int> TfmWBReestr::PrintKindOf(int docKind)
{
    return kindOf(docKind) ? WaybillPrintKind(docKind) : std::nullopt;
}

void TfmWBReestr::SetParam(const TdnFrameParam &param)
{
    m_param = param;
    // A partner of 0 leaves the filter as it stands; it does not clear it.
    if (param.kaid != 0)
        panFilter->SetPartner(param.kaid);
    emit WMSetParentCaption(RegisterTitle(param.docKind));
}

void TfmWBReestr::DoOpen(const QVariant &param)
{
    FrameKind = fkWaybillRegister;
    pcMain->hide();
    TfmBaseWBDoc::DoOpen(param);
    // Assigned after the base has opened, so this is the key field DoActivate locates by.
    KeyField = QStringLiteral("wbillid");
}

// The row the host asked for is the one the user sees first.
void TfmWBReestr::DoActivate()
{
    TfmBaseWBDoc::DoActivate();
    // Only the first activation places the cursor; later ones keep the row the user is on. The
    // same flag holds back the refresh in DoShowFilter until then.
    if (m_activated)
        return;
    grdMain->clearSelection();
    if (cdsMain->isActive() && CurrentID != 0)
        cdsMain->locate(KeyField, {CurrentID});
    SelectFocusedNode();
    m_activated = true;
}

void TfmWBReestr::DoShowFilter()
{
    // Goes straight to TfmBaseRef, passing over the version of TfmBaseWBDoc, and shows the panel
    // itself.
    TfmBaseRef::DoShowFilter();
    panFilter->setVisible(aShowFilter->isChecked());
    if (m_activated)
        DoRefresh(0, rmLocate);
}

void TfmWBReestr::cdsMainBeforeOpen()
{
    TParams &params = cdsMain->params();
    // The parameters are built anew at each opening, so none is left from the last one and the
    // query sees the current filter. The kind comes from m_param, the rest from the panel.
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_wtype")).setValue(m_param.docKind);
    params.createParam(TFieldType::Integer, QStringLiteral("in_kaid")).setValue(panFilter->ListPartner());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
}

const DocKindInfo *TfmWBReestr::Kind() const
{
    return FindDocKind(m_param.docKind);
}

int TfmWBReestr::PrintKind() const
{
    // Takes the kind from the current row, not from m_param as Kind does, since the list may mix
    // kinds. Here -1 means that there is no printed form.
    return PrintKindOf(currentValue(u"wtype").toInt()).value_or(-1);
}

QList<GridColumn> TfmWBReestr::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    for (GridColumn &column : columns) {
        if (column.name == u"colDocSaldo")
            column.visible = true;
    }
    // After the posting mark, which the base keeps narrow as the first column.
    columns.insert(1, {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("wtype"), .tag = 2,
                       .width = JournalImageColumnWidth, .icon = [](const QVariant &docKind) {
                           // The table is asked first because the result of FindDocKind is used
                           // without a test; each kind in RegisterKinds must be known to it.
                           return kindOf(docKind.toInt()) ? ProgramIcon(FindDocKind(docKind.toInt())->picture)
                                                          : QIcon();
                       }});
    return columns;
}

// A kind without a printed form prints nothing.
void TfmWBReestr::DoPrint(int)
{
    const std::optional<int> form = PrintKindOf(currentValue(u"wtype").toInt());
    if (form && !currentValue(u"wbillid").isNull())
        PrintDocument(*form, currentValue(u"wbillid").toInt());
}

void TfmWBReestr::DoProperties()
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // Set before the signal, which carries no key itself: the host finds the chosen document in
    // CurrentID. With a closed or empty list no answer is sent.
    CurrentID = GetIDForUpdate();
    emit WMSelectItem();
}

void TfmWBReestr::grdMainDblClick()
{
    TfmBaseRef::grdMainDblClick();
}

void TfmWBReestr::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // Comes after the base has set its states, so that an editing action it enabled is switched
    // off again before the buttons are updated.
    for (QAction *editing : {aNew, aProperties, aPatternInsert, aDel, aExcel, aPaste, aCheck})
        editing->setEnabled(false);
    UpdateButtonStates();
}

void TfmWBReestr::SetCaptions()
{
    FindFields = {{registerText("fmWaybill", "FiltNum"), QStringLiteral("num"), 1},
                  {registerText("fmWaybill", "FiltDate"), QStringLiteral("ondate"), 2},
                  {registerText("fmPayDoc", "KAgentD"), QStringLiteral("kaname"), 3}};
    TfmBaseWBDoc::SetCaptions();
    setWindowTitle(registerText("fmWaybill", "DocReestr"));
    // The title is built again from the stored kind, so it is right whichever of SetParam and
    // SetCaptions ran last.
    emit WMSetParentCaption(RegisterTitle(m_param.docKind));
    grdMain->setColumnCaption(QStringLiteral("colImg"), QStringLiteral(" "));
}
