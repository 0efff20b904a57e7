/*
 * Lists the stock of one goods item by warehouse and hands the confirmed warehouse back through a
 * signal. setid stores the goods and starts the read; refreshList reopens the dataset, calcFields
 * adds reserved and free to a record, and showListState then switches between the grid and the
 * message label. Double click, context menu and OK button share one path, which ends in
 * FormCloseQuery. The connection and OnDate are read at each refresh, so they must be set before
 * setid is called.
 */
#include "catalog/dialogs/RemainsAtWH.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString remainsText(const char *key)
{
    return GetLangText(QStringLiteral("fmWMat"), QString::fromLatin1(key));
}

// The formatter is copied into the column's function, because the grid calls it long after the
// constructor's local lambda is gone.
GridColumn amountColumn(const char *name, const char *field, const std::function<QString(const QVariant &)> &format)
{
    return {.name = QString::fromLatin1(name), .fieldName = QString::fromLatin1(field), .width = 90,
            .getText = [format](const QVariant &value, int) { return format(value); }};
}

} // namespace

TfrmRemainsAtWH::TfrmRemainsAtWH(QWidget *parent)
    : TBaseDlg(parent), grdWHouse(new TdnDBGrid(panMain)), panNoMatAtWH(new QLabel(panMain)),
      aSelectWH(new QAction(this)), cdsWHouse(std::make_unique<TdnClientDataSet>())
{
    setObjectName(QStringLiteral("frmRemainsAtWH"));
    grdWHouse->setObjectName(QStringLiteral("grdWHouse"));
    panNoMatAtWH->setObjectName(QStringLiteral("panNoMatAtWH"));
    aSelectWH->setObjectName(QStringLiteral("aSelectWH"));
    cdsWHouse->setObjectName(QStringLiteral("cdsWHouse"));
    cdsWHouse->setProviderName(QStringLiteral("pWMat_WHouseListNew"));
    cdsWHouse->addCalculatedField(QStringLiteral("reserved"), TFieldType::Float);
    cdsWHouse->addCalculatedField(QStringLiteral("free"), TFieldType::Float);
    // The hook is set before the first open, so that the grid can show reserved and free like
    // fields read from the server.
    cdsWHouse->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    cdsWHouse->setIndexFieldNames(QStringLiteral("NAME DESC"));

    const auto amount = [this](const QVariant &value) { return amountText(value); };
    grdWHouse->setDataSet(cdsWHouse.get());
    grdWHouse->setKeyFieldName(QStringLiteral("WID"));
    grdWHouse->setColumns({
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("NAME"), .width = 200,
         .getText = [](const QVariant &value, int) -> QString { return QStringLiteral(" ") + value.toString(); }},
        amountColumn("colRemain", "REMAIN", amount),
        amountColumn("colFree", "free", amount),
        amountColumn("colReserved", "reserved", amount),
    });
    // With this policy Qt builds the context menu from the actions added to the grid, so no
    // separate menu object is needed.
    grdWHouse->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdWHouse->addAction(aSelectWH);
    // The menu action clicks the OK button instead of closing the dialog itself, so a choice made
    // there passes the same checks; a disabled button ignores the click.
    connect(aSelectWH, &QAction::triggered, btnOK, &QPushButton::click);
    connect(grdWHouse, &QAbstractItemView::doubleClicked, btnOK, &QPushButton::click);

    panNoMatAtWH->setAlignment(Qt::AlignCenter);
    panNoMatAtWH->hide();
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdWHouse);
    layout->addWidget(panNoMatAtWH);
    btnApply->hide();
    resize(480, 300);
    SetCaptions();
    // The dataset is still closed here, so the label shows and confirming is disabled until setid
    // brings rows.
    showListState();
}

TfrmRemainsAtWH::~TfrmRemainsAtWH() = default;

void TfrmRemainsAtWH::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(remainsText("MatsAtWH"));
    // Set after the base call, so that Select stays as the confirm text.
    aOK->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Select")));
    aSelectWH->setText(remainsText("SelectWH"));
    panNoMatAtWH->setText(remainsText("NoMatAtWH"));
    grdWHouse->setColumnCaption(QStringLiteral("colName"), remainsText("Title"));
    grdWHouse->setColumnCaption(QStringLiteral("colRemain"), remainsText("AllRemain"));
    grdWHouse->setColumnCaption(QStringLiteral("colFree"), remainsText("Free"));
    grdWHouse->setColumnCaption(QStringLiteral("colReserved"), remainsText("Reserved"));
}

void TfrmRemainsAtWH::setid(int id)
{
    ID = id;
    refreshList();
}

// The server counts the temporary reservations in at every read, so that
// free and reserved show what this client may still take now.
void TfrmRemainsAtWH::refreshList()
{
    cdsWHouse->setConnection(&Connection());
    cdsWHouse->close();
    TParams &params = cdsWHouse->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(ID);
    // Just the date of OnDate counts: 09:30 and 17:00 on one day ask for the same moment, the end
    // of that day.
    params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(DayEnd(OnDate.date()));
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(0);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(0);
    cdsWHouse->open();
    cdsWHouse->first();
    showListState();
}

// Both reservation fields are summed and rounded first, and free is taken from that rounded sum so
// that the columns agree. With REMAIN 12, RSV 4 and TMPRSV 1, reserved is 5 and free 7; with
// REMAIN 3, free is -2, as nothing stops it at zero.
void TfrmRemainsAtWH::calcFields(TDataSet &row)
{
    const int digits = Profile().MatPrecision;
    const double reserved =
        RoundToDigits(digits, row.fieldByName(u"RSV")->asFloat() + row.fieldByName(u"TMPRSV")->asFloat());
    row.fieldByName(u"reserved")->setAsFloat(reserved);
    row.fieldByName(u"free")->setAsFloat(RoundToDigits(digits, row.fieldByName(u"REMAIN")->asFloat() - reserved));
}

// Grid and label are switched as opposites, so one of them fills the panel. A closed dataset
// counts as an empty one.
void TfrmRemainsAtWH::showListState()
{
    const bool hasRows = cdsWHouse->isActive() && !cdsWHouse->isEmpty();
    grdWHouse->setVisible(hasRows);
    panNoMatAtWH->setVisible(!hasRows);
    aOK->setEnabled(hasRows);
    aSelectWH->setEnabled(hasRows);
}

QString TfrmRemainsAtWH::amountText(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    return formatNumber(RoundToDigits(Profile().MatPrecision, value.toDouble()), CurrentDisplayFormats().AmountFormat);
}

// Cancelling passes at once and sends nothing. Confirming without a current record is refused by
// returning false, which keeps the dialog open; otherwise WID is sent before the close goes on.
bool TfrmRemainsAtWH::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk)
        return true;
    if (!cdsWHouse->isActive() || cdsWHouse->isEmpty())
        return false;
    emit RecordSaved(cdsWHouse->fieldByName(u"WID")->asInteger(), WarehouseChosen);
    return true;
}
