/*
 * Shows currencies on one tab and the rates of a chosen currency on another, with three data sets
 * behind them. Opening cdsMain first opens cdsValue for the working date, and calcFields then
 * looks up the matching rate for the currency's row. The rates page reads cdsRate for the currency
 * in m_rateCurrency, so code that switches currency sets that member before calling refreshRates.
 * Opening cdsRate also settles m_newestRateId, which the grid's delegate reads while painting.
 * Signals report saves, deletes and double clicks so that a tree of currencies can keep in step.
 */
#include "refbooks/frames/fCurrency.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/BaseDlg.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString CurrencySection = QStringLiteral("fmCurrency");
// DoOpen reads and DoClose writes the switch under this one name; renaming it loses the setting
// already stored.
const QString DynCheckedValue = QStringLiteral("DynChecked");

QString commonText(const char *key)
{
    return GetLangText(CommonTexts, QLatin1StringView(key));
}

// Draws the newest rate in blue, unless it is selected.
class NewestRateDelegate : public GridItemDelegate
{
public:
    // The id is held by reference, not copied, so the delegate follows what markNewestRate stores
    // without being told. The int passed in must therefore outlive the painting; a temporary would
    // leave the reference dangling.
    NewestRateDelegate(const int &newestRateId, QObject *parent) : GridItemDelegate(parent), m_newest(newestRateId) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        const auto *rows = dynamic_cast<const DataSetRows *>(index.model());
        // A selected row keeps its highlight colour, and an id of 0 means that no rate is marked.
        if (!rows || (option->state & QStyle::State_Selected) || m_newest <= 0)
            return;
        // The index is a position in the view, so it is turned into a data set row before the id
        // is read; a negative row has no record to compare.
        const int row = rows->dataSetRow(index);
        const TDataSet *rates = rows->dataSet();
        if (row >= 0 && rates->valueAt(row, rates->fieldByName(u"rateid")->index()).toInt() == m_newest)
            option->palette.setColor(QPalette::Text, Qt::blue);
    }

private:
    const int &m_newest;
};

QString rateColumnText(const QVariant &value)
{
    // A missing rate shows as blank, not as zero; 1.5 becomes 1.500, with the decimal sign of the
    // default locale.
    return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 3);
}

QString baseText()
{
    return u' ' + Profile().BaseCurrShortName;
}

} // namespace

TfmCurrency::TfmCurrency(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("currid"),
                   .dialogClass = QStringLiteral("TfrmCurrencyEdit"),
                   .listProvider = QStringLiteral("pCurrency_List"),
                   .captionSection = CurrencySection,
                   .titleKey = QStringLiteral("TitleCurrency"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colShortName"), QStringLiteral("ShortName")},
                                  {QStringLiteral("colDate"), QStringLiteral("Date")},
                                  {QStringLiteral("colValue"), QStringLiteral("CurValue")},
                                  {QStringLiteral("colBase"), QStringLiteral("Base")},
                                  {QStringLiteral("colRepShortName"), QStringLiteral("RepShortName")},
                                  {QStringLiteral("colRepFracName"), QStringLiteral("RepFracName")}},
                   .findKeys = {{QStringLiteral("Name"), QStringLiteral("name")},
                                {QStringLiteral("ShortName"), QStringLiteral("shortname")}},
                   .minProvider = QStringLiteral("pCurrency_Min"),
                   .setDef1Provider = QStringLiteral("pCurrency_SetDef1")},
                  parent),
      cdsValue(new TdnClientDataSet(this)), cdsRate(new TdnClientDataSet(this)), grdRate(new TdnDBGrid),
      tsRate(new QWidget)
{
    setObjectName(QStringLiteral("fmCurrency"));
    setUpDataSets();
    setUpCurrencyGrid();
    setUpRatesPage();
    // The currency the cursor stands on is the one whose rates the page shows next.
    connect(cdsMain, &TDataSet::afterScroll, this, [this] {
        // An empty or closed list leaves the last currency in place instead of resetting it to 0.
        if (cdsMain->isActive() && !cdsMain->isEmpty())
            m_rateCurrency = cdsMain->fieldByName(u"currid")->asInteger();
    });
}

