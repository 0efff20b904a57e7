/*
 * Reads the analogues of the goods in the search edit, works out what is reserved and free, and
 * lets the user confirm one record. SetID, WMRefresh and a change in the edit all end in
 * refreshList, which takes the goods from the edit, reopens the dataset and then updates captions
 * and state. The dataset's current record is the choice that the commands, CurrentAnalogue and the
 * closing check share. Before the first read the dataset is closed, which counts as an empty list.
 */
#include "catalog/dialogs/MCList.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "catalog/history/HistoryView.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/FormTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("frmMCList");

QString text(const char *key)
{
    return GetLangText(QStringLiteral("fmWMat"), QString::fromLatin1(key));
}

// Null gives an empty cell, so that a missing amount looks different from zero, which is formatted
// as a number.
QString amountText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    return formatNumber(RoundToDigits(Profile().MatPrecision, value.toDouble()), CurrentDisplayFormats().AmountFormat);
}

GridColumn column(const char *name, const char *field, int width,
                  std::function<QString(const QVariant &value, int row)> getText = {})
{
    return {.name = QString::fromLatin1(name), .fieldName = QString::fromLatin1(field), .width = width,
            .getText = std::move(getText)};
}

QString blankBefore(const QVariant &value, int)
{
    return QStringLiteral(" ") + value.toString();
}

} // namespace

TfrmMCList::TfrmMCList(QWidget *parent)
    : TBaseDlg(parent), edMat(new TvtMatSearchEdit(panMain)), grdMC(new TdnDBGrid(panMain)),
      aMatInfo(NewFormAction(this, QStringLiteral("aMatInfo"), QString(), DocumentGlyph())),
      aMatMove(NewFormAction(this, QStringLiteral("aMatMove"), QString(), MovementGlyph())),
      aMatRsv(NewFormAction(this, QStringLiteral("aMatRsv"), QString(), ReservationGlyph())),
      btnMatInfo(NewActionToolButton(panToolBar, QStringLiteral("btnMatInfo"), *aMatInfo)),
      btnMatMove(NewActionToolButton(panToolBar, QStringLiteral("btnMatMove"), *aMatMove)),
      btnMatRsv(NewActionToolButton(panToolBar, QStringLiteral("btnMatRsv"), *aMatRsv)),
      panMCNotDefine(new QLabel(panMain)), cdsMC(std::make_unique<TdnClientDataSet>())
{
    setObjectName(QStringLiteral("frmMCList"));
    edMat->setObjectName(QStringLiteral("edMat"));
    grdMC->setObjectName(QStringLiteral("grdMC"));
    panMCNotDefine->setObjectName(QStringLiteral("panMCNotDefine"));
    cdsMC->setObjectName(QStringLiteral("cdsMC"));
    cdsMC->setProviderName(QStringLiteral("pWMat_GetMC"));
    cdsMC->addCalculatedField(QStringLiteral("recno"), TFieldType::Integer);
    cdsMC->addCalculatedField(QStringLiteral("reserved"), TFieldType::Float);
    cdsMC->addCalculatedField(QStringLiteral("free"), TFieldType::Float);
    cdsMC->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    cdsMC->setIndexFieldNames(QStringLiteral("NAME DESC"));

    edMat->setSearchNames({QStringLiteral("Name;name"), QStringLiteral("Model;artikul"), QStringLiteral("Barcode;barcode")});
    edMat->setAllowZeroRest(true);
    edMat->LoadFromRegistry(RegistryKey);
    // Connected after the stored settings are loaded, so that a change made by the load cannot
    // start a read while the dialog is still being built.
    connect(edMat, &TvtSearchEdit::OnChange, this, [this] { refreshList(); });

    const auto amount = [](const QVariant &value, int) { return amountText(value); };
    GridColumn article = column("colArtikul", "ARTIKUL", 90, blankBefore);
    article.visible = false;
    grdMC->setDataSet(cdsMC.get());
    grdMC->setKeyFieldName(QStringLiteral("ID"));
    // The number comes from the grid row and not from recno, which calcFields leaves unset: row 0
    // shows 1, whatever the sort order.
    grdMC->setColumns({
        column("colRecNo", "recno", 36, [](const QVariant &, int row) { return QString::number(row + 1); }),
        column("colName", "NAME", 200, blankBefore),
        article,
        column("colMsr", "MSRNAME", 50),
        column("colRemain", "REMAIN", 80, amount),
        column("colFree", "free", 80, amount),
        column("colReserved", "reserved", 80, amount),
        column("colPrice", "PRICE", 140, [this](const QVariant &value, int row) { return priceText(value, row); }),
    });
    // A double click goes through the OK button, so it meets the same closing check as a click
    // there and does nothing while the button is disabled.
    connect(grdMC, &QAbstractItemView::doubleClicked, btnOK, &QPushButton::click);
    buildCommands();

    panMCNotDefine->setAlignment(Qt::AlignCenter);
    // The search edit places its parts itself and offers the layout no size.
    edMat->setMinimumHeight(edMat->height());
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edMat);
    layout->addWidget(grdMC, 1);
    layout->addWidget(panMCNotDefine, 1);
    // Only a confirm answers the opener: an apply would close with no answer.
    aApply->setEnabled(false);
    btnApply->hide();
    resize(720, 340);
    SetCaptions();
    showListState();
}

