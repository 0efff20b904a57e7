/*
 * Holds the journal's filter controls and turns their state into limits for the list. Prepare
 * supplies the connection, the settings path and the working date, so it comes before
 * RestorePeriod and before anything that opens cdsKAgent. Period, status and partner controls all
 * feed one signal, Changed, and the List... methods give the values that hold at that moment.
 * Picking takes a detour: pick opens a modal window that answers to the host's pick caller, and
 * Picked brings the id back into the combo.
 */
#include "documents/journal/JournalFilterPanel.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "documents/journal/JournalHost.h"
#include "documents/journal/JournalWidgets.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace {

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

template<typename Control>
Control *namedControl(QWidget *parent, const char *name)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1StringView(name));
    return control;
}

} // namespace

JournalFilterPanel::JournalFilterPanel(JournalHost &host, QWidget *frame)
    : QFrame(frame), prdMain(namedControl<TvtPeriod>(this, "prdMain")), lKAgent(namedLabel(this, "lKAgent")),
      lcbKAgent(namedControl<TdnDBLookupCombo>(this, "lcbKAgent")),
      btnKagent(namedControl<QToolButton>(this, "btnKagent")), lStatus(namedLabel(this, "lStatus")),
      cbChecked(namedControl<QComboBox>(this, "cbChecked")), cdsKAgent(new TdnClientDataSet(this)), m_host(host),
      m_picker{fkPartners, 8, "TfmKAgent"}
{
    setObjectName(QStringLiteral("panFilter"));
    prdMain->setViewType(vtShort);
    cdsKAgent->setObjectName(QStringLiteral("cdsKAgent"));
    cdsKAgent->setProviderName(QStringLiteral("p_KAgentList"));
    auto *partners = new TDataSource(this);
    partners->setDataSet(cdsKAgent);
    lcbKAgent->setListSource(partners);
    lcbKAgent->setKeyField(QStringLiteral("kaid"));
    lcbKAgent->setListField(QStringLiteral("name"));
    // Key 0 stands for no choice; ListPartner and WidenFor both read it as all partners.
    lcbKAgent->setEmptyValue(0);
    btnKagent->setText(QStringLiteral("..."));
    // The items start blank and get their texts in SetCaptions. They are added before the signals
    // are connected, so filling the combo emits no Changed.
    for (qsizetype item = 0; item < m_statusItems.size(); ++item)
        cbChecked->addItem(QString());
    layOut();
    connect(prdMain, &TdnPeriod::OnChange, this, &JournalFilterPanel::Changed);
    connect(cbChecked, &QComboBox::currentIndexChanged, this, &JournalFilterPanel::Changed);
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, &JournalFilterPanel::Changed);
    connect(btnKagent, &QToolButton::clicked, this, [this] { m_host.RunReporting([this] { pick(); }); });
}

void JournalFilterPanel::SetStatusItems(QList<StatusItem> items)
{
    // Clearing the combo moves its index to -1 and the first new item moves it to 0; unblocked,
    // both would emit Changed while the items are half built. The new items stay blank until
    // SetCaptions runs.
    const QSignalBlocker quiet(cbChecked);
    m_statusItems = std::move(items);
    cbChecked->clear();
    for (qsizetype item = 0; item < m_statusItems.size(); ++item)
        cbChecked->addItem(QString());
}

void JournalFilterPanel::layOut()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 6, 2);
    row->addWidget(prdMain);
    row->addSpacing(5);
    row->addWidget(lKAgent);
    row->addWidget(lcbKAgent, 1);
    row->addWidget(btnKagent);
    row->addSpacing(8);
    // The status keeps to the right edge also where a journal hides the partner.
    row->addStretch();
    row->addWidget(lStatus);
    row->addWidget(cbChecked);
}

// Only the provider and the key change. The combo still shows the field name, so pWHouse_List has
// to deliver one too.
void JournalFilterPanel::ListWarehouses()
{
    cdsKAgent->setProviderName(QStringLiteral("pWHouse_List"));
    lcbKAgent->setKeyField(QStringLiteral("wid"));
}

void JournalFilterPanel::PickWarehouses()
{
    m_picker = {fkWarehouses, 7, "TfmWHouse"};
}

// The stretch laid out before the status has factor 0, so the one with factor 1 added at the end
// takes the free width and the status moves up to the period.
void JournalFilterPanel::HidePartner(StatusPlace status)
{
    for (QWidget *partner : std::initializer_list<QWidget *>{lKAgent, lcbKAgent, btnKagent})
        partner->hide();
    // The free width goes after the status instead of before it.
    if (status == StatusPlace::BesidePeriod)
        static_cast<QHBoxLayout *>(layout())->addStretch(1);
}

// ---- opening and closing ------------------------------------------------------------

void JournalFilterPanel::Prepare(const QString &settingsKey)
{
    cdsKAgent->setConnection(&m_host.Connection());
    prdMain->setRegistryPath(settingsKey);
    prdMain->OnDate = m_host.WorkingDate();
}

