#include "kit/search/dnPeriod.h"

#include "common/RegistryValues.h"
#include "core/rules/Rounding.h"
#include "kit/search/FocusMoves.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSpinBox>

namespace {

constexpr int InitialWidth = 286;
constexpr int InitialHeight = 50;
constexpr int MonthComboWidth = 80;
constexpr int YearSpinWidth = 50;
constexpr int DateEditWidth = 104;
constexpr int DropDownWidth = 15;
// The least room between the from-date and the label of the to-date.
constexpr int EditorsGap = 8;
constexpr int OffSight = -1000;
constexpr int KindMenuGroup = 10;
constexpr int CustomRangeYears = 5;

const TdnPeriodType kindsInOrder[] = {ptMonth, ptQuarter, ptYear, ptCustom};

QDate lastDayOfMonth(int year, int month)
{
    const QDate first(year, month, 1);
    return first.addDays(first.daysInMonth() - 1);
}

QDateTime atMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// What a date of 0 stands for.
QDateTime dayZero()
{
    return atMidnight(QDate(1899, 12, 30));
}

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TdnPeriod::TdnPeriod(QWidget *parent) : QWidget(parent)
{
    OnDate = dayZero();
    buildParts();
    resize(InitialWidth, InitialHeight);
    const QDate today = QDate::currentDate();
    FromDate = atMidnight(today.addYears(-CustomRangeYears));
    ToDate = atMidnight(today);
    m_fromEdit->setDate(FromDate.date());
    m_toEdit->setDate(ToDate.date());
    FillPeriodTypes();
    UpdateEditors();
    setPeriodType(m_periodType);
}

QDateTime TdnPeriod::smallestDate()
{
    return atMidnight(QDate(100, 1, 1));
}

QDateTime TdnPeriod::largestDate()
{
    return MaxDate();
}

void TdnPeriod::buildParts()
{
    m_kindCombo = new QComboBox(this);
    m_kindCombo->setObjectName(QStringLiteral("cbPeriodType"));
    m_kindLabel = new QLabel(m_capType, this);
    m_kindLabel->setObjectName(QStringLiteral("lPeriodType"));
    m_kindLabel->adjustSize();
    m_monthCombo = new QComboBox(this);
    m_monthCombo->setObjectName(QStringLiteral("cbMonth"));
    m_monthCombo->setMaxVisibleItems(12);
    m_monthCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int month = 1; month <= 12; ++month)
        m_monthCombo->addItem(QStringLiteral("Month %1").arg(month));
    m_quarterCombo = new QComboBox(this);
    m_quarterCombo->setObjectName(QStringLiteral("cbQuarter"));
    m_quarterCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int quarter = 1; quarter <= 4; ++quarter)
        m_quarterCombo->addItem(QStringLiteral("Quarter %1").arg(quarter));
    m_yearSpin = new QSpinBox(this);
    m_yearSpin->setObjectName(QStringLiteral("edYear"));
    m_yearSpin->setRange(1, 9999);
    m_yearSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_fromEdit = new OptionalDateEdit(this);
    m_fromEdit->setObjectName(QStringLiteral("edFrom"));
    m_toEdit = new OptionalDateEdit(this);
    m_toEdit->setObjectName(QStringLiteral("edTo"));
    m_leftLabel = new QLabel(this);
    m_leftLabel->setObjectName(QStringLiteral("lLeft"));
    m_rightLabel = new QLabel(m_capYear, this);
    m_rightLabel->setObjectName(QStringLiteral("lRight"));
    m_kindMenu = new QMenu(this);
    m_kindMenu->setObjectName(QStringLiteral("pmPeriodType"));
    m_dropDown = new TdnSpeedButton(this);
    m_dropDown->setObjectName(QStringLiteral("btnPeriodType"));
    m_dropDown->setStyle(dnbsUser);
    m_dropDown->setDroppedDown(true);
    m_dropDown->setPopupYOffset(4);
    m_dropDown->setPopupMenu(m_kindMenu);
    m_dropDown->setToolTip(m_capSelPeriod);
    m_dropDown->hide();
    m_captionBevel = new TdnBevel(this);
    m_captionBevel->setObjectName(QStringLiteral("bvCaption"));
    m_captionBevel->setShape(bsBox);
    m_captionBevel->setStyle(bsSingle);
    m_captionBevel->setAlignments({Qt::AlignHCenter, vaCenter});
    m_captionBevel->setUseGradient(true);
    m_captionBevel->setGradientDirection(gdVertical);
    m_captionBevel->setColorGrBegin(TColors::clWindow);
    m_captionBevel->setColorGrEnd(TColors::clWindow);
    m_captionBevel->setColorOuter(TColors::clBtnShadow);
    m_captionBevel->setColor(TColors::clWindow);
    m_captionBevel->hide();
    watchEditors();
}