TfrmMCList::~TfrmMCList()
{
    // This body runs before the base class takes down the child widgets, so the edit can still be
    // read here.
    edMat->SaveToRegistry(RegistryKey);
}

void TfrmMCList::SetCaptions()
{
    // The base goes first so that its captions cannot overwrite the Select text set below.
    // refreshList calls this method after a read as well, because the window title carries the
    // name of the goods in the edit.
    TBaseDlg::SetCaptions();
    setWindowTitle(text("MCListFor") + QStringLiteral(" ") + edMat->values().name);
    if (m_selectCaption)
        aOK->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Select")));
    panMCNotDefine->setText(text("MCNotDefine"));
    grdMC->setColumnCaption(QStringLiteral("colRecNo"), QStringLiteral("#"));
    grdMC->setColumnCaption(QStringLiteral("colName"), GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("MCName")));
    grdMC->setColumnCaption(QStringLiteral("colArtikul"), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Artikul")));
    grdMC->setColumnCaption(QStringLiteral("colMsr"), text("Measure"));
    grdMC->setColumnCaption(QStringLiteral("colRemain"), text("AllRemain"));
    grdMC->setColumnCaption(QStringLiteral("colFree"), text("Free"));
    grdMC->setColumnCaption(QStringLiteral("colReserved"), text("Reserved"));
    grdMC->setColumnCaption(QStringLiteral("colPrice"), text("LastInPrice"));
    const auto waybill = [](const char *key) { return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key)); };
    for (const auto &[action, key] : {std::pair{aMatInfo, "MatInfo"}, {aMatMove, "MoveInfo"}, {aMatRsv, "RsvInfo"}}) {
        action->setText(waybill(key));
        action->setToolTip(waybill(key));
    }
}

void TfrmMCList::buildCommands()
{
    // The cast is unchecked: panToolBar must have a horizontal box layout. Inserting at 0, 1 and 2
    // puts the buttons ahead of whatever the toolbar already holds.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnMatInfo);
    tools->insertWidget(1, btnMatMove);
    tools->insertWidget(2, btnMatRsv);
    aMatInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    aMatMove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    aMatRsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The id is looked up when the command runs, not when it is connected, so it follows the
    // current record; on 0 the command does nothing.
    connect(aMatInfo, &QAction::triggered, this, [this] {
        if (const int id = focusedAnalogue())
            ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), id, OnDate,
                                &Connection());
    });
    // className is captured by value and points to a string literal, so the handler can still use
    // it after the loop has ended.
    for (const auto &[action, className] : {std::pair{aMatMove, "TfrmMatMove"}, {aMatRsv, "TfrmMatRsv"}}) {
        connect(action, &QAction::triggered, this, [this, className] {
            if (const int id = focusedAnalogue())
                ShowGoodsViewByClass(QString::fromLatin1(className), id, 0, OnDate, &Connection());
        });
    }
    auto *menu = new QMenu(grdMC);
    menu->addActions({aMatInfo, aMatMove, aMatRsv});
    grdMC->setPopupMenu(menu);
}

