/*
 * The common part of the waybill dialogs: it joins the header, positions and totals sections to
 * one document model and one state object. A change of rate goes from the state into the model,
 * which recalculates the positions, and the new totals go back into the state. Saving runs through
 * a plan that a derived dialog supplies in NewSave. The rest are helpers for derived dialogs:
 * numbering, the choice of persons and warehouse, posting rights, and opening cards and editors.
 */
#include "documents/base/BaseWBDocDlg.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/session/ClientData.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPositionSvc.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "documents/save/DocumentSave.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/InputValues.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// All the captions of this dialog share the waybill section, whichever document is shown.
QString lang(const QString &key)
{
    return GetLangText(QStringLiteral("fmWaybill"), key);
}

// Positions whose values could not be read are left out of the totals: the
// log says which (numbered from 1, as the grid shows them).
void logUnreadable(const QList<int> &rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row + 1));
    WriteToLog(QStringLiteral("! positions left out of the document totals: %1").arg(numbers.join(u',')));
}

} // namespace

// The sections are created first, because the widget members after them are only shortcuts copied
// out of them. Members are initialised in the order of their declaration, so the class must
// declare Header, Positions and Totals ahead of the shortcuts.
TfrmBaseWBDocDlg::TfrmBaseWBDocDlg(QWidget *parent)
    : TBaseDlg(parent), Header(new DocHeaderSection(*this, panMain)),
      Positions(new DocPositionsSection(*this, panMain)), Totals(new DocTotalsSection(*this, panMain)),
      gbHeader(Header->gbHeader), edDate(Header->edDate), edTime(Header->edTime), cbCurr(Header->cbCurr),
      edRate(Header->edRate), gbPos(Positions->gbPos), dbgWaybillDet(Positions->dbgWaybillDet),
      cdsCurr(Header->cdsCurr), aFinance(NewFormAction(this, QStringLiteral("aFinance"), QString())),
      aPrint(NewFormAction(this, QStringLiteral("aPrint"), QString())),
      aBallance(NewFormAction(this, QStringLiteral("aBallance"), QString())),
      aMatInfo(NewFormAction(this, QStringLiteral("aMatInfo"), QString())),
      aSvcInfo(NewFormAction(this, QStringLiteral("aSvcInfo"), QString()))
{
    setObjectName(QStringLiteral("frmBaseWBDocDlg"));
    WritesOwnTransaction = true;
    AsksToSaveChanges = true;
    SetActionProgramImage(aPrint, piPrint);
    SetActionProgramImage(aBallance, piDynamic);
    SetActionProgramImage(aMatInfo, piGoods);
    SetActionProgramImage(aSvcInfo, piService);
    SetActionProgramImage(aFinance, piFinances);
    buildToolButtons();
    placeSections();
    connect(aFinance, &QAction::triggered, this, [this] { ShowFinance(this, 0, QDateTime::currentDateTime()); });
    EnableFormCommand(*aFinance, true, FinancesListClass());
    // Column widths and currency captions depend on the chosen currency, so the positions follow
    // the header's signals.
    connect(Header, &DocHeaderSection::currencyChanged, Positions, &DocPositionsSection::RealignGrid);
    connect(Header, &DocHeaderSection::currencyShown, Positions, &DocPositionsSection::ShowCurrencyCaptions);
    // The state changes inside handlers and loads: the actions follow once
    // the event loop is back, and only on the screen.
    connect(
        &m_state, &DocState::changed, this,
        [this] {
            if (isVisible())
                requestActionUpdate();
        },
        Qt::QueuedConnection);
}

void TfrmBaseWBDocDlg::placeSections()
{
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gbHeader);
    // The stretch of 1 gives the positions all the spare height; the header and footer keep
    // theirs.
    layout->addWidget(gbPos, 1);
    layout->addLayout(Totals->Footer);
}

// The default has no plan, so WriteRecord does nothing until a derived dialog returns one.
std::unique_ptr<DocumentSave> TfrmBaseWBDocDlg::NewSave()
{
    return nullptr;
}

// A hook for derived dialogs, called by WriteRecord after the plan has run.
void TfrmBaseWBDocDlg::Saved()
{
}

// The plan takes its keys and runs its own transaction; the dialog learns of
// the save only once it committed.
void TfrmBaseWBDocDlg::WriteRecord(int, bool)
{
    // Without a plan, Saved is not called either. An exception from run also skips it, so Saved
    // may rely on a finished save.
    const std::unique_ptr<DocumentSave> save = NewSave();
    if (!save)
        return;
    save->run();
    Saved();
}

TfrmBaseWBDocDlg::~TfrmBaseWBDocDlg()
{
    // The positions go before the grid that shows them.
    Positions->Release();
}