void TdnPeriod::watchEditors()
{
    connect(m_kindCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_kindHandlerAttached)
            kindChanged();
    });
    connect(m_monthCombo, &QComboBox::currentIndexChanged, this, &TdnPeriod::editorValueChanged);
    connect(m_quarterCombo, &QComboBox::currentIndexChanged, this, &TdnPeriod::editorValueChanged);
    connect(m_yearSpin, &QSpinBox::valueChanged, this, &TdnPeriod::editorValueChanged);
    for (OptionalDateEdit *edit : {m_fromEdit, m_toEdit}) {
        connect(edit, &OptionalDateEdit::dateChanged, this, &TdnPeriod::editorValueChanged);
        connect(edit, &OptionalDateEdit::emptied, this, &TdnPeriod::editorValueChanged);
    }
    for (QWidget *editor : std::initializer_list<QWidget *>{m_kindCombo, m_monthCombo, m_quarterCombo, m_yearSpin,
                                                            m_fromEdit, m_toEdit})
        editor->installEventFilter(this);
}

void TdnPeriod::SetFromDate(const QDateTime &date)
{
    if (m_periodType != ptCustom) {
        positionOnDate();
        return;
    }
    const bool changed = m_fromEdit->date() != date.date();
    m_fromEdit->setDate(date.date());
    FromDate = date;
    if (changed)
        editorValueChanged();
}

void TdnPeriod::SetToDate(const QDateTime &date)
{
    if (m_periodType != ptCustom)
        return;
    const bool changed = m_toEdit->date() != date.date();
    m_toEdit->setDate(date.date());
    ToDate = date;
    if (changed)
        editorValueChanged();
}

void TdnPeriod::positionOnDate()
{
    const QDate day = OnDate.date();
    if (m_periodType == ptCustom)
        return;
    m_yearSpin->setValue(day.year());
    if (m_periodType == ptMonth)
        m_monthCombo->setCurrentIndex(day.month() - 1);
    if (m_periodType == ptQuarter)
        m_quarterCombo->setCurrentIndex((day.month() - 1) / 3);
    takeKindDates(day.year(), m_periodType == ptQuarter ? (day.month() - 1) / 3 : day.month() - 1);
}

void TdnPeriod::takeKindDates(int year, int index)
{
    switch (m_periodType) {
    case ptMonth:
        FromDate = atMidnight(QDate(year, index + 1, 1));
        ToDate = atMidnight(lastDayOfMonth(year, index + 1));
        break;
    case ptQuarter:
        FromDate = atMidnight(QDate(year, 3 * index + 1, 1));
        ToDate = atMidnight(lastDayOfMonth(year, 3 * index + 3));
        break;
    case ptYear:
        FromDate = atMidnight(QDate(year, 1, 1));
        ToDate = atMidnight(QDate(year, 12, 31));
        break;
    case ptCustom:
        break;
    }
}

