/*
 * Draws the card's barcode input as a picture and fills that input from the article on request.
 * The input's text is the one source: the generator writes there, and the text change redraws the
 * picture.
 */
#include "catalog/card/pages/CardBarCode.h"

#include "catalog/card/EditMaterials.h"
#include "core/rules/StockRests.h"
#include "common/LangText.h"
#include "kit/widgets/xBarCode.h"

#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

CardBarCode::CardBarCode(TfrmEditMaterials &card)
    : MatCardPage(card)
    , bcMain(new TxBarCode(card.panBarCode))
    , btnGenBarCode(new QToolButton(card.panBarCode))
{
    bcMain->setObjectName(QStringLiteral("bcMain"));
    btnGenBarCode->setObjectName(QStringLiteral("btnGenBarCode"));
    btnGenBarCode->setText(QStringLiteral("…"));
    bcMain->setFixedSize(120, 48);
    card.panBarCode->layout()->addWidget(btnGenBarCode);
    card.panBarCode->layout()->addWidget(bcMain);
    connect(card.edBarCode, &QLineEdit::textChanged, this, &CardBarCode::edBarCodePropertiesChange);
    connect(btnGenBarCode, &QToolButton::clicked, this, &CardBarCode::btnGenBarcodeClick);
    // textChanged reports later changes only, so the picture is set up once for the text already
    // there.
    edBarCodePropertiesChange();
}

void CardBarCode::SetCaptions()
{
    btnGenBarCode->setToolTip(GetLangText(card().Section(), QStringLiteral("btnGenBarCodeHint")));
    // The error text is translated when it is set, so it is set again with the new captions.
    edBarCodePropertiesChange();
}

void CardBarCode::SetCanModify(bool value)
{
    btnGenBarCode->setEnabled(value);
}

// An empty input or one of blanks alone hides the picture. Any other code, such as "123", shows
// it, with a red error text in place for a code that cannot be drawn.
void CardBarCode::edBarCodePropertiesChange()
{
    const QString code = card().edBarCode->text();
    const bool typed = !code.isEmpty();
    bcMain->setErrorText(GetLangText(QStringLiteral("fmMaterials"), typed ? QStringLiteral("BarCodeErr")
                                                                          : QStringLiteral("BarCodeNA")));
    bcMain->setErrorTextColor(typed ? TColors::clRed : TColors::clWindowText);
    bcMain->setBarCode(code);
    bcMain->setVisible(!code.trimmed().isEmpty());
}

void CardBarCode::btnGenBarcodeClick()
{
    card().edBarCode->setText(genBarCodeFromStr(card().edArtikul->text()));
}