void TfrmBaseWBDocDlg::buildToolButtons()
{
    btnBallance = newGlyphButton(panToolBar, "btnBallance", aBallance);
    btnPrint = newGlyphButton(panToolBar, "btnPrint", aPrint);
    btnMatInfo = newGlyphButton(panToolBar, "btnMatInfo", aMatInfo);
    btnSvcInfo = newGlyphButton(panToolBar, "btnSvcInfo", aSvcInfo);
    btnFinance = newGlyphButton(panToolBar, "btnFinance", aFinance);
    // The cast is unchecked: the tool bar's layout has to be a QHBoxLayout. Inserting from place 0
    // puts these buttons, in the order listed, ahead of what the bar already holds.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    int place = 0;
    for (TdnSpeedButton *button : {btnBallance, btnPrint, btnMatInfo, btnSvcInfo, btnFinance})
        tools->insertWidget(place++, button);
}

// Only opens the currency list; the id is not used at this level, so loading the document is left
// to derived dialogs.
void TfrmBaseWBDocDlg::setid(int)
{
    Header->OpenCurrencies();
}

void TfrmBaseWBDocDlg::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aMatInfo->setText(lang(QStringLiteral("MatInfo")));
    btnMatInfo->setToolTip(lang(QStringLiteral("MatInfo")));
    btnBallance->setToolTip(lang(QStringLiteral("KABallance")));
    btnPrint->setToolTip(lang(QStringLiteral("PrintWB")));
    aSvcInfo->setText(lang(QStringLiteral("SvcInfo")));
    btnSvcInfo->setToolTip(lang(QStringLiteral("SvcInfo")));
    aFinance->setText(GetLangText(QStringLiteral("fmFinance"), QStringLiteral("Finance")));
    Positions->SetCaptions();
    Header->SetCaptions();
}

