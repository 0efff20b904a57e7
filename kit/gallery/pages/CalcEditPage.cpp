// The calculator edit with the decimals the forms use.

#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// The number of decimals is set before the value, so the value arrives when the edit already has
// its final precision. The edit has no parent until the form takes it.
TdnCalcEdit *calcEdit(const char *name, int decimals, double value)
{
    auto *edit = new TdnCalcEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDecimalPlaces(decimals);
    edit->setValue(value);
    edit->setMaximumWidth(160);
    return edit;
}

QWidget *calcEditPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgCalcEdit"));
    auto *form = new QFormLayout(page);
    // A row given a single widget spans both columns of the form.
    form->addRow(
        new QLabel(QStringLiteral("Space or + - * / opens the calculator; Escape there puts the value back.")));
    form->addRow(QStringLiteral("Amount (2 decimals)"), calcEdit("edAmount", 2, 1234.5));
    form->addRow(QStringLiteral("Quantity (3 decimals)"), calcEdit("edAmountQty", 3, 2.345));
    form->addRow(QStringLiteral("Rate (6 decimals)"), calcEdit("edRate", 6, 41.123456));
    form->addRow(QStringLiteral("Pieces (no decimals)"), calcEdit("edPieces", 0, 12));
    // 2.345 has one digit more than this edit's two decimals, while edAmountQty shows the same
    // number with all three.
    TdnCalcEdit *coloured = calcEdit("edPrice", 2, 2.345);
    coloured->setCalcColor(TColors::clWindow);
    form->addRow(QStringLiteral("Price 2.345 set in code"), coloured);
    return page;
}

// Registers the page as a side effect of initialisation.
const bool calcEditPageRegistered = registerGalleryPage(QStringLiteral("Calculator edit"), calcEditPage);

} // namespace
