// The EAN-13 barcode view: as the goods card shows it while a code is typed.

#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/xBarCode.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Returns the view without a parent. The grid's addWidget later makes it a child of the page, so a
// caller that puts it in no layout has to delete it.
TxBarCode *barCode(const char *name, const QString &code)
{
    auto *view = new TxBarCode;
    view->setObjectName(QString::fromLatin1(name));
    view->setBarCode(code);
    view->setFixedSize(120, 60);
    return view;
}

QWidget *barcodePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgBarcode"));
    auto *grid = new QGridLayout(page);
    // The check digit weighs the first twelve digits 1 and 3 in turn: 400638133393 gives 20 + 3 *
    // 23 = 89, so 1 fills it up to 90. The third sample ends in 2 and fails by that sum alone.
    const std::pair<const char *, const char *> samples[] = {
        {"4006381333931", "valid"},
        {"0012345678905", "valid, first digit 0"},
        {"4006381333932", "wrong check digit: a warning"},
        {"400638133393", "twelve digits: the error text"},
        {"40063813339A1", "a letter: the error text"},
    };
    int row = 0;
    for (const auto &[code, what] : samples) {
        // All five samples get the same object name, so a lookup by name cannot tell them apart.
        grid->addWidget(barCode("xBarCode", QString::fromLatin1(code)), row, 0);
        grid->addWidget(
            new QLabel(QStringLiteral("%1 — %2").arg(QString::fromLatin1(code), QString::fromLatin1(what))), row, 1);
        ++row;
    }
    TxBarCode *margins = barCode("xBarCodeMargin", QStringLiteral("9780201379624"));
    margins->setMargin(4);
    margins->setShowFirstDigit(false);
    margins->setShowLastSymbol(false);
    margins->setFixedSize(110, 70);
    grid->addWidget(margins, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("margin 4, no first digit, no \">\"")), row++, 1);

    // Starts one digit short. The sum is 17 + 3 * 22 = 83, so typing 7 completes a valid code.
    auto *typed = new QLineEdit(QStringLiteral("590123412345"));
    typed->setObjectName(QStringLiteral("edBarCode"));
    // One more than the thirteen digits of a full code, so a code that is too long can be tried as
    // well.
    typed->setMaxLength(14);
    TxBarCode *live = barCode("xBarCodeLive", typed->text());
    // textChanged reports only later edits, which is why the view was given the starting text when
    // it was made.
    QObject::connect(typed, &QLineEdit::textChanged, live, &TxBarCode::setBarCode);
    grid->addWidget(live, row, 0);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type a code:"), typed);
    grid->addLayout(form, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The page function is passed, not called: this initialiser runs at static initialisation, when no
// QApplication need exist and widgets must not be made.
const bool barcodePageRegistered = registerGalleryPage(QStringLiteral("Barcode"), barcodePage);

} // namespace
