#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class QBoxLayout;
class QComboBox;
class QDateTime;
class QToolButton;
class QWidget;
class TBaseDlg;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnPeriod;
class TdnSocketConnection;
class TvtPeriod;

// What the movement history and the reservations dialogs share: their filter
// row (period, partner with its picker, document kind), the goods they show,
// and the pictures of their tool buttons.

// The kinds' names are maroon, the stock after each movement on pale blue.
inline const QColor KindNameColor{0x80, 0x00, 0x00};
inline const QColor RemainColor{0xE2, 0xF9, 0xFC};

QIcon PrintGlyph();
QIcon DocumentGlyph();
QIcon JumpGlyph();
// The movements (arrows in and out) and the reservations (a tag) of goods.
QIcon MovementGlyph();
QIcon ReservationGlyph();

// The row of filters: the period, "Partner" with its box and picker button,
// "Document" with the kind box; the labels are lKAgent and lDocType.
QBoxLayout *HistoryFilterRow(TdnPeriod &period, TdnDBLookupCombo &partner, QToolButton &partnerButton,
                             QComboBox &kinds, QWidget &parent);
// The captions of that row in the current language: the period's, "All"
// for no partner, and the two labels.
void SetFilterCaptions(TvtPeriod &period, TdnDBLookupCombo &partner, QWidget &parent, const QString &partnerText,
                       const QString &kindText);
// Names the kind box's items, made empty beforehand, in turn: the text shown
// and the kind it stands for (nothing: every kind).
void NameKinds(QComboBox &kinds, const QList<std::pair<QString, QVariant>> &names);

// The partner box over p_KAgentList: key kaid, list name, 0 (`allText`) for
// all partners; the list is read when it first drops down.
void SetUpPartnerLookup(TdnDBLookupCombo &partner, TDataSource &list, const QString &allText);
// The partner picker, standing on `currentId`; its answer comes to the
// dialog's WMRefresh. Errors are told to the user.
void RunPartnerPicker(TBaseDlg &dialog, int frameKind, int viewType, int currentId);
// Selects partner `id`, reading the list first when it is not read yet.
void SelectPartner(TdnDBLookupCombo &partner, TdnClientDataSet &list, TdnSocketConnection &connection, int id);

// The picker takes the dialog's working date and its stored kind and
// from-date; a free period ends on the working date, or today when the
// working date is the largest date (no date).
void TakeWorkingDate(TdnPeriod &period, const QDateTime &date);


// An amount as the lists show it: rounded to the quantity precision, in the
// amount format; empty for no value.
QString ShownAmount(const QVariant &value);

// A document's date as the lists show it: the day, without the time.
QString ShownDate(const QVariant &value);

// The name of goods and the short name of their unit; nothing for unknown goods.
struct GoodsTitle
{
    QString name;
    QString measure;
};
std::optional<GoodsTitle> ReadGoodsTitle(TdnSocketConnection &connection, int matId);

// What a history dialog names: the warehouse shown (empty for every one), the
// goods, and its caption, `title` followed by both.
struct HistorySubject
{
    QString warehouseName;
    std::optional<GoodsTitle> goods;  // nothing: unknown goods, and no caption
    QString caption;
};
HistorySubject ReadHistorySubject(TdnSocketConnection &connection, int matId, int filterWid, const QString &title,
                                  const QString &warehouseLabel);
