// The delayed change: a text edit that tells once typing has stopped, with
// its keyboard layout code, and a list whose detail follows the current row
// once scrolling has stopped.

#include "kit/gallery/GalleryPage.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/model/DataSetTableModel.h"
#include "kit/search/dnDataSource.h"
#include "kit/search/vtTextEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QFormLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QWidget *delayedChangePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgDelayedChange"));
    auto *column = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    column->addLayout(form);
    column->addStretch(1);

    auto *edit = new TvtTextEdit(page);
    edit->setObjectName(QStringLiteral("edName"));
    edit->setShowLang(true);
    // Keeps the text clear of the layout code at the left edge by the indicator's width plus 4
    // pixels. The width is read once, here.
    edit->setTextMargins(edit->langIndicator()->width() + 4, 0, 0, 0);
    auto *told = new QLabel(QStringLiteral("Type: told 500 ms after the last key."), page);
    int count = 0;
    // The lambda holds its own copy of count, and mutable lets it raise that copy from one signal
    // to the next; the local variable stays 0. Naming the label as context ends the connection
    // when the label goes.
    QObject::connect(edit, &TvtTextEdit::OnDelayedChange, told, [=]() mutable {
        told->setText(QStringLiteral("Told %1 time(s): \"%2\"").arg(++count).arg(edit->text()));
    });
    form->addRow(QStringLiteral("Delayed edit:"), edit);
    form->addRow(QString(), told);

    auto *rows = new TMemoryDataSet(page);
    QList<DataRow> values;
    // Thirty rows do not fit into the fixed height of 220, so the list scrolls. The values stand
    // in the order of the fields below: id, then name.
    for (int id = 1; id <= 30; ++id)
        values.append({id, QStringLiteral("Row %1").arg(id)});
    rows->loadPacket(DataPacket{{FieldDef{QStringLiteral("id"), TFieldType::Integer},
                                 FieldDef{QStringLiteral("name"), TFieldType::String, 20}},
                                values});
    auto *grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("grdRows"));
    grid->setModel(new DataSetTableModel(rows, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The detail reads the data set's current record, not the grid's selection, so the two have to
    // be kept together by this link.
    new DataSetCursorLink(grid);
    grid->setFixedHeight(220);
    auto *source = new TdnDataSource(page);
    source->SetChangeDelay(250);
    source->setDataSet(rows);
    auto *detail = new QLabel(QStringLiteral("Move through the rows: the detail follows 250 ms after."), page);
    QObject::connect(source, &TdnDataSource::OnDelayedDataChange, detail, [=] {
        // The name is read when the signal comes, so the label shows the row where the movement
        // ended, not those passed on the way.
        detail->setText(QStringLiteral("Detail of %1").arg(rows->fieldByName(u"name")->asString()));
    });
    form->addRow(QStringLiteral("List:"), grid);
    form->addRow(QStringLiteral("Detail:"), detail);
    return page;
}

const bool delayedChangePageRegistered = registerGalleryPage(QStringLiteral("Delayed change"), delayedChangePage);

} // namespace
