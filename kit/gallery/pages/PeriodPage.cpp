// The period picker in its normal and short layouts, one of each kind.

#include "kit/gallery/GalleryPage.h"
#include "kit/search/vtPeriod.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Makes one picker as a child of page, which periodPage relies on to find it by name. The fixed
// date, 17 May 2024, keeps the sample independent of the day it is run, and it is assigned first
// so that the two setters below already work with it.
TvtPeriod *picker(QWidget *page, const QString &name, TdnPeriodType kind, TdnPeriodViewType view)
{
    auto *period = new TvtPeriod(page);
    period->setObjectName(name);
    period->OnDate = QDateTime(QDate(2024, 5, 17), QTime(0, 0));
    period->setViewType(view);
    period->setPeriodType(kind);
    // The height is read after the view type and kind are set, so a height chosen by those setters
    // is the one that gets fixed.
    period->setFixedSize(400, period->height());
    return period;
}

QWidget *periodPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgPeriod"));
    auto *grid = new QGridLayout(page);
    const std::pair<const char *, TdnPeriodType> kinds[] = {
        {"Month", ptMonth}, {"Quarter", ptQuarter}, {"Year", ptYear}, {"Custom", ptCustom}};
    grid->addWidget(new QLabel(QStringLiteral("Normal layout")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Short layout")), 0, 2);
    int row = 1;
    // Row 0 holds the headings, so counting starts at 1 and the pickers are named Normal1 to
    // Normal4 and Short1 to Short4.
    for (const auto &[title, kind] : kinds) {
        grid->addWidget(new QLabel(QString::fromLatin1(title)), row, 0);
        grid->addWidget(picker(page, QStringLiteral("Normal%1").arg(row), kind, vtNormal), row, 1);
        grid->addWidget(picker(page, QStringLiteral("Short%1").arg(row), kind, vtShort), row, 2, Qt::AlignTop);
        ++row;
    }
    auto *shown = new QLabel(page);
    shown->setObjectName(QStringLiteral("lShown"));
    // The name comes from the row counter, so this is the month picker only as long as Month stays
    // first in kinds.
    auto *first = page->findChild<TvtPeriod *>(QStringLiteral("Normal1"));
    const auto showDates = [=] {
        shown->setText(QStringLiteral("Normal1: %1 ... %2").arg(first->FromDate.toString(Qt::ISODate),
                                                                first->ToDate.toString(Qt::ISODate)));
    };
    QObject::connect(first, &TdnPeriod::OnChange, shown, showDates);
    // Fills the label once by hand, so it has text before the first change is signalled.
    showDates();
    // After four kinds row is 5: the label spans the three used columns there, while the empty row
    // 6 and column 3 take the spare space.
    grid->addWidget(shown, row, 0, 1, 3);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

const bool periodPageRegistered = registerGalleryPage(QStringLiteral("Period picker"), periodPage);

} // namespace
