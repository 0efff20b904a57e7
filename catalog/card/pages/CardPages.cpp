/*
 * Gives each goods card its page units by registering a name and a factory per unit class with
 * AddMatCardPage.
 */
#include "catalog/card/pages/CardPages.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/CardAnalogues.h"
#include "catalog/card/pages/CardBarCode.h"
#include "catalog/card/pages/CardBundle.h"
#include "catalog/card/pages/CardMultiEdit.h"
#include "catalog/card/pages/CardPictures.h"
#include "catalog/card/pages/CardTaxes.h"
#include "catalog/card/pages/CardWeb.h"

namespace {

template<typename Unit>
void add(const char *name)
{
    // The lambda makes a new unit bound to the card it is given, so cards do not share page state.
    AddMatCardPage(QString::fromLatin1(name), [](TfrmEditMaterials &card) { return std::make_unique<Unit>(card); });
}

} // namespace

void RegisterCardPages()
{
    add<CardBundle>("bundle");
    add<CardWeb>("web");
    add<CardPictures>("pictures");
    add<CardAnalogues>("analogues");
    add<CardTaxes>("taxes");
    add<CardBarCode>("barcode");
    add<CardMultiEdit>("several");
}