void TfmCurrency::setUpDataSets()
{
    cdsValue->setObjectName(QStringLiteral("cdsValue"));
    cdsValue->setProviderName(QStringLiteral("pCurrency_Rate"));
    cdsRate->setObjectName(QStringLiteral("cdsRate"));
    cdsRate->setIndexFieldNames(QStringLiteral("ondate DESC"));
    // The rate in force of each currency, from cdsValue.
    cdsMain->addCalculatedField(QStringLiteral("ondate"), TFieldType::Date);
    cdsMain->addCalculatedField(QStringLiteral("onvalue"), TFieldType::Float);
    cdsMain->addCalculatedField(QStringLiteral("rateid"), TFieldType::Integer);
    cdsMain->addCalculatedField(QStringLiteral("basetext"), TFieldType::String, 16);
    cdsRate->addCalculatedField(QStringLiteral("basetext"), TFieldType::String, 16);
    cdsRate->onCalcFields = [](TDataSet &row) { row.fieldByName(u"basetext")->setValue(baseText()); };
    // The rate of each currency is read with the currencies, so that their rows show it.
    cdsMain->beforeOpen = [this](TDataSet &) {
        // cdsValue has to be open before cdsMain reads its rows, because calcFields leaves the
        // rate fields unset while it is closed. The parameter is rebuilt at each opening, so a
        // changed working date takes effect the next time cdsMain opens.
        cdsValue->close();
        cdsValue->params().clear();
        cdsValue->params().createParam(TFieldType::Date, QStringLiteral("ondate")).setValue(workingDate());
        cdsValue->open();
    };
    cdsRate->beforeOpen = [this](TDataSet &) {
        // Provider, currency and date are picked at the moment of opening. Flipping the switch or
        // changing m_rateCurrency alone shows nothing new until cdsRate is opened again.
        cdsRate->setProviderName(aDynamic->isChecked() ? QStringLiteral("pCurrency_RateDyn")
                                                       : QStringLiteral("pCurrency_RateEx"));
        cdsRate->params().clear();
        cdsRate->params().createParam(TFieldType::Integer, QStringLiteral("currid")).setValue(m_rateCurrency);
        cdsRate->params().createParam(TFieldType::Date, QStringLiteral("ondate")).setValue(workingDate());
    };
    connect(cdsRate, &TDataSet::afterOpen, this, &TfmCurrency::markNewestRate);
}

