/*
 * Supplies the pieces the history dialogs are assembled from: painted icons, the filter row with
 * its captions, the partner lookup and its picker, the goods caption, and the text form of dates
 * and amounts. The functions keep no state and work on the widgets, data sets and connection
 * passed in. Some depend on each other: SetFilterCaptions finds the labels by the object names
 * HistoryFilterRow gave them, NameKinds fills items that must already exist, and a choice made
 * through RunPartnerPicker is put into the lookup by SelectPartner.
 */
#include "catalog/history/HistoryView.h"

#include "catalog/history/HistoryRules.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/BaseDlg.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPeriod.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TDataSource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

// Later shapes cover earlier ones: the upper sheet, the printer body, then the lower sheet over
// the body's bottom edge, and last a green dot.
QIcon PrintGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QColor(80, 80, 80));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QColor(60, 160, 60));
        p.drawPoint(QPointF(12.5, 8.5));
    });
}

// The outline cuts the top right corner between (10.5, 1.5) and (13.5, 4.5) to suggest a folded
// sheet, and four evenly spaced strokes stand for text.
QIcon DocumentGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QColor(70, 90, 130));
        p.setBrush(QColor(252, 252, 245));
        QPainterPath sheet;
        sheet.moveTo(3.5, 1.5);
        sheet.lineTo(10.5, 1.5);
        sheet.lineTo(13.5, 4.5);
        sheet.lineTo(13.5, 14.5);
        sheet.lineTo(3.5, 14.5);
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.setPen(QColor(120, 130, 160));
        for (double y : {6.5, 8.5, 10.5, 12.5})
            p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
    });
}

// One shaft and two strokes that meet near its right end form the arrow.
QIcon JumpGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(40, 110, 190), 2));
        p.drawLine(QPointF(2, 8), QPointF(12, 8));
        p.drawLine(QPointF(8.5, 4), QPointF(12.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(12.5, 8));
    });
}

// The green and red are those docKindIcon uses for incoming and outgoing waybills, so change them
// together.
QIcon MovementGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(40, 140, 60), 2));
        p.drawLine(QPointF(2, 5), QPointF(12, 5));
        p.drawLine(QPointF(9, 2), QPointF(12, 5));
        p.setPen(QPen(QColor(190, 60, 50), 2));
        p.drawLine(QPointF(4, 11), QPointF(14, 11));
        p.drawLine(QPointF(4, 11), QPointF(7, 14));
    });
}

QIcon ReservationGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QColor(130, 90, 20));
        p.setBrush(QColor(240, 200, 90));
        // Five corners make a tag pointed to the left; the white circle is its hole and the line
        // below it the string.
        QPainterPath tag;
        tag.moveTo(1.5, 5.5);
        tag.lineTo(6.5, 1.5);
        tag.lineTo(14.5, 1.5);
        tag.lineTo(14.5, 9.5);
        tag.lineTo(6.5, 9.5);
        tag.closeSubpath();
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4, 4, 3, 3));
        p.setPen(QColor(80, 80, 80));
        p.drawLine(QPointF(5.5, 9.5), QPointF(5.5, 14.5));
    });
}

// The returned layout has no parent yet, so the caller must add it to another layout, which then
// owns it. The labels belong to the parent widget and stay blank until SetFilterCaptions.
QBoxLayout *HistoryFilterRow(TdnPeriod &period, TdnDBLookupCombo &partner, QToolButton &partnerButton,
                             QComboBox &kinds, QWidget &parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Only the width is imposed; the period keeps the height it has at this moment.
    period.setFixedSize(360, period.height());
    row->addWidget(&period, 0, Qt::AlignTop);
    auto *filters = new QGridLayout;
    filters->setHorizontalSpacing(6);
    filters->addWidget(named(new QLabel(&parent), "lKAgent"), 0, 0);
    partner.setMinimumWidth(200);
    filters->addWidget(&partner, 0, 1);
    partnerButton.setFixedSize(22, 22);
    filters->addWidget(&partnerButton, 0, 2);
    filters->addWidget(named(new QLabel(&parent), "lDocType"), 1, 0);
    filters->addWidget(&kinds, 1, 1);
    // The column with the two combo boxes takes the spare width, while the labels and the picker
    // button keep theirs.
    filters->setColumnStretch(1, 1);
    row->addLayout(filters, 1);
    return row;
}

