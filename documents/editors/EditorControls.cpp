/*
 * Builds the named widgets, datasets and layouts that position editors and document dialogs are
 * assembled from, and turns numbers into display text and back. The caller places and connects
 * what it gets, while Qt parentage decides how long it lives. Display text follows the user's
 * locale, and numberIn reads such text back. The warehouse helpers change a combo with its signals
 * blocked, so a caller that must react to the new choice does so itself.
 */
#include "documents/editors/EditorControls.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/ProfileValues.h"
#include "documents/rules/PositionPrices.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QToolButton>

#include <QColor>
#include <QComboBox>
#include <QSignalBlocker>
#include <QFrame>
#include <QGridLayout>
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
    // The style sheet replaces one the widget already has and, having no selector, reaches its
    // children too.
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

TdnSpeedButton *newGlyphButton(QWidget *parent, const char *name, QAction *action)
{
    auto *button = named(new TdnSpeedButton(parent), name);
    button->setImages(ProgramImages());
    button->setViewStyle(dnvsGlyphOnly);
    button->setMinimumSize(24, 24);
    button->setAction(action);
    return button;
}

QToolButton *newReferenceButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("..."));
    // A click leaves the focus in the input beside the button.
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

std::optional<double> numberIn(const QLineEdit &edit)
{
    QString typed = edit.text().trimmed();
    // Group separators go first because priceText and amountText may put them in: where the point
    // groups and the comma is the decimal sign, "1.234,5" becomes "1234,5" and reads as 1234.5.
    typed.remove(QLocale().groupSeparator());
    bool isNumber = false;
    const double value = QLocale().toDouble(typed, &isNumber);
    if (isNumber)
        return value;
    // The plain reading accepts a decimal point where the locale expects a comma and does not
    // group with points, so "12.5" still gives 12.5. Empty text fails both readings and gives
    // nothing.
    const double plain = typed.toDouble(&isNumber);
    return isNumber ? std::optional<double>(plain) : std::nullopt;
}

QString priceText(double value)
{
    return QLocale().toString(value, 'f', Profile().PricePrecision);
}

QString amountText(double value, int amountDigits)
{
    // amountDigits is the negated number of decimals: -3 shows 1.5 with three of them, as 1.500
    // where the point is the decimal sign.
    return QLocale().toString(value, 'f', -amountDigits);
}

void showPurchasePrices(const MatPrices &stats, double rate, const std::array<QLabel *, 3> &labels)
{
    const auto &[minimum, maximum, average] = labels;
    if (!Profile().ShowPrices) {
        for (QLabel *price : labels)
            price->setText(text("Common", "NA"));
        return;
    }
    // The rate is a divisor and must not be zero. With a rate of 2, a purchase price of 10 shows
    // as 5.
    minimum->setText(priceText(stats.MinPrice / rate));
    maximum->setText(priceText(stats.MaxPrice / rate));
    average->setText(priceText(stats.AvgPrice / rate));
}

void fillWarehouses(QComboBox &combo, TdnSocketConnection &connection)
{
    // Read before clear() empties the combo. A combo without items gives 0, which counts as
    // nothing kept.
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
    // A kept 7 wins over a default 3. With nothing kept and no row whose def is 1, selectByData
    // gets 0.
    selectByData(combo, kept > 0 ? kept : byDefault);
}

void selectByData(QComboBox &combo, int value)
{
    const QSignalBlocker keep(combo);
    const int index = combo.findData(value);
    // In a combo without items there is no index 0, and Qt leaves the current index at -1.
    combo.setCurrentIndex(index >= 0 ? index : 0);
}

QList<GoodsTax> goodsTaxesOf(TvtMatSearchEdit &goods)
{
    QList<GoodsTax> taxes;
    TdnClientDataSet &rows = goods.Taxes();
    if (goods.GetID() <= 0 || !rows.isActive())
        return taxes;
    // The loop moves the goods edit's own tax cursor and leaves it behind the last row, so a
    // caller that needs a current row must position it again.
    for (rows.first(); !rows.eof(); rows.next())
        taxes.append({rows.fieldByName(u"taxid")->asInteger(), rows.fieldByName(u"taxtype")->asInteger(),
                      rows.fieldByName(u"onvalue")->asFloat()});
    return taxes;
}