void TfmCurrency::setUpCurrencyGrid()
{
    GridColumn value = shownColumn(QStringLiteral("colValue"), QStringLiteral("onvalue"), 80);
    value.getText = [](const QVariant &v, int) { return rateColumnText(v); };
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("currid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         shownColumn(QStringLiteral("colShortName"), QStringLiteral("shortname"), 80),
                         shownColumn(QStringLiteral("colDate"), QStringLiteral("ondate"), 95), value,
                         shownColumn(QStringLiteral("colBase"), QStringLiteral("basetext"), 50),
                         shownColumn(QStringLiteral("colRepShortName"), QStringLiteral("repshortname"), 110),
                         shownColumn(QStringLiteral("colRepFracName"), QStringLiteral("repfracname"), 110),
                         hiddenColumn(QStringLiteral("colRateID"), QStringLiteral("rateid")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
}

// Builds the second tab. grdRate and tsRate were created without a parent; the layout and the tab
// control adopt them here, and Qt then deletes them along with those parents.
void TfmCurrency::setUpRatesPage()
{
    grdRate->setObjectName(QStringLiteral("grdRate"));
    grdRate->setDataSet(cdsRate);
    grdRate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdRate->setFrameShape(QFrame::NoFrame);
    grdRate->setKeyFieldName(QStringLiteral("rateid"));
    // Passes the member itself, so this one delegate serves whichever currency is loaded later.
    grdRate->setItemDelegate(new NewestRateDelegate(m_newestRateId, grdRate));
    GridColumn rate = shownColumn(QStringLiteral("colRateValue"), QStringLiteral("onvalue"), 120);
    rate.getText = [](const QVariant &v, int) { return rateColumnText(v); };
    grdRate->setColumns({shownColumn(QStringLiteral("colRateDate"), QStringLiteral("ondate"), 100), rate,
                         shownColumn(QStringLiteral("colRateBase"), QStringLiteral("basetext")),
                         hiddenColumn(QStringLiteral("colRateID"), QStringLiteral("rateid"))});
    tsRate->setObjectName(QStringLiteral("tsRate"));
    auto *ratePage = new QVBoxLayout(tsRate);
    ratePage->setContentsMargins(0, 0, 0, 0);
    ratePage->addWidget(grdRate);
    pcMainList->addTab(tsRate, QString());
    connect(grdRate, &GridView::needAdjust, grdRate, [this] { grdRate->FitColumn(QStringLiteral("colRateBase")); });
    grdRate->viewport()->installEventFilter(this);
    connect(grdRate, &QAbstractItemView::doubleClicked, this, [this] { runReporting([this] { DoProperties(); }); });
    // The connection belongs to the selection model the grid holds now; Qt gives a view a new one
    // when its model is replaced, so this must come after the model is in place.
    connect(grdRate->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActionList(); });
    connect(aSelectAll, &QAction::triggered, grdRate, &QAbstractItemView::selectAll);
}

QDate TfmCurrency::workingDate() const
{
    // Both rate queries take their date from here, so the currencies page and the rates page agree
    // on the day.
    return OnDate.isValid() ? OnDate.date() : QDate::currentDate();
}

int TfmCurrency::GetDefaultValue()
{
    // Runs the provider afresh on each call, so the answer does not depend on the list being open
    // or up to date.
    const auto base = OpenProvider(Connection(), QStringLiteral("pCurrency_GetDef"));
    return base->isEmpty() ? 0 : base->fieldByName(u"currid")->asInteger();
}

bool TfmCurrency::IsRatesPage() const
{
    return pcMainList->currentWidget() == tsRate;
}

int TfmCurrency::GetIDForUpdate()
{
    // On the rates page too this is the currency, not the rate; GetSubID supplies the rate id. A
    // closed or empty list gives 0, which showRatesOfCurrent takes as nothing to show.
    return cdsMain->isActive() && !cdsMain->isEmpty() ? cdsMain->fieldByName(u"currid")->asInteger() : 0;
}

int TfmCurrency::GetSubID(TBaseDlg &dialog, TdnFrameAction action)
{
    // A new rate has no id yet, so the dialog is given its currency and the sub id stays 0.
    if (IsRatesPage() && action == faNew) {
        dialog.setid(m_rateCurrency);
        return 0;
    }
    if (action != faProperties)
        return 0;
    if (IsRatesPage())
        return cdsRate->isActive() && !cdsRate->isEmpty() ? cdsRate->fieldByName(u"rateid")->asInteger() : 0;
    // This is the field calcFields fills, hence the rate for the working date and not necessarily
    // the latest one stored.
    return cdsMain->fieldByName(u"rateid")->asInteger();
}

void TfmCurrency::SetCurrentID(int id)
{
    RefBookList::SetCurrentID(id);
    // An id of 0 or below names no currency, so the rates page stays on the one it had.
    if (id > 0)
        m_rateCurrency = id;
}

void TfmCurrency::SetOnDate(const QDateTime &date)
{
    RefBookList::SetOnDate(date);
    if (Activated)
        DoRefresh(0, 0);
}

void TfmCurrency::DoOpen(const QVariant &param)
{
    // The switch and both connections are set before the base class opens the list, since opening
    // cdsMain opens cdsValue and opening cdsRate reads the switch. Only a stored 1 turns the
    // switch on.
    int dynamic = 0;
    ReadFromRegInt(SettingsKey(), DynCheckedValue, dynamic, RegRoot::HKCU);
    aDynamic->setChecked(dynamic == 1);
    cdsValue->setConnection(&Connection());
    cdsRate->setConnection(&Connection());
    RefBookList::DoOpen(param);
}

void TfmCurrency::DoClose()
{
    WriteToRegInt(SettingsKey(), DynCheckedValue, aDynamic->isChecked() ? 1 : 0, RegRoot::HKCU);
    cdsRate->close();
    cdsValue->close();
    RefBookList::DoClose();
}

void TfmCurrency::standOnShownRow()
{
    // A positive CurrentID already names the row to stand on; the default is sought when there is
    // none.
    if (CurrentID <= 0)
        locateDefault();
}

void TfmCurrency::calcFields(TDataSet &row)
{
    RefBookList::calcFields(row);
    if (!cdsValue->isActive())
        return;
    const QVariant currency = row.fieldByName(u"currid")->value();
    // The id is looked up first as the test for a rate. With none found, date, value and base text
    // stay unset together, so the row does not show a base currency beside an empty value.
    const QVariant rateId = cdsValue->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("rateid"));
    if (rateId.isNull())
        return;
    row.fieldByName(u"rateid")->setValue(rateId);
    row.fieldByName(u"ondate")->setValue(cdsValue->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("ondate")));
    row.fieldByName(u"onvalue")
        ->setValue(cdsValue->lookup(QStringLiteral("currid"), {currency}, QStringLiteral("onvalue")));
    row.fieldByName(u"basetext")->setValue(baseText());
}