void TdnPeriod::UpdateDates()
{
    if (m_periodType == ptCustom) {
        const QDate from = m_fromEdit->typedDate();
        const QDate to = m_toEdit->typedDate();
        FromDate = from.isValid() ? atMidnight(from) : smallestDate();
        ToDate = to.isValid() ? atMidnight(to) : largestDate();
        return;
    }
    const int index = m_periodType == ptMonth     ? m_monthCombo->currentIndex()
                      : m_periodType == ptQuarter ? m_quarterCombo->currentIndex()
                                                  : 0;
    // A kind list without a choice yet leaves the dates as they are.
    if (index >= 0)
        takeKindDates(m_yearSpin->value(), index);
}

void TdnPeriod::setPeriodType(TdnPeriodType type)
{
    m_periodType = type;
    selectKindItem();
    UpdateEditors();
    AlignEditors();
    SetFromDate(FromDate);
    SetToDate(ToDate);
}

void TdnPeriod::selectKindItem()
{
    const int index = m_kindCombo->findData(int(m_periodType));
    m_kindCombo->setCurrentIndex(index);
    const QList<QAction *> items = m_kindMenu->actions();
    if (index >= 0 && index + 2 < items.size())
        items.at(index + 2)->setChecked(true);
}

void TdnPeriod::setPeriodTypes(TdnPeriodTypeSet types)
{
    if (types.isEmpty() || types == m_periodTypes)
        return;
    m_periodTypes = types;
    FillPeriodTypes();
    TdnPeriodType kind = m_periodType;
    if (!types.contains(kind)) {
        for (const TdnPeriodType offered : kindsInOrder) {
            if (types.contains(offered)) {
                kind = offered;
                break;
            }
        }
    }
    setPeriodType(kind);
}

void TdnPeriod::setViewType(TdnPeriodViewType type)
{
    if (type == m_viewType)
        return;
    m_viewType = type;
    const int row = rowHeight();
    resize(width(), type == vtNormal ? 2 * row + m_editorsInterval : row);
    UpdateEditors();
}

void TdnPeriod::setAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    AlignEditors();
}

void TdnPeriod::setEditorsOffset(int offset)
{
    m_editorsOffset = offset;
    AlignEditors();
}

void TdnPeriod::setEditorsInterval(int interval)
{
    m_editorsInterval = interval;
    AlignEditors();
}

void TdnPeriod::setCapType(const QString &caption)
{
    m_capType = caption;
    m_kindLabel->setText(caption);
    m_kindLabel->adjustSize();
}

void TdnPeriod::setCapMonth(const QString &caption)
{
    m_capMonth = caption;
    UpdateEditors();
}

void TdnPeriod::setCapYear(const QString &caption)
{
    m_capYear = caption;
    UpdateEditors();
}

void TdnPeriod::setCapQuarter(const QString &caption)
{
    m_capQuarter = caption;
    UpdateEditors();
}

void TdnPeriod::setCapFrom(const QString &caption)
{
    m_capFrom = caption;
    UpdateEditors();
}

void TdnPeriod::setCapTo(const QString &caption)
{
    m_capTo = caption;
    UpdateEditors();
}

void TdnPeriod::setCapSelPeriod(const QString &caption)
{
    m_capSelPeriod = caption;
    UpdateEditors();
    if (!m_kindMenu->actions().isEmpty())
        m_kindMenu->actions().first()->setText(caption);
    m_dropDown->setToolTip(caption);
}

void TdnPeriod::FillPeriodTypes()
{
    fillKinds({QStringLiteral("For Month"), QStringLiteral("For Quarter"), QStringLiteral("For Year"),
               QStringLiteral("Custom Period")});
    selectKindItem();
}

void TdnPeriod::fillKinds(const QStringList &names)
{
    {
        const bool attached = std::exchange(m_kindHandlerAttached, false);
        const auto restore = qScopeGuard([this, attached] { m_kindHandlerAttached = attached; });
        m_kindCombo->clear();
        for (const TdnPeriodType kind : kindsInOrder) {
            if (m_periodTypes.contains(kind))
                m_kindCombo->addItem(names.at(int(kind)), int(kind));
        }
        m_kindCombo->setCurrentIndex(-1);
    }
    RebuildMenu();
}

