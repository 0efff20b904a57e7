// The search edits: each kind's look, the button layouts, the warehouse list
// and, working without a server, the search in a grid's rows.

#include "kit/gallery/GalleryPage.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds a caption and a search edit of the given type to the column, so the order of the calls is
// the order on the page. Edit needs a constructor that takes the parent widget. Returning the
// exact type lets the caller use setters that only that kind has. The width is fixed at 420, and
// the height stays the one the edit chose for itself.
template<typename Edit>
Edit *edit(QWidget *page, QVBoxLayout *column, const QString &name, const QString &title)
{
    column->addWidget(new QLabel(title, page));
    auto *searchEdit = new Edit(page);
    searchEdit->setObjectName(name);
    searchEdit->setFixedSize(420, searchEdit->height());
    column->addWidget(searchEdit);
    return searchEdit;
}

// Makes the grid that the last edit searches, with its rows in a data set owned by the page. The
// grid is returned without being laid out, so the caller decides where it goes.
TdnDBGrid *positionsGrid(QWidget *page)
{
    auto *positions = new TMemoryDataSet(page);
    // Three names begin with "Bo", in the first, second and last rows. Two other rows lie between
    // the last two matches, so a repeated search for "bo" has something to skip.
    positions->loadPacket(DataPacket{{FieldDef{QStringLiteral("matname"), TFieldType::String, 40},
                                      FieldDef{QStringLiteral("artikul"), TFieldType::String, 20},
                                      FieldDef{QStringLiteral("amount"), TFieldType::Integer}},
                                     {{"Bolt M6", "B-06", 100},
                                      {"Bolt M8", "B-08", 50},
                                      {"Nut M6", "N-06", 200},
                                      {"Washer 6", "W-06", 300},
                                      {"Bolt M10", "B-10", 20}}});
    auto *grid = new TdnDBGrid(page);
    grid->setObjectName(QStringLiteral("dbgWaybillDet"));
    grid->setDataSet(positions);
    grid->setFixedSize(420, 170);
    return grid;
}

QWidget *searchEditsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgSearchEdits"));
    auto *column = new QVBoxLayout(page);

    edit<TvtMatSearchEdit>(page, column, QStringLiteral("edMat"), QStringLiteral("Goods (all buttons):"));
    auto *byBarcode = edit<TvtMatSearchEdit>(page, column, QStringLiteral("edMatBC"), QStringLiteral("Goods by barcode:"));
    // The search field is chosen before the text is set, so the digits are entered with the
    // barcode field already in force.
    byBarcode->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    byBarcode->setText(QStringLiteral("4820000123457"));
    auto *partner = edit<TvtKASearchEdit>(page, column, QStringLiteral("edKAgent"),
                                          QStringLiteral("Partner (find buttons only):"));
    partner->setShowButtons(sbtNoRef);
    partner->setText(QStringLiteral("Supplier Ltd"));
    auto *plain = edit<TvtKASearchEdit>(page, column, QStringLiteral("edPlain"),
                                        QStringLiteral("Partner (no buttons, no layout code):"));
    plain->setShowButtons(sbtHide);
    plain->setShowLng(false);

    auto *warehouse = edit<TvtWHouseSearchEdit>(page, column, QStringLiteral("lcbWH"),
                                                QStringLiteral("Warehouse (list mode):"));
    // The rows go straight into the edit's own list data set, so the list has content without a
    // server. They have to be there before SetID below, which names one of them: 2 is Cold store.
    warehouse->listDataSet().loadPacket(DataPacket{{FieldDef{QStringLiteral("wid"), TFieldType::Integer},
                                                    FieldDef{QStringLiteral("name"), TFieldType::String, 40},
                                                    FieldDef{QStringLiteral("def"), TFieldType::Integer}},
                                                   {{1, "Main store", 0}, {2, "Cold store", 1}}});
    warehouse->SetID(2);

    // The grid has to exist before the edit can be given it, yet it is added to the column
    // afterwards and so stands below the edit.
    TdnDBGrid *grid = positionsGrid(page);
    auto *find = edit<TvtGridSearchEdit>(page, column, QStringLiteral("edFind"),
                                         QStringLiteral("Search in the grid's rows (type \"bo\", then Down):"));
    find->setGrid(grid);
    column->addWidget(grid);
    // Takes the spare height at the bottom, which keeps the fixed-size edits from being spread
    // over the page.
    column->addStretch(1);
    return page;
}

const bool searchEditsPageRegistered = registerGalleryPage(QStringLiteral("Search edits"), searchEditsPage);

} // namespace
