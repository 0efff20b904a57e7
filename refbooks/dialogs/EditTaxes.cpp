/*
 * Adds a rate and a three-way choice of whom the tax applies to. The choice is stored as a number,
 * the position of the checked button in typeButtons(), which loadFields and fieldParams use in
 * opposite directions.
 */
#include "refbooks/dialogs/EditTaxes.h"

#include "common/LangText.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>

namespace {

const QString TaxesSection = QStringLiteral("fmTaxes");

QRadioButton *newTypeButton(QGroupBox *group, const char *name)
{
    auto *button = new QRadioButton(group);
    button->setObjectName(QLatin1StringView(name));
    // The group must already have its layout, or this would go through a null pointer. Sharing the
    // group as parent also makes the buttons exclude one another.
    group->layout()->addWidget(button);
    return button;
}

} // namespace

TfrmEditTaxes::TfrmEditTaxes(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("taxes"),
                     .keyColumn = QStringLiteral("taxid"),
                     .keyParam = QStringLiteral("taxid"),
                     .getProvider = QStringLiteral("pTaxes_Get"),
                     .insertProvider = QStringLiteral("pTaxes_Ins"),
                     .updateProvider = QStringLiteral("pTaxes_Upd"),
                     .titleEditKey = QStringLiteral("TitleProps")},
                    false, parent),
      edOnValue(new TdnCalcEdit(panMain)), gbType(new QGroupBox(panMain))
{
    setObjectName(QStringLiteral("frmEditTaxes"));
    edOnValue->setObjectName(QStringLiteral("edOnValue"));
    edOnValue->setDecimalPlaces(3);
    edOnValue->setMaximumWidth(120);
    gbType->setObjectName(QStringLiteral("gbType"));
    // The layout installs itself on gbType, so no pointer is kept; it has to exist before
    // newTypeButton runs.
    new QHBoxLayout(gbType);
    rbtAll = newTypeButton(gbType, "rbtAll");
    rbtPersons = newTypeButton(gbType, "rbtPersons");
    rbtFirms = newTypeButton(gbType, "rbtFirms");
    // Gives a new record its choice, since loadFields is not called for one.
    rbtAll->setChecked(true);
    addRow(QStringLiteral("lOnValue"), QStringLiteral("Rate"), edOnValue);
    form->addRow(gbType);
    watch(edOnValue);
    // clicked is not emitted by setChecked, so selecting a button in loadFields does not mark the
    // record as changed.
    for (QRadioButton *button : typeButtons())
        connect(button, &QRadioButton::clicked, this, &RefBookDialog::DataModified);
    resize(420, 200);
}

void TfrmEditTaxes::SetCaptions()
{
    RefBookDialog::SetCaptions();
    gbType->setTitle(u' ' + GetLangText(TaxesSection, QStringLiteral("Type")) + u' ');
    rbtAll->setText(GetLangText(TaxesSection, QStringLiteral("AllKA")).toLower());
    rbtPersons->setText(GetLangText(TaxesSection, QStringLiteral("Persons")).toLower());
    rbtFirms->setText(GetLangText(TaxesSection, QStringLiteral("Firms")).toLower());
}

void TfrmEditTaxes::loadFields(const TDataSet &record)
{
    edOnValue->setValue(record.fieldByName(u"onvalue")->asFloat());
    const int type = record.fieldByName(u"taxtype")->asInteger();
    // A number outside 0 to 2 matches no button and leaves the present choice as it is.
    if (type >= 0 && type < typeButtons().size())
        typeButtons().at(type)->setChecked(true);
}

ProviderParams TfrmEditTaxes::fieldParams() const
{
    const QList<QRadioButton *> buttons = typeButtons();
    const auto chosen = std::find_if(buttons.begin(), buttons.end(), [](QRadioButton *b) { return b->isChecked(); });
    // The distance from the start of the list is the stored value: with rbtFirms checked it is 2.
    // If no button is checked, 0 is stored, the same as for rbtAll.
    const int taxType = chosen == buttons.end() ? 0 : int(chosen - buttons.begin());
    return {{QStringLiteral("taxtype"), taxType}, {QStringLiteral("onvalue"), edOnValue->Value()}};
}

void TfrmEditTaxes::clearFields()
{
    // Only the rate is reset; the chosen type stays.
    edOnValue->setValue(0);
}