void TdnPeriod::RebuildMenu()
{
    m_kindMenu->clear();
    qDeleteAll(m_kindMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    QAction *title = m_kindMenu->addAction(m_capSelPeriod);
    m_kindMenu->setDefaultAction(title);
    m_kindMenu->addSeparator();
    auto *group = new QActionGroup(m_kindMenu);
    group->setObjectName(QStringLiteral("group%1").arg(KindMenuGroup));
    for (int index = 0; index < m_kindCombo->count(); ++index) {
        QAction *item = m_kindMenu->addAction(m_kindCombo->itemText(index));
        item->setCheckable(true);
        item->setChecked(index == m_kindCombo->currentIndex());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, index] { m_kindCombo->setCurrentIndex(index); });
    }
}

void TdnPeriod::kindChanged()
{
    {
        m_suppressChange = true;
        const auto done = qScopeGuard([this] { m_suppressChange = false; });
        const QVariant kind = m_kindCombo->currentData();
        if (kind.isValid())
            setPeriodType(TdnPeriodType(kind.toInt()));
        UpdateEditors();
        SetFromDate(FromDate);
        SetToDate(ToDate);
        UpdateDates();
    }
    DoChange();
}

void TdnPeriod::editorValueChanged()
{
    UpdateDates();
    DoChange();
}

void TdnPeriod::DoChange()
{
    if (!m_suppressChange)
        emit OnChange();
}

void TdnPeriod::UpdateEditors()
{
    const bool month = m_periodType == ptMonth;
    const bool quarter = m_periodType == ptQuarter;
    const bool year = m_periodType == ptYear;
    const bool custom = m_periodType == ptCustom;
    m_monthCombo->setVisible(month);
    m_quarterCombo->setVisible(quarter);
    m_yearSpin->setVisible(month || quarter || year);
    m_fromEdit->setVisible(custom);
    m_toEdit->setVisible(custom);
    const bool shortYear = year && m_viewType == vtShort;
    m_captionBevel->setVisible(shortYear);
    m_captionBevel->setCaption(m_monthCombo->itemText(0) + QStringLiteral(" - ") + m_monthCombo->itemText(11));
    m_leftLabel->setVisible(!shortYear);
    m_rightLabel->setVisible(!(year && m_viewType == vtNormal));
    if (month)
        m_leftLabel->setText(m_capMonth);
    else if (quarter)
        m_leftLabel->setText(m_capQuarter);
    else if (year)
        m_leftLabel->setText(m_capYear);
    else
        m_leftLabel->setText(m_capFrom);
    m_rightLabel->setText(custom ? m_capTo : m_capYear);
    m_leftLabel->adjustSize();
    m_rightLabel->adjustSize();
    AlignEditors();
    updateGeometry();
}

int TdnPeriod::rowHeight() const
{
    return m_yearSpin->sizeHint().height();
}

void TdnPeriod::placeLabel(QLabel *label, int x, int rowTop) const
{
    label->move(x, rowTop + (rowHeight() - label->height()) / 2);
}

