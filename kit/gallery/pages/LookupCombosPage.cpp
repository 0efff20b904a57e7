// The lookup combos and the popup tree edit over sample lists.

#include "kit/gallery/GalleryPage.h"
#include "kit/search/dnDBComboBox.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Puts the rows into an in-memory data set and wraps that in a data source. Both belong to owner,
// so passing the page frees them together with the controls that use them. The values of each row
// must stand in the same order as fields, since nothing else ties a value to its column.
TDataSource *sampleSource(QObject *owner, const QList<DataRow> &rows, const FieldDefs &fields)
{
    auto *dataSet = new TMemoryDataSet(owner);
    dataSet->loadPacket(DataPacket{fields, rows});
    auto *source = new TDataSource(owner);
    source->setDataSet(dataSet);
    return source;
}

QWidget *lookupCombosPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgLookupCombos"));
    auto *form = new QFormLayout(page);

    // Shared by the warehouse and bank lists, so every row in both needs three values. Only the
    // bank combo is told about the "def" column.
    const FieldDefs listFields{FieldDef{QStringLiteral("id"), TFieldType::Integer},
                               FieldDef{QStringLiteral("name"), TFieldType::String, 40},
                               FieldDef{QStringLiteral("def"), TFieldType::Integer}};
    // The fourth name consists of two spaces, which gives the list an entry with a key but no
    // visible text.
    TDataSource *warehouses = sampleSource(page,
                                           {{1, "Main store", 0}, {2, "Cold store", 0}, {3, "Shop", 0}, {4, "  ", 0}},
                                           listFields);
    auto *lcbWHouse = new TdnDBLookupCombo(page);
    lcbWHouse->setObjectName(QStringLiteral("lcbWHouse"));
    lcbWHouse->setDisplayEmpty(QStringLiteral("All"));
    lcbWHouse->setKeyField(QStringLiteral("id"));
    lcbWHouse->setListField(QStringLiteral("name"));
    lcbWHouse->setListSource(warehouses);
    auto *keyOfWHouse = new QLabel(page);
    // Connected before SetKeyValue below, so that a change reported by that call already finds the
    // label listening. The lambda copies both pointers, and the label as context ends the
    // connection when it goes.
    QObject::connect(lcbWHouse, &TdnDBLookupCombo::OnChange, keyOfWHouse,
                     [=] { keyOfWHouse->setText(QStringLiteral("KeyValue = %1").arg(lcbWHouse->KeyValue())); });
    lcbWHouse->SetKeyValue(2);
    form->addRow(QStringLiteral("Warehouse (with \"All\"):"), lcbWHouse);
    form->addRow(QString(), keyOfWHouse);

    TDataSource *banks =
        sampleSource(page, {{1, "First Bank", 0}, {2, "Second Bank", 1}, {3, "Third Bank", 0}}, listFields);
    auto *cbBank = new TdnDBComboBox(page);
    cbBank->setObjectName(QStringLiteral("cbBank"));
    cbBank->setKeyField(QStringLiteral("id"));
    cbBank->setListField(QStringLiteral("name"));
    // Names the column that tells the default row from the others; in the sample only Second Bank
    // carries a 1 there.
    cbBank->setDefFieldName(QStringLiteral("def"));
    cbBank->setListSource(banks);
    form->addRow(QStringLiteral("Bank (default row marked):"), cbBank);

    const FieldDefs treeFields{FieldDef{QStringLiteral("grpid"), TFieldType::Integer},
                               FieldDef{QStringLiteral("pid"), TFieldType::Integer},
                               FieldDef{QStringLiteral("name"), TFieldType::String, 40}};
    // Each pid repeats the grpid of the parent row, and 0, which no row has as its grpid, stands
    // for the top level. Boots (4) thus hangs under Shoes (3), which hangs under Clothing (1).
    TDataSource *groups = sampleSource(page,
                                       {{1, 0, "Clothing"}, {2, 1, "Shirts"}, {3, 1, "Shoes"}, {4, 3, "Boots"},
                                        {5, 0, "Tools"}, {6, 5, "Hammers"}, {7, 5, "Saws"}},
                                       treeFields);
    auto *edGroup = new TdnPopupTreeEdit(page);
    edGroup->setObjectName(QStringLiteral("edGroup"));
    edGroup->setKeyField(QStringLiteral("grpid"));
    edGroup->setParentField(QStringLiteral("pid"));
    edGroup->setDisplayField(QStringLiteral("name"));
    edGroup->setListSource(groups);
    // The key is set last, when the field names and the rows needed to look it up are in place.
    // Key 4 is Boots, on the third level, so the page starts with a nested group selected.
    edGroup->SetKeyValue(4);
    form->addRow(QStringLiteral("Goods group (type to find):"), edGroup);
    return page;
}

// The page is registered as a side effect of this initialiser. C++ does not fix the order of such
// initialisers across source files, so nothing here may rely on another page being registered
// first.
const bool lookupCombosPageRegistered = registerGalleryPage(QStringLiteral("Lookup combos"), lookupCombosPage);

} // namespace
