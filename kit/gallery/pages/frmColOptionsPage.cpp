// The column options of a goods grid, shown in the page beside the grid.

#include "kit/gallery/GalleryPage.h"
#include "kit/gallery/pages/GridSamples.h"
#include "kit/forms/FormColors.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/grid/frmColOptions.h"

#include <QHBoxLayout>
#include <QStyle>

namespace {

QWidget *colOptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgColOptions"));
    auto *grid = new TdnDBGrid(page);
    grid->setObjectName(QStringLiteral("grdGoods"));
    grid->setColumns(sampleGoodsColumns());
    grid->setDataSet(sampleGoods(page));
    grid->setAllowGrouping(true);
    grid->OnGetOptionsTitle = [](GridView &sender, QString &title, QPixmap &picture) {
        title = QStringLiteral("Goods");
        picture = sender.style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32);
    };
    ApplyGridColors(*grid);
    // The dialog is shown inside the page instead of in a window of its own.
    auto *options = new TfrmColOptions(page);
    options->setWindowFlags(Qt::Widget);
    options->SetCaptions();
    options->SetGrid(grid);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addWidget(options);
    return page;
}

const bool colOptionsPageRegistered = registerGalleryPage(QStringLiteral("Column options"), colOptionsPage);

} // namespace