void TdnPeriod::AlignEditors()
{
    const int row = rowHeight();
    const bool normal = m_viewType == vtNormal;
    m_kindCombo->resize(normal ? width() - m_editorsOffset : width() - m_editorsOffset - DropDownWidth - 2, row);
    m_kindCombo->move(m_editorsOffset, normal ? 0 : OffSight);
    placeLabel(m_kindLabel, 0, normal ? 0 : OffSight);
    const int rowTop = normal ? row + m_editorsInterval : 0;
    m_dropDown->setVisible(!normal);
    m_dropDown->setGeometry(width() - DropDownWidth, 1, DropDownWidth, row - 2);
    placeLabel(m_leftLabel, 0, rowTop);
    m_captionBevel->setGeometry(m_leftLabel->x(), 1, 0, row - 2);

    const int x = editorsLeft();
    const int rightEdge = m_kindCombo->x() + m_kindCombo->width();
    m_monthCombo->setGeometry(x, rowTop, qMax(MonthComboWidth, m_monthCombo->sizeHint().width()), row);
    m_quarterCombo->setGeometry(x, rowTop, qMax(MonthComboWidth, m_quarterCombo->sizeHint().width()), row);
    const int dateWidth = dateEditWidth();
    m_fromEdit->setGeometry(x, rowTop, dateWidth, row);
    m_toEdit->setGeometry(rightEdge - dateWidth, rowTop, dateWidth, row);
    const bool yearInNormalView = m_periodType == ptYear && normal;
    const int yearWidth = qMax(YearSpinWidth, m_yearSpin->sizeHint().width());
    m_yearSpin->setGeometry(yearInNormalView ? x : rightEdge - yearWidth, rowTop, yearWidth, row);
    const QWidget *rightEditor = m_periodType == ptCustom ? static_cast<QWidget *>(m_toEdit) : m_yearSpin;
    placeLabel(m_rightLabel, rightEditor->x() - m_rightLabel->width() - 4, rowTop);
    m_captionBevel->resize(qMax(0, m_rightLabel->x() - m_captionBevel->x() - 6), row - 2);
}

int TdnPeriod::editorsLeft() const
{
    return m_autoAlign ? m_leftLabel->x() + m_leftLabel->width() + 4 : m_editorsOffset;
}

int TdnPeriod::dateEditWidth() const
{
    const QString widestDate = QLocale().toString(QDate(2000, 12, 28), OptionalDateEdit::displayFormat());
    return qMax(DateEditWidth, fontMetrics().horizontalAdvance(widestDate) + 44);
}

QSize TdnPeriod::minimumSizeHint() const
{
    const int row = rowHeight();
    const int dates = editorsLeft() + 2 * dateEditWidth() + EditorsGap
                      + m_rightLabel->fontMetrics().horizontalAdvance(m_capTo) + 4
                      + (m_viewType == vtShort ? DropDownWidth + 2 : 0);
    return {qMax(InitialWidth, dates), m_viewType == vtNormal ? 2 * row + m_editorsInterval : row};
}

QSize TdnPeriod::sizeHint() const
{
    return minimumSizeHint();
}

void TdnPeriod::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AlignEditors();
}

bool TdnPeriod::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnter(event))
        return QWidget::eventFilter(watched, event);
    if (m_goNextOnEnter) {
        focusNextControl(this);
        return true;
    }
    if (auto *edit = qobject_cast<OptionalDateEdit *>(watched)) {
        enterInDateEdit(edit);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TdnPeriod::enterInDateEdit(OptionalDateEdit *edit)
{
    edit->commitText();
    if (edit == m_fromEdit)
        FromDate = edit->date().isValid() ? atMidnight(edit->date()) : smallestDate();
    else
        ToDate = edit->date().isValid() ? atMidnight(edit->date()) : largestDate();
    DoChange();
}

void TdnPeriod::LoadFromRegistry()
{
    if (m_registryPath.isEmpty())
        return;
    int kind = 0;
    if (ReadFromRegInt(m_registryPath, objectName() + QStringLiteral("_PeriodType"), kind, RegRoot::HKCU)
        && kind >= ptMonth && kind <= ptCustom)
        setPeriodType(TdnPeriodType(kind));
    if (m_periodType != ptCustom)
        return;
    QDateTime from;
    if (!ReadFromRegDate(m_registryPath, objectName() + QStringLiteral("_FromDate"), from, RegRoot::HKCU))
        return;
    if (from.isValid() && from > dayZero()) {
        SetFromDate(from);
        return;
    }
    m_fromEdit->setDate(QDate());
    FromDate = dayZero();
}

void TdnPeriod::SaveToRegistry() const
{
    if (m_registryPath.isEmpty())
        return;
    WriteToRegInt(m_registryPath, objectName() + QStringLiteral("_PeriodType"), int(m_periodType), RegRoot::HKCU);
    WriteToRegDate(m_registryPath, objectName() + QStringLiteral("_FromDate"), FromDate, RegRoot::HKCU);
}