void SetFilterCaptions(TvtPeriod &period, TdnDBLookupCombo &partner, QWidget &parent, const QString &partnerText,
                       const QString &kindText)
{
    partner.setDisplayEmpty(GetLangText(QStringLiteral("Common"), QStringLiteral("All")));
    period.ApplyLang();
    // Set after ApplyLang, so that this caption is the one that stays.
    period.setCapFrom(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("FromDate")) + u':');
    // findChild returns null if the filter row was not built under this parent; the caption is
    // then skipped.
    if (auto *label = parent.findChild<QLabel *>(QStringLiteral("lKAgent")))
        label->setText(partnerText);
    if (auto *label = parent.findChild<QLabel *>(QStringLiteral("lDocType")))
        label->setText(kindText);
}

// Items are changed in place, so naming them again for another language keeps the user's choice.
// QComboBox ignores an index it does not have, so names beyond the existing items are lost. An
// invalid variant as data marks the item for all kinds.
void NameKinds(QComboBox &kinds, const QList<std::pair<QString, QVariant>> &names)
{
    for (int i = 0; i < names.size(); ++i) {
        kinds.setItemText(i, names[i].first);
        kinds.setItemData(i, names[i].second);
    }
}

void SetUpPartnerLookup(TdnDBLookupCombo &partner, TDataSource &list, const QString &allText)
{
    // The empty item comes first, so that choosing it does not read the list.
    partner.setDisplayEmpty(allText);
    partner.setKeyField(QStringLiteral("kaid"));
    partner.setListField(QStringLiteral("name"));
    // 0 stands for no partner, which setViewParams passes on as kaid when all partners are wanted.
    partner.setEmptyValue(0);
    partner.setListSource(&list);
}

// The choice is not returned here; it reaches the dialog through its WMRefresh. Exceptions are
// caught because Qt does not support them leaving a slot, and after the message the filter is
// unchanged.
void RunPartnerPicker(TBaseDlg &dialog, int frameKind, int viewType, int currentId)
{
    try {
        ShowModalRef(&dialog, frameKind, viewType, QStringLiteral("TfmKAgent"), dialog.OnDate, currentId, 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void SelectPartner(TdnDBLookupCombo &partner, TdnClientDataSet &list, TdnSocketConnection &connection, int id)
{
    // The list is read on first need only, and before the key is set, so that the lookup has rows
    // in which to find the partner's name.
    if (!list.isActive()) {
        list.setConnection(&connection);
        list.open();
    }
    partner.SetKeyValue(id);
}

void TakeWorkingDate(TdnPeriod &period, const QDateTime &date)
{
    period.OnDate = date;
    period.LoadFromRegistry();
    // The stored period type is known only after the registry is read. For a custom period the
    // working date replaces the stored end; a date at or past MaxDate() means no real working
    // date, and today is used.
    if (period.PeriodType() == ptCustom)
        period.SetToDate(date >= MaxDate() ? QDateTime(QDate::currentDate(), QTime()) : date);
}

std::optional<GoodsTitle> ReadGoodsTitle(TdnSocketConnection &connection, int matId)
{
    const std::unique_ptr<TdnClientDataSet> goods =
        OpenProvider(connection, QStringLiteral("pMat_GetEx"), {{QStringLiteral("matid"), matId}});
    // An unknown id yields nullopt, which setid takes as the sign to stop before loading the list.
    if (goods->isEmpty())
        return std::nullopt;
    return GoodsTitle{goods->fieldByName(u"name")->asString(), goods->fieldByName(u"shortname")->asString()};
}

// With title "Movement", goods "Nails" in "kg" and warehouse "Main" labelled "Title", the caption
// is "Movement:  Nails (kg)   Title:  Main". Without goods it stays empty, though the warehouse
// name is still filled in.
HistorySubject ReadHistorySubject(TdnSocketConnection &connection, int matId, int filterWid, const QString &title,
                                  const QString &warehouseLabel)
{
    HistorySubject subject;
    QString warehouseText;
    if (filterWid > 0) {
        subject.warehouseName = WHName(connection, filterWid);
        warehouseText = warehouseLabel + QStringLiteral(":  ") + subject.warehouseName;
    }
    subject.goods = ReadGoodsTitle(connection, matId);
    if (subject.goods)
        subject.caption = title + QStringLiteral(":  ") + subject.goods->name + QStringLiteral(" (")
                          + subject.goods->measure + QStringLiteral(")   ") + warehouseText;
    return subject;
}

// Shows the day in the default locale's short form and drops the time; null becomes an empty text.
QString ShownDate(const QVariant &value)
{
    return value.isNull() ? QString() : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
}

// Null stays blank, so a missing amount can be told from a real 0. The value is rounded to the
// profile's precision before the display format is applied.
QString ShownAmount(const QVariant &value)
{
    if (value.isNull())
        return QString();
    return formatNumber(RoundToDigits(Profile().MatPrecision, value.toDouble()), CurrentDisplayFormats().AmountFormat);
}
