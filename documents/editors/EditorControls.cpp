#include "documents/editors/EditorControls.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "documents/rules/PositionPrices.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/settings/SettingsStore.h"

#include <QToolButton>

#include <QColor>
#include <QComboBox>
#include <QSignalBlocker>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

QString text(const char *section, const char *key)
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

QString waybillText(const char *key)
{
    return text("fmWaybill", key);
}

QString labelText(const char *key)
{
    return waybillText(key) + u':';
}

void setColor(QWidget &widget, Qt::GlobalColor color)
{
    widget.setStyleSheet(QStringLiteral("color: %1;").arg(QColor(color).name()));
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

TdnClientDataSet *newList(QObject *parent, const char *name, const char *provider)
{
    auto *list = named(new TdnClientDataSet(parent), name);
    list->setProviderName(QString::fromLatin1(provider));
    return list;
}

TDataSource *sourceOf(TDataSet *list)
{
    auto *source = new TDataSource(list);
    source->setDataSet(list);
    return source;
}

TdnDBLookupCombo *newLookup(QWidget *parent, const char *name, const char *key, const char *shown, TDataSource *list)
{
    auto *lookup = named(new TdnDBLookupCombo(parent), name);
    lookup->setKeyField(QString::fromLatin1(key));
    lookup->setListField(QString::fromLatin1(shown));
    lookup->setEmptyValue(0);
    lookup->setListSource(list);
    return lookup;
}

QToolButton *newPosButton(QWidget *parent, const char *name, QAction *action)
{
    auto *button = named(new QToolButton(parent), name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

QToolButton *newReferenceButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString numberText(const ProfileDocSettings &settings, int number)
{
    return settings.Prefix + QString::number(number) + settings.Suffix;
}

QFrame *newPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setProperty("Tag", 0);
    return panel;
}

QGridLayout *gridOf(QFrame *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setVerticalSpacing(4);
    return grid;
}

TdnCalcEdit *newNumberEdit(QWidget *parent, const char *name, int decimals)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(decimals);
    return edit;
}

std::tuple<QFrame *, QLabel *, QLabel *, QLabel *, QLabel *, QLabel *, QLabel *, QLabel *, QLabel *>
newSummaryPanel(QWidget *parent)
{
    QFrame *panel = newPanel(parent, "panSummary");
    QLabel *lAmountEx = newLabel(panel, "lAmountEx");
    QLabel *stAmountEx = newLabel(panel, "stAmountEx");
    QLabel *lSummWONDS = newLabel(panel, "lSummWONDS");
    QLabel *stSumm = newLabel(panel, "stSumm");
    QLabel *lNDS = newLabel(panel, "lNDS");
    QLabel *stSummNDS = newLabel(panel, "stSummNDS");
    QLabel *lSummWithNDS = newLabel(panel, "lSummWithNDS");
    QLabel *stSummWithNDS = newLabel(panel, "stSummWithNDS");
    addSummaryRows(*gridOf(panel),
                   {{lAmountEx, stAmountEx}, {lSummWONDS, stSumm}, {lNDS, stSummNDS}, {lSummWithNDS, stSummWithNDS}});
    return {panel, lAmountEx, stAmountEx, lSummWONDS, stSumm, lNDS, stSummNDS, lSummWithNDS, stSummWithNDS};
}

std::tuple<QFrame *, QLabel *, QComboBox *, QLabel *, QLineEdit *, QLabel *, QLineEdit *, QLabel *, OptionalDateEdit *>
newAddPropsPanel(QWidget *parent, QComboBox *producer)
{
    constexpr int DocumentTextLimit = 64;
    constexpr int ProducerLimit = 255;
    QFrame *panel = newPanel(parent, "PanAddProps");
    auto *grid = gridOf(panel);
    QLabel *lProducer = newLabel(panel, "lProducer");
    named(producer, "cbProducer")->setParent(panel);
    producer->setEditable(true);
    producer->setInsertPolicy(QComboBox::NoInsert);
    producer->lineEdit()->setMaxLength(ProducerLimit);
    QLabel *lGTD = newLabel(panel, "lGTD");
    auto *edGTD = named(new QLineEdit(panel), "edGTD");
    edGTD->setMaxLength(DocumentTextLimit);
    QLabel *lCertNum = newLabel(panel, "lCertNum");
    auto *edCertNum = named(new QLineEdit(panel), "edCertNum");
    edCertNum->setMaxLength(DocumentTextLimit);
    QLabel *lCertDate = newLabel(panel, "lCertDate");
    auto *edCertDate = named(new OptionalDateEdit(panel), "edCertDate");
    grid->addWidget(lProducer, 0, 0);
    grid->addWidget(producer, 0, 1, 1, 3);
    grid->addWidget(lGTD, 1, 0);
    grid->addWidget(edGTD, 1, 1, 1, 3);
    grid->addWidget(lCertNum, 2, 0);
    grid->addWidget(edCertNum, 2, 1);
    grid->addWidget(lCertDate, 2, 2);
    grid->addWidget(edCertDate, 2, 3);
    grid->setColumnStretch(1, 1);
    lProducer->setBuddy(producer);
    lGTD->setBuddy(edGTD);
    lCertNum->setBuddy(edCertNum);
    lCertDate->setBuddy(edCertDate);
    return {panel, lProducer, producer, lGTD, edGTD, lCertNum, edCertNum, lCertDate, edCertDate};
}

void addSummaryRows(QGridLayout &grid, const QList<std::pair<QLabel *, QLabel *>> &rows)
{
    for (int row = 0; row < rows.size(); ++row) {
        grid.addWidget(rows.at(row).first, row, 0);
        grid.addWidget(rows.at(row).second, row, 1, Qt::AlignRight);
    }
    if (rows.isEmpty())
        return;
    QLabel *last = rows.last().second;
    QFont bold = last->font();
    bold.setBold(true);
    last->setFont(bold);
}

bool isPlainEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

std::optional<double> numberIn(const QLineEdit &edit)
{
    QString typed = edit.text().trimmed();
    typed.remove(QLocale().groupSeparator());
    bool isNumber = false;
    const double value = QLocale().toDouble(typed, &isNumber);
    if (isNumber)
        return value;
    const double plain = typed.toDouble(&isNumber);
    return isNumber ? std::optional<double>(plain) : std::nullopt;
}

QString priceText(double value)
{
    return QLocale().toString(value, 'f', Profile().PricePrecision);
}

QString amountText(double value, int amountDigits)
{
    return QLocale().toString(value, 'f', -amountDigits);
}

void fillWarehouses(QComboBox &combo, TdnSocketConnection &connection)
{
    const int kept = combo.currentData().toInt();
    const std::unique_ptr<TdnClientDataSet> warehouses = OpenProvider(connection, QStringLiteral("pWHouse_List"));
    const QSignalBlocker keep(combo);
    combo.clear();
    int byDefault = 0;
    for (warehouses->first(); !warehouses->eof(); warehouses->next()) {
        const int wid = warehouses->fieldByName(u"wid")->asInteger();
        combo.addItem(warehouses->fieldByName(u"name")->asString(), wid);
        if (warehouses->fieldByName(u"def")->asInteger() == 1)
            byDefault = wid;
    }
    selectByData(combo, kept > 0 ? kept : byDefault);
}

void selectByData(QComboBox &combo, int value)
{
    const QSignalBlocker keep(combo);
    const int index = combo.findData(value);
    combo.setCurrentIndex(index >= 0 ? index : 0);
}

QList<GoodsTax> goodsTaxesOf(TvtMatSearchEdit &goods)
{
    QList<GoodsTax> taxes;
    TdnClientDataSet &rows = goods.Taxes();
    if (goods.GetID() <= 0 || !rows.isActive())
        return taxes;
    for (rows.first(); !rows.eof(); rows.next())
        taxes.append({rows.fieldByName(u"taxid")->asInteger(), rows.fieldByName(u"taxtype")->asInteger(),
                      rows.fieldByName(u"onvalue")->asFloat()});
    return taxes;
}

void restorePanelVisibility(const QString &settingsKey, const QList<QFrame *> &panels)
{
    const SettingsStore store(SettingsScope::User);
    for (QFrame *panel : panels) {
        const QVariant stored = store.value(settingsKey, panel->objectName() + QStringLiteral(".Visible"));
        if (stored.isValid())
            panel->setVisible(stored.toBool());
    }
}

void savePanelVisibility(const QString &settingsKey, const QList<QFrame *> &panels)
{
    SettingsStore store(SettingsScope::User);
    for (QFrame *panel : panels) {
        if (panel->property("Tag").toInt() != -1)
            store.setValue(settingsKey, panel->objectName() + QStringLiteral(".Visible"), !panel->isHidden());
    }
    store.sync();
}