void TfmCurrency::DoRefresh(int id, int param)
{
    if (!Activated)
        return;
    // Currencies come before rates because refreshRates may fall back on the list's current row,
    // and tellTreeItem looks the names up in the list just read. Saving currency 7 arrives as id 7
    // with param 1 or 2 and is announced; DoRefresh(0, 0) rereads without announcing anything.
    RefBookList::DoRefresh(id, param);
    refreshRates();
    if (param > 0 && id > 0)
        tellTreeItem(id, param);
}

void TfmCurrency::refreshRates(int rateId)
{
    // With no currency chosen so far, the list's current row decides; if the list is empty as
    // well, the rates are requested for id 0.
    if (m_rateCurrency <= 0 && cdsMain->isActive() && !cdsMain->isEmpty())
        m_rateCurrency = cdsMain->fieldByName(u"currid")->asInteger();
    DSRefresh(cdsRate, QStringLiteral("rateid"), rateId, false, true);
}

void TfmCurrency::markNewestRate()
{
    // Finds the latest date, then the rate bearing it: rates on days 1, 5 and 9 give day 9 and its
    // rateid. A null maximum stores 0, so the previous currency's id does not linger.
    const QVariant newest = cdsRate->max(u"ondate");
    m_newestRateId = newest.isNull() ? 0 : cdsRate->lookup(QStringLiteral("ondate"), {newest}, QStringLiteral("rateid")).toInt();
}

void TfmCurrency::tellTreeItem(int id, int kind)
{
    // The names come from the list, so it must have been reread after the save. Longer text is cut
    // to 64 characters for the short name and 128 for the name.
    const QVariant shortName = cdsMain->lookup(KeyField, {id}, QStringLiteral("shortname"));
    const QVariant name = cdsMain->lookup(KeyField, {id}, QStringLiteral("name"));
    emit WMAddTreeItem({id, shortName.toString().left(64), name.toString().left(128), kind});
}

void TfmCurrency::DoDetRefresh()
{
    if (CurrentID <= 0)
        return;
    // The currency is remembered even before activation; reading its rates waits until the frame
    // is active.
    m_rateCurrency = CurrentID;
    if (Activated)
        refreshRates();
}

void TfmCurrency::DoDown()
{
    pcMainList->setCurrentWidget(tsRate);
    UpdateActionList();
}

void TfmCurrency::DoUp()
{
    pcMainList->setCurrentWidget(tsMainList);
    UpdateActionList();
}

void TfmCurrency::DoDynamic()
{
    RefBookList::DoDynamic();
    // The provider is chosen when cdsRate opens, so the switch takes effect through this reread.
    // cdsValue does not depend on the switch.
    refreshRates();
}

void TfmCurrency::showRatesOfCurrent()
{
    const int id = GetIDForUpdate();
    if (id <= 0)
        return;
    // Set before the signal goes out, so a receiver asking RateCurrencyID gets the new currency.
    // The refresh at the end reads the rates whether or not anything answers the signal.
    m_rateCurrency = id;
    emit WMSetTreeItem(id, 0);
    DoDown();
    refreshRates();
}

bool TfmCurrency::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdRate->viewport() && event->type() == QEvent::Resize)
        grdRate->FitColumn(QStringLiteral("colRateBase"));
    // A double click on a currency shows its rates; a picker picks it.
    if (watched == grdMain->viewport() && event->type() == QEvent::MouseButtonDblClick && !PickMode) {
        // Returning true ends the event here, so the view does not handle the double click as
        // well. The click position is not consulted; the list's current row counts.
        runReporting([this] { showRatesOfCurrent(); });
        return true;
    }
    return RefBookList::eventFilter(watched, event);
}

