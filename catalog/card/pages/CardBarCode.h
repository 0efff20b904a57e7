#pragma once

#include "catalog/card/MatCardPage.h"

class QToolButton;
class TxBarCode;

// The barcode picture and its generator beside the goods card's barcode
// input: the picture shows while the input holds a code, and the generator
// makes a code from the article.
class CardBarCode : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardBarCode(TfrmEditMaterials &card);

    TxBarCode *bcMain;
    QToolButton *btnGenBarCode;

    void SetCaptions() override;
    void SetCanModify(bool value) override;

private:
    void edBarCodePropertiesChange();
    void btnGenBarcodeClick();
};