void JournalFilterPanel::RestorePeriod()
{
    prdMain->LoadFromRegistry();
}

void JournalFilterPanel::SavePeriod()
{
    prdMain->SaveToRegistry();
}

void JournalFilterPanel::SetOnDate(const QDateTime &date)
{
    prdMain->OnDate = date;
}

void JournalFilterPanel::SetCaptions()
{
    btnKagent->setToolTip(lang("fmWaybill", "KAAdd"));
    // Texts go in by position, so the combo and m_statusItems must keep the same length and order.
    for (int item = 0; item < m_statusItems.size(); ++item)
        cbChecked->setItemText(item, lang(m_statusItems[item].section, m_statusItems[item].key));
    lcbKAgent->setDisplayEmpty(lang("Common", "All"));
    lKAgent->setText(lang("fmWaybill", "KAgent"));
    lStatus->setText(lang("fmWaybill", "Status"));
    prdMain->ApplyLang();
}

// ---- what the list asks for -----------------------------------------------------------

bool JournalFilterPanel::IsApplied() const
{
    // Asks only whether the panel itself is hidden within its parent. isVisible() would also be
    // false while the frame is not on screen, and the filters would then be ignored.
    return isVisibleTo(parentWidget());
}

QDateTime JournalFilterPanel::ListFromDate() const
{
    return IsApplied() && prdMain->FromDate.isValid() ? prdMain->FromDate : TdnPeriod::smallestDate();
}

QDateTime JournalFilterPanel::ListToDate() const
{
    // The whole last day counts: with a period ending on 31 March, a document of 31 March 17:30 is
    // still listed.
    return IsApplied() && prdMain->ToDate.isValid() ? DayEnd(prdMain->ToDate.date()) : TdnPeriod::largestDate();
}

int JournalFilterPanel::ListChecked() const
{
    // With the default items index 2 gives 0, and index -1 (nothing selected) gives the first
    // item's -1. The fallback is evaluated on each call, so m_statusItems must never be empty.
    return m_statusItems.value(cbChecked->currentIndex(), m_statusItems.first()).checked;
}

int JournalFilterPanel::ListPartner() const
{
    return IsApplied() ? lcbKAgent->KeyValue() : 0;
}

// ---- choosing -------------------------------------------------------------------------

void JournalFilterPanel::SetPartner(int id)
{
    // A list that is already open is not read again here; Picked does that for an id the list may
    // not have yet.
    if (!cdsKAgent->isActive())
        cdsKAgent->open();
    lcbKAgent->SetKeyValue(id);
}

void JournalFilterPanel::pick()
{
    if (!cdsKAgent->isActive())
        cdsKAgent->open();
    ShowModalRef(&m_host.PickCaller(), m_picker.frameKind, m_picker.viewType, QString::fromLatin1(m_picker.className),
                 m_host.WorkingDate(), lcbKAgent->KeyValue(), 0);
}

void JournalFilterPanel::Picked(int id)
{
    // The key field is asked from the combo because it is wid, not kaid, after ListWarehouses.
    DSRefresh(cdsKAgent, lcbKAgent->KeyField(), id, false, true);
    lcbKAgent->SetKeyValue(id);
}

void JournalFilterPanel::WidenFor(const TDataSet &document)
{
    const QDateTime onDate = document.fieldByName(u"ondate")->asDateTime();
    const QDateTime from = prdMain->FromDate.isValid() ? prdMain->FromDate : TdnPeriod::smallestDate();
    const QDateTime to = prdMain->ToDate.isValid() ? DayEnd(prdMain->ToDate.date()) : TdnPeriod::largestDate();
    // With a period of 1 to 31 March, a document of 5 April 14:20 sets both dates to 5 April
    // 00:00; ListToDate later extends the end to cover the day.
    if (onDate < from || onDate > to) {
        prdMain->setPeriodType(ptCustom);
        prdMain->SetFromDate(QDateTime(onDate.date(), QTime(0, 0)));
        prdMain->SetToDate(QDateTime(onDate.date(), QTime(0, 0)));
    }
    if (lcbKAgent->KeyValue() != 0)
        SetPartner(document.fieldByName(u"kaid")->asInteger());
    // This compares the position, not the checked value, so a list given to SetStatusItems needs
    // its all item first.
    if (cbChecked->currentIndex() == sfAll)
        return;
    // a status that no item lists singly counts as not posted
    const int checked = document.fieldByName(u"checked")->asInteger();
    const auto itemOf = [this](int value) {
        return std::find_if(m_statusItems.cbegin(), m_statusItems.cend(),
                            [value](const StatusItem &item) { return item.checked == value; });
    };
    // With the default items, a document whose checked is 2 matches none, falls back to the item
    // for 0 and selects index 2.
    auto item = itemOf(checked);
    if (item == m_statusItems.cend())
        item = itemOf(0);
    // Signals are not blocked here, so a different index also emits Changed.
    cbChecked->setCurrentIndex(int(item - m_statusItems.cbegin()));
}