void TfmCurrency::SetCaptions()
{
    RefBookList::SetCaptions();
    // These column names must match the ones given to grdRate in setUpRatesPage.
    for (const auto &[column, key] : {std::pair{"colRateDate", "Date"}, {"colRateValue", "CurValue"},
                                      {"colRateBase", "Base"}})
        grdRate->setColumnCaption(QLatin1StringView(column), GetLangText(CurrencySection, QLatin1StringView(key)));
    emit WMSetParentCaption(windowTitle());
}

void TfmCurrency::UpdateActionList()
{
    const bool ratesPage = IsRatesPage();
    const bool hasCurrencies = cdsMain->isActive() && !cdsMain->isEmpty();
    aNew->setEnabled(true);
    aPatternInsert->setEnabled(!ratesPage && hasCurrencies);
    aDynamic->setEnabled(ratesPage);
    aExcel->setEnabled(!ratesPage);
    // Properties and delete depend on currencies even on the rates page, so they can be enabled
    // with no rates there; GetSubID then gives 0 and deleteRates returns on the empty selection.
    aProperties->setEnabled(hasCurrencies);
    aDel->setEnabled(hasCurrencies);
    // Calls TfmBaseRef directly, past RefBookList, so a rule added to RefBookList's version would
    // not reach this frame.
    TfmBaseRef::UpdateActionList();
}

QList<int> TfmCurrency::selectedKeys(const TdnDBGrid &grid, const QString &keyField) const
{
    QList<int> keys;
    const auto *model = dynamic_cast<const DataSetRows *>(grid.model());
    const TDataSet *rows = model ? model->dataSet() : nullptr;
    if (!rows || !rows->isActive())
        return keys;
    const int field = rows->fieldByName(keyField)->index();
    // The ids are copied out so that callers can delete and refresh without relying on a selection
    // that changes meanwhile. Qt's selectedRows reports rows selected in full.
    for (const QModelIndex &index : grid.selectionModel()->selectedRows()) {
        const int row = model->dataSetRow(index);
        if (row >= 0)
            keys.append(rows->valueAt(row, field).toInt());
    }
    return keys;
}

void TfmCurrency::DoDelete()
{
    if (!IsRatesPage()) {
        // Recorded before the delete, while the rows still exist to be read. The assignment
        // replaces the whole list, so keys left from a delete that never reached afterDelete do
        // not carry over.
        m_deletedKeys = selectedKeys(*grdMain, KeyField);
        RefBookList::DoDelete();
        return;
    }
    deleteRates();
    // Goes past RefBookList, whose delete belongs to the currencies branch above.
    TdnBaseFrame::DoDelete();
}

// Every currency deleted leaves the window's tree, however many went.
void TfmCurrency::afterDelete()
{
    for (const int key : std::as_const(m_deletedKeys)) {
        // A key still found in the list was not deleted and keeps its tree item: of keys 3, 5 and
        // 7 with 5 still present, 3 and 7 are removed.
        if (!cdsMain->locate(KeyField, {key}))
            emit WMAddTreeItem({key, QString(), QString(), TTreeItemRec::Remove});
    }
    m_deletedKeys.clear();
}

void TfmCurrency::deleteRates()
{
    const QList<int> rates = selectedKeys(*grdRate, QStringLiteral("rateid"));
    if (rates.isEmpty())
        return;
    const QString question =
        rates.size() == 1 ? commonText("DelConfirm") : commonText("DelConfirmEx").arg(rates.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    const QString currencyName = cdsMain->lookup(KeyField, {m_rateCurrency}, QStringLiteral("name")).toString();
    for (const int rateId : rates) {
        try {
            // Each rate has its own transaction, so a failure leaves the earlier deletions
            // standing. If the second of three fails, Yes goes on to the third and No stops; the
            // refresh below follows either way.
            RunInTransaction(Connection(), [&] {
                ExecuteProvider(Connection(), QStringLiteral("pCurrency_RateDelByID"),
                                {{QStringLiteral("rateid"), rateId}});
            });
        } catch (const std::exception &e) {
            if (rates.size() == 1) {
                ShowMessageDlg(commonText("NoDelete") + QStringLiteral("\n\r") + QString::fromStdString(e.what()),
                               mdkError, mdbOk);
            } else if (ShowMessageDlg(commonText("NoDeleteEx").arg(currencyName), mdkError, mdbYes | mdbNo) != mrYes) {
                break;
            }
        }
    }
    // Rereads the currencies as well as the rates, because deleting a rate can change which one is
    // in force in the list.
    DoRefresh(0, 0);
    UpdateActionList();
}