// The right is checked before the partner, so a user without it is told so even when no partner is
// chosen. A missing partner, with an id of 0 or less, ends the call silently.
void TfrmBaseWBDocDlg::ShowPartnerBalance(int kaid)
{
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    if (kaid <= 0)
        return;
    // Errors from creating or filling the form end in a message, so they do not escape into the
    // event loop.
    try {
        const std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
        turnover->setConnection(&Connection());
        turnover->SetParentName(QStringLiteral("fmKAgent"));
        turnover->SetOnDate(OnDate);
        turnover->setid(kaid);
        RunModal(*turnover);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// Opens the card of the selected position's goods or service for viewing only. It needs exactly
// one selected row, and the caller names the postype its card fits: a goods card asked for on a
// service row does nothing.
void TfrmBaseWBDocDlg::ShowPositionCard(const QString &className, const QString &parentName, int postype)
{
    if (Positions->selectedCount() != 1 || Doc.mdDet.isEmpty())
        return;
    const DocPos pos = DocPosTable::read(Doc.mdDet);
    if (pos.postype != postype)
        return;
    try {
        const std::unique_ptr<TBaseDlg> card = Forms().create<TBaseDlg>(className);
        card->setConnection(&Connection());
        card->SetParentName(parentName);
        card->SetOnDate(OnDate);
        card->setid(pos.matid);
        card->SetCanModify(false);
        RunModal(*card);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // The grid gets the focus back after an error too, so the user can go on from the same row.
    dbgWaybillDet->setFocus();
}

// Adds a service when posId is 0, else edits that position. The editor works on this dialog's own
// model, and gets its rate, currency and table before setid loads the position.
void TfrmBaseWBDocDlg::RunServiceEditor(int posId, double ndsRate, bool spreadsOverGoods)
{
    TfrmEditPositionSvc editor;
    editor.setConnection(&Connection());
    editor.SetParentName(ParentName);
    editor.SetOnDate(Header->DocDateTime());
    editor.Rate = m_state.rate();
    editor.SetCurrID(cbCurr->KeyValue());
    editor.SetPosTable(Doc);
    // The box is only ever switched on here; without the flag it stays as the editor made it.
    if (spreadsOverGoods)
        editor.chbSvcToPrice->setEnabled(true);
    editor.NDSRate = ndsRate;
    // Connected before the editor runs, so that each save in it refreshes this dialog while the
    // editor may still be open.
    connect(&editor, &TBaseDlg::RecordSaved, this, [this](int, int code) { WMRefresh(0, code); });
    if (posId != 0)
        editor.setid(posId);
    RunModal(editor);
}

// The stored grid layout is loaded before the base class shows the dialog, and the realignment
// waits for the event loop, when the final width is known.
void TfrmBaseWBDocDlg::showEvent(QShowEvent *event)
{
    Positions->LoadLayout(objectName());
    TBaseDlg::showEvent(event);
    // The rate set while loading is not the user's.
    m_state.setRateManual(false);
    // The columns fit the width the grid has once shown.
    QTimer::singleShot(0, Positions, &DocPositionsSection::RealignGrid);
}

void TfrmBaseWBDocDlg::GetSummAll()
{
    showTotals(Doc.GetSummAll());
}

// Unreadable positions are logged, yet the totals of the others are still taken over.
void TfrmBaseWBDocDlg::showTotals(const DocTotals &totals)
{
    if (totals.CalcError)
        logUnreadable(totals.unreadableRows);
    m_state.takeTotals(totals);
}

void TfrmBaseWBDocDlg::UpdatePos()
{
    Doc.UpdatePos();
}

// The order matters: totals added up before the model has recalculated the positions would still
// be at the old rate.
void TfrmBaseWBDocDlg::RateChanged()
{
    Doc.RateChanged(m_state.rate());
    GetSummAll();
}

// Adds the position rows to the values the base class compares, so a change in the positions alone
// also counts as an edit.
QVariantList TfrmBaseWBDocDlg::EditedContent() const
{
    return TBaseDlg::EditedContent() + RowValues(Doc.mdDet);
}

bool TfrmBaseWBDocDlg::positionsEmpty() const
{
    return Doc.mdDet.isEmpty();
}

// Without a data module the answer is false.
bool TfrmBaseWBDocDlg::currentEntPaysVAT() const
{
    TdmData *data = dmData();
    return data && data->CurrentEnt().values().ndspayer;
}

// A stored document keeps its own number.
int TfrmBaseWBDocDlg::ReserveNumber(QLineEdit *number, int settingsType, int numberKind)
{
    // Cleared in every case, so for a stored document the caller has to put its own number in
    // afterwards.
    number->clear();
    const ProfileDocSettings &settings = Profile().docSettings(settingsType);
    // A number is reserved only with automatic numbering on, and only for a new document or a
    // copy: ID 7 gets none, but ID 7 in CopyMode does. The result 0 means that nothing was
    // reserved.
    if (!settings.AutoNum || (ID != 0 && !CopyMode))
        return 0;
    const int reserved = GetDocNum(Connection(), numberKind, 1);
    number->setText(numberText(settings, reserved));
    return reserved;
}

// Picks the warehouse whose id is kept as text: " 12 " selects 12 and a blank text selects 0. Any
// other text leaves the present choice alone.
void TfrmBaseWBDocDlg::SelectWarehouseOf(TvtWHouseSearchEdit *warehouse, const QString &attnum)
{
    bool isNumber = false;
    const int wid = attnum.trimmed().toInt(&isNumber);
    if (attnum.trimmed().isEmpty())
        warehouse->SetID(0);
    else if (isNumber)
        warehouse->SetID(wid);
}

void TfrmBaseWBDocDlg::BindPersons(TdnDBLookupCombo *combo, TDataSource *source, TdnClientDataSet *persons)
{
    combo->setKeyField(QStringLiteral("kaid"));
    combo->setListField(QStringLiteral("Name"));
    // Key 0 stands for nobody chosen, which agrees with ShownKey accepting only keys above 0.
    combo->setEmptyValue(0);
    source->setDataSet(persons);
    combo->setListSource(source);
}

// Ties the person field to the logged-in user. User 0 may choose freely; for others the field is
// locked. Call it once the field holds the stored person, because for a stored document that key
// is compared with the user's own to set NotOwner.
void TfrmBaseWBDocDlg::TakeUserPerson(TdnDBLookupCombo *combo, QToolButton *pickButton, TdnClientDataSet *persons)
{
    const int user = Profile().UserID;
    combo->setEnabled(user == 0);
    pickButton->setEnabled(user == 0);
    NotOwner = false;
    // A user with no entry among the persons leaves the field as it is, with NotOwner false.
    if (user == 0 || !persons->locate(QStringLiteral("userid"), {user}))
        return;
    const int person = persons->fieldByName(u"kaid")->asInteger();
    // A new document is given the user's person; a stored one keeps its person and is only marked.
    if (ID > 0)
        NotOwner = combo->KeyValue() != person;
    else
        combo->SetKeyValue(person);
}

// A key counts only while the field also shows a text: key 5 with an empty text gives nothing, as
// does key 0.
std::optional<int> TfrmBaseWBDocDlg::ShownKey(const TdnDBLookupCombo *combo)
{
    const int key = combo->KeyValue();
    return key > 0 && !combo->currentText().isEmpty() ? std::optional(key) : std::nullopt;
}

// Without the right to post in the given journal, the box is unchecked as well as disabled, and
// its tooltip gives the reason. Call it after the stored state is shown, or a later setChecked
// would undo this.
void TfrmBaseWBDocDlg::TakePostingRight(QCheckBox *posting, const QString &journalClass)
{
    const bool mayPost = GetUserAccessByClass(journalClass, arPost);
    posting->setToolTip(mayPost ? QString() : GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    if (!mayPost)
        posting->setChecked(false);
    posting->setEnabled(mayPost);
}
