#pragma once

#include "kit/widgets/FormTools.h"

#include <QList>
#include <array>
#include <Qt>
#include <QString>
#include <optional>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QAction;
class QToolButton;
struct ProfileDocSettings;
class QObject;
class QWidget;
class TDataSet;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnCalcEdit;
class TdnSocketConnection;
class TdnSpeedButton;
class TvtMatSearchEdit;
struct GoodsTax;
struct MatPrices;

// The pieces the position editors and the document dialogs build their
// panels from, and the number rules they share.

// The language text `key` of `section`; of section fmWaybill; that with ":".
QString text(const char *section, const char *key);
QString waybillText(const char *key);
QString labelText(const char *key);
// Colours the text of `widget`.
void setColor(QWidget &widget, Qt::GlobalColor color);

QLabel *newLabel(QWidget *parent, const char *name);
// A client dataset named `name` that opens `provider`.
TdnClientDataSet *newList(QObject *parent, const char *name, const char *provider);
// A data source of `list`, owned by it.
TDataSource *sourceOf(TDataSet *list);
// A lookup combo keyed on `key` showing `shown` of `list`; 0 stands for none.
TdnDBLookupCombo *newLookup(QWidget *parent, const char *name, const char *key, const char *shown,
                            TDataSource *list = nullptr);
// A flat icon button of a document dialog's positions bar or tool bar running `action`.
QToolButton *newPosButton(QWidget *parent, const char *name, QAction *action);
// A picture-only speed button of a document dialog's header or tool bar running `action`.
TdnSpeedButton *newGlyphButton(QWidget *parent, const char *name, QAction *action);
// The "..." button beside an input that opens its reference list; it takes no focus.
QToolButton *newReferenceButton(QWidget *parent, const char *name);
// A document number as the profile's numbering shows it: prefix, number, suffix.
QString numberText(const ProfileDocSettings &settings, int number);
// A panel without a frame whose "Tag" is 0 (the user may hide it).
QFrame *newPanel(QWidget *parent, const char *name);
QGridLayout *gridOf(QFrame *panel);
TdnCalcEdit *newNumberEdit(QWidget *parent, const char *name, int decimals);

// The number typed into `edit`, in the user's locale or plain; nothing when it is not one.
std::optional<double> numberIn(const QLineEdit &edit);

// A price or sum in the price display format; an amount with -amountDigits decimals.
QString priceText(double value);
QString amountText(double value, int amountDigits);

// The purchase prices of `stats` (minimum, maximum, average into `labels`),
// each divided by `rate`; "not available" for a user who may not see them.
void showPurchasePrices(const MatPrices &stats, double rate, const std::array<QLabel *, 3> &labels);

// Fills `combo` with the warehouses the session user may work with (their
// ids as item data), the one shown before kept, else the default one.
void fillWarehouses(QComboBox &combo, TdnSocketConnection &connection);
// Shows the item whose data is `value`; the first one when none has it.
void selectByData(QComboBox &combo, int value);

// The extra taxes of the goods loaded in `goods`; none without goods.
QList<GoodsTax> goodsTaxesOf(TvtMatSearchEdit &goods);