int TfrmMCList::focusedAnalogue() const
{
    return cdsMC->isActive() && !cdsMC->isEmpty() ? cdsMC->fieldByName(u"ID")->asInteger() : 0;
}

std::optional<IAnaloguesDialog::Analogue> TfrmMCList::CurrentAnalogue() const
{
    if (!cdsMC->isActive() || cdsMC->isEmpty())
        return std::nullopt;
    return Analogue{cdsMC->fieldByName(u"ID")->asInteger(), cdsMC->fieldByName(u"NAME")->asString()};
}

void TfrmMCList::SetID(int id)
{
    ID = id;
    edMat->SetRemoteServer(&Connection());
    {
        // Keeps OnChange from calling refreshList for the same goods, as the call below does the
        // read. The block ends with the inner braces, so later changes in the edit are heard
        // again.
        const QSignalBlocker quiet(edMat);
        edMat->SetID(id);
    }
    refreshList();
}

void TfrmMCList::SetCanModify(bool value)
{
    m_canModify = value;
    // A call with true drops the Select caption too, and nothing sets it again.
    m_selectCaption = false;
    SetCaptions();
    edMat->setEnabled(value);
}

void TfrmMCList::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == GoodsPicked)
        SetID(id);
}

// The server counts the temporary reservations in at every read, so that
// free and reserved show what this client may still take now.
void TfrmMCList::refreshList()
{
    cdsMC->setConnection(&Connection());
    cdsMC->close();
    // The parameters are filled while the dataset is closed; clearing them first keeps a repeated
    // read from adding matid and ondate a second time.
    TParams &params = cdsMC->params();
    params.clear();
    // Taken from the edit and not from ID, which still holds the goods of the last SetID after the
    // user has picked others.
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(edMat->GetID());
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(OnDate);
    cdsMC->open();
    cdsMC->first();
    SetCaptions();
    showListState();
}

// Reserved is rounded before it is subtracted, so that free agrees with the reserved amount on
// screen. With REMAIN 10, RSV 2, TMPRSV 1.5 and a precision that keeps one decimal, reserved is
// 3.5 and free 6.5. Free is not cut off at zero: REMAIN 3 gives -0.5.
void TfrmMCList::calcFields(TDataSet &row)
{
    const int digits = Profile().MatPrecision;
    const double reserved =
        RoundToDigits(digits, row.fieldByName(u"RSV")->asFloat() + row.fieldByName(u"TMPRSV")->asFloat());
    row.fieldByName(u"reserved")->setAsFloat(reserved);
    // Without a REMAIN, free stays unset instead of being worked out from a stock that is not
    // there.
    const TField *remain = row.fieldByName(u"REMAIN");
    if (!remain->isNull())
        row.fieldByName(u"free")->setAsFloat(RoundToDigits(digits, remain->asFloat() - reserved));
}

QString TfrmMCList::priceText(const QVariant &price, int row) const
{
    if (price.isNull())
        return QString();
    // The field serves just to find the column index; the currency name is read from the row being
    // drawn, which need not be the current record. A price of 12.5 with SHORTNAME EUR gives the
    // formatted number, a blank and EUR.
    const int currency = cdsMC->fieldByName(u"SHORTNAME")->index();
    return formatNumber(price.toDouble(), CurrentDisplayFormats().PriceFormat) + QStringLiteral(" ") +
           cdsMC->valueAt(row, currency).toString();
}

void TfrmMCList::showListState()
{
    const bool hasRows = cdsMC->isActive() && !cdsMC->isEmpty();
    grdMC->setVisible(hasRows);
    panMCNotDefine->setVisible(!hasRows);
    aOK->setEnabled(hasRows);
    for (QAction *command : {aMatInfo, aMatMove, aMatRsv})
        command->setEnabled(hasRows);
}

void TfrmMCList::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    if (edMat->isEnabled())
        edMat->setFocus();
}

// Returning false keeps the dialog open. A result other than mrOk passes with no signal; mrOk
// needs a current record, because its ID goes out before the dialog closes.
bool TfrmMCList::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk)
        return true;
    if (!cdsMC->isActive() || cdsMC->isEmpty())
        return false;
    emit RecordSaved(cdsMC->fieldByName(u"ID")->asInteger(), AnaloguePicked);
    return true;
}
