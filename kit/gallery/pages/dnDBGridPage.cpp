// The list grid over goods grouped by their group, as the list windows show it.

#include "kit/gallery/GalleryPage.h"
#include "kit/gallery/pages/GridSamples.h"
#include "kit/forms/FormColors.h"
#include "kit/grid/dnDBGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget *gridPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgDBGrid"));
    auto *grid = new TdnDBGrid(page);
    grid->setObjectName(QStringLiteral("grdMain"));
    grid->setColumns(sampleGoodsColumns());
    grid->setDataSet(sampleGoods(page));
    grid->setKeyFieldName(QStringLiteral("id"));
    grid->setAllowGrouping(true);
    // The count is the number of the group's child rows in the model: a group with three goods
    // gets "(3)".
    grid->OnGetGroupNodeAddText = [](TdnDBGrid &sender, const QModelIndex &group, QString &text) {
        text = QStringLiteral("(%1)").arg(sender.model()->rowCount(group));
    };
    grid->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) { title = QStringLiteral("Goods"); };
    ApplyGridColors(*grid);
    // Grouping comes before the expand below: until then the top-level rows are not groups.
    grid->groupByColumn(QStringLiteral("colGroup"));
    // Rows are counted from 0, so this opens the second group and leaves the others as grouping
    // made them.
    grid->expand(grid->model()->index(1, 0));

    auto *options = new QPushButton(QStringLiteral("Column options..."), page);
    // The dialog this opens can take its title from the handler set above, which names the list
    // "Goods".
    QObject::connect(options, &QPushButton::clicked, grid, &GridView::ShowColOptions);
    auto *fit = new QPushButton(QStringLiteral("Fit the name column"), page);
    QObject::connect(fit, &QPushButton::clicked, grid, [grid] { grid->FitColumn(QStringLiteral("colName")); });
    // The grid's own request for an adjustment runs the same fit as the button, so the name column
    // is refitted without a click too.
    QObject::connect(grid, &GridView::needAdjust, grid, [grid] { grid->FitColumn(QStringLiteral("colName")); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(options);
    buttons->addWidget(fit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return page;
}

const bool gridPageRegistered = registerGalleryPage(QStringLiteral("Grid"), gridPage);

} // namespace
