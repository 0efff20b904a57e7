// The item label: clickable items flowing like words, each with its hint.

#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/dnPanel.h"
#include "kit/widgets/xLabelEx.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Makes a label whose hint and click text both come from the same item list, looked up by index.
// The label is created without a parent, so the caller has to add it to a layout, which then takes
// ownership.
TxLabelEx *itemLabel(const char *name, const QStringList &items, int width, QLabel *clicks)
{
    auto *label = new TxLabelEx;
    label->setObjectName(QString::fromLatin1(name));
    label->setCaptions(items);
    label->setFixedSize(width, 60);
    // The lambda holds its own copy of the items, because the parameter is gone when the label
    // asks for a hint later. The index goes into the list as it is, so it must lie between 0 and
    // the item count less one; index 1 of lEnterprise gives "Item 1: Acme Trading Ltd".
    label->OnGetHintText
        = [items](int index, QString &text) { text = QStringLiteral("Item %1: %2").arg(index).arg(items[index]); };
    // Passing clicks as the context object ends the connection when that QLabel is destroyed, so
    // the captured pointer is not used after that.
    QObject::connect(label, &TxLabelEx::itemClicked, clicks, [clicks, items](int index) {
        clicks->setText(QStringLiteral("Clicked item %1: \"%2\"").arg(index).arg(items[index]));
    });
    return label;
}

QWidget *itemLabelPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgItemLabel"));
    auto *layout = new QVBoxLayout(page);
    // Created ahead of the labels because each itemLabel call connects to it, although it is laid
    // out below them.
    auto *clicks = new QLabel(QStringLiteral("Click an item"));
    clicks->setObjectName(QStringLiteral("lClicks"));
    layout->addWidget(new QLabel(QStringLiteral("A title bar line: the enterprise is a link")));
    layout->addWidget(itemLabel("lEnterprise",
        {QStringLiteral("Outgoing waybill No 1042 of 12.03.2024, "), QStringLiteral("Acme Trading Ltd")}, 600, clicks));
    layout->addWidget(new QLabel(QStringLiteral("A long shipper block in a narrow label: items split at spaces")));
    TxLabelEx *shipper = itemLabel("lShipper",
        {QStringLiteral("Shipper: "), QStringLiteral("Northern Timber Company, "),
            QStringLiteral("14 Harbour Road, Riverside, "), QStringLiteral("tax number 7701234567")},
        260, clicks);
    shipper->setTransparent(false);
    shipper->setColor(TColors::clWindow);
    layout->addWidget(shipper);
    layout->addWidget(new QLabel(QStringLiteral("Auto-sized")));
    TxLabelEx *sized = itemLabel(
        "lAutoSize", {QStringLiteral("one, "), QStringLiteral("two, "), QStringLiteral("three")}, 100, clicks);
    sized->setAutoSize(true);
    layout->addWidget(sized);
    layout->addWidget(clicks);
    layout->addStretch();
    return page;
}

// Initialising this constant is what registers the page, during static initialisation. The
// function is only handed over here, not called, so no widget is created at that point.
const bool itemLabelPageRegistered = registerGalleryPage(QStringLiteral("Item label"), itemLabelPage);

} // namespace
