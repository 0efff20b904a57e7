/*
 * Edits a price type defined by a percentage: a mark-up on the base, a mark-up over another type,
 * or a discount from another type. showMethod and chosenMethod translate between the inputs and a
 * PriceMethod, while methodOf and storedForm translate between that and the stored columns. Both
 * parent lists and the loop check in CheckInput read cdsPriceTypes, which setid reopens before the
 * base loads the record. SetCaptions has to fill cbExtra before a mark-up over another type is
 * shown, because an empty combo box cannot select entry 1.
 */
#include "refbooks/dialogs/EditPriceTypes.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString Materials = QStringLiteral("fmMaterials");

TdnCalcEdit *newPercentEdit(QWidget *parent, const char *name)
{
    auto *edit = new TdnCalcEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setDecimalPlaces(3);
    edit->setMaximumWidth(90);
    return edit;
}

TdnDBLookupCombo *newParentList(QWidget *parent, const char *name, TDataSource *priceTypes)
{
    auto *list = new TdnDBLookupCombo(parent);
    list->setObjectName(QLatin1StringView(name));
    list->setKeyField(QStringLiteral("ptypeid"));
    list->setListField(QStringLiteral("name"));
    // Key 0 stands for no parent chosen; showMethod sets it and CheckInput tests for it.
    list->setEmptyValue(0);
    list->setListSource(priceTypes);
    return list;
}

} // namespace

TfrmEditPriceTypes::TfrmEditPriceTypes(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("pricetypes"),
                     .keyColumn = QStringLiteral("ptypeid"),
                     .keyParam = QStringLiteral("PTypeID"),
                     .getProvider = QStringLiteral("pPriceTypes_Get"),
                     .insertProvider = QStringLiteral("pPriceTypes_Ins"),
                     .updateProvider = QStringLiteral("pPriceTypes_Upd"),
                     .setDefProvider = QStringLiteral("pPriceTypes_SetDef")},
                    true, parent),
      gbType(new QGroupBox(panMain)), rbtExtra(new QRadioButton(gbType)), edExtra(newPercentEdit(gbType, "edExtra")),
      cbExtra(new QComboBox(gbType)), rbtDisc(new QRadioButton(gbType)), edDisc(newPercentEdit(gbType, "edDisc")),
      lDiscText(new QLabel(gbType)), cdsPriceTypes(new TdnClientDataSet(this)), m_priceTypes(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditPriceTypes"));
    cdsPriceTypes->setObjectName(QStringLiteral("cdsPriceTypes"));
    cdsPriceTypes->setProviderName(QStringLiteral("pPriceTypes_List"));
    m_priceTypes->setDataSet(cdsPriceTypes);
    // Both lists are created here and not in the initializer list: members are initialized in
    // declaration order, and m_priceTypes, which they need, is declared last.
    lcbPTExtra = newParentList(gbType, "lcbPTExtra", m_priceTypes);
    lcbPriceTypes = newParentList(gbType, "lcbPriceTypes", m_priceTypes);
    gbType->setObjectName(QStringLiteral("gbType"));
    rbtExtra->setObjectName(QStringLiteral("rbtExtra"));
    rbtDisc->setObjectName(QStringLiteral("rbtDisc"));
    cbExtra->setObjectName(QStringLiteral("cbExtra"));
    lDiscText->setObjectName(QStringLiteral("lDiscText"));
    auto *grid = new QGridLayout(gbType);
    grid->addWidget(rbtExtra, 0, 0);
    grid->addWidget(edExtra, 0, 1);
    grid->addWidget(cbExtra, 0, 2);
    grid->addWidget(lcbPTExtra, 0, 3);
    grid->addWidget(rbtDisc, 1, 0);
    grid->addWidget(edDisc, 1, 1);
    grid->addWidget(lDiscText, 1, 2, Qt::AlignRight);
    grid->addWidget(lcbPriceTypes, 1, 3);
    grid->setColumnStretch(3, 1);
    addDefaultRow();
    form->addRow(gbType);
    rbtExtra->setChecked(true);
    // toggled also fires when showMethod switches the buttons, so the enabled inputs follow a
    // loaded record; clicked fires for the user alone, so loading does not count as an edit.
    for (QRadioButton *button : {rbtExtra, rbtDisc}) {
        connect(button, &QRadioButton::toggled, this, &TfrmEditPriceTypes::rbtExtraClick);
        connect(button, &QRadioButton::clicked, this, &RefBookDialog::DataModified);
    }
    connect(cbExtra, &QComboBox::currentIndexChanged, this, &TfrmEditPriceTypes::cbExtraPropertiesEditValueChanged);
    connect(cbExtra, &QComboBox::activated, this, &RefBookDialog::DataModified);
    for (TdnDBLookupCombo *list : {lcbPTExtra, lcbPriceTypes})
        connect(list, &QComboBox::activated, this, &RefBookDialog::DataModified);
    watch(edExtra);
    watch(edDisc);
    // rbtExtra was checked before the signals were connected, so the first enabling of inputs has
    // to be done by hand.
    rbtExtraClick();
    resize(560, 230);
}

TfrmEditPriceTypes::~TfrmEditPriceTypes() = default;

void TfrmEditPriceTypes::setid(int id)
{
    // The connection is set on the first load and kept; closing and opening then reads the list
    // again on each load, so types added meanwhile can be chosen.
    if (!cdsPriceTypes->connection())
        cdsPriceTypes->setConnection(&Connection());
    cdsPriceTypes->close();
    cdsPriceTypes->open();
    // For id 0 the base does not call loadFields, so this is what clears a previously shown
    // method. It also has to precede the base call, which would otherwise have its loaded method
    // overwritten.
    showMethod({});
    RefBookDialog::setid(id);
}

void TfrmEditPriceTypes::SetCaptions()
{
    RefBookDialog::SetCaptions();
    const QString section = captionSection();
    // Clearing and refilling would emit currentIndexChanged for passing states. The chosen entry
    // is put back before signals resume, and an index of -1, as in a still empty box, becomes 0.
    cbExtra->blockSignals(true);
    const int chosen = std::max(0, cbExtra->currentIndex());
    cbExtra->clear();
    cbExtra->addItems({GetLangText(Materials, QStringLiteral("ExtraIn")), GetLangText(Materials, QStringLiteral("ExtraPT"))});
    cbExtra->setCurrentIndex(chosen);
    cbExtra->blockSignals(false);
    lDiscText->setText(GetLangText(section, QStringLiteral("DiscText")));
    rbtDisc->setText(GetLangText(section, QStringLiteral("Disc")) + QStringLiteral(", %:"));
    rbtExtra->setText(GetLangText(section, QStringLiteral("Extra")) + QStringLiteral(", %:"));
    gbType->setTitle(u' ' + GetLangText(section, QStringLiteral("Type")) + u' ');
}

// Entry 1 of cbExtra means a mark-up over another type, and any other index means the base price.
// Only the inputs of the chosen method are read, so a parent left in a hidden or disabled list has
// no effect.
PriceMethod TfrmEditPriceTypes::chosenMethod() const
{
    if (rbtDisc->isChecked())
        return {PriceMethodKind::DiscountFromType, lcbPriceTypes->KeyValue(), edDisc->Value()};
    if (cbExtra->currentIndex() == 1)
        return {PriceMethodKind::MarkupOverType, lcbPTExtra->KeyValue(), edExtra->Value()};
    return {PriceMethodKind::MarkupOnBase, 0, edExtra->Value()};
}

// Inputs of the methods not in use are reset. A 10 percent discount from type 3 puts 10 in edDisc
// and 3 in lcbPriceTypes, while edExtra, cbExtra and lcbPTExtra go to 0.
void TfrmEditPriceTypes::showMethod(const PriceMethod &method)
{
    const bool discount = method.kind == PriceMethodKind::DiscountFromType;
    // Both calls are needed: Qt ignores unchecking the checked button of an exclusive pair, so
    // going from discount to mark-up takes effect only when rbtExtra is checked.
    rbtDisc->setChecked(discount);
    rbtExtra->setChecked(!discount);
    cbExtra->setCurrentIndex(method.kind == PriceMethodKind::MarkupOverType ? 1 : 0);
    edExtra->setValue(discount ? 0 : method.percent);
    edDisc->setValue(discount ? method.percent : 0);
    lcbPTExtra->SetKeyValue(method.kind == PriceMethodKind::MarkupOverType ? method.parent : 0);
    lcbPriceTypes->SetKeyValue(discount ? method.parent : 0);
    // Called directly because currentIndexChanged stays silent when the index was already the
    // right one.
    cbExtraPropertiesEditValueChanged();
}

void TfrmEditPriceTypes::loadFields(const TDataSet &record)
{
    // A null parent is handed on as nullopt, so methodOf can tell a missing parent from a number.
    const TField *parent = record.fieldByName(u"pptypeid");
    showMethod(methodOf({parent->isNull() ? std::nullopt : std::optional<int>(parent->asInteger()),
                         record.fieldByName(u"extratype")->asInteger(), record.fieldByName(u"onvalue")->asFloat()}));
}

// Overrides the whole parameter list instead of fieldParams because num needs the id, which
// fieldParams does not receive. A missing parent is sent as an invalid QVariant, not as 0.
ProviderParams TfrmEditPriceTypes::RecordParams(int id) const
{
    const StoredPriceMethod stored = storedForm(chosenMethod());
    ProviderParams params = RefBookDialog::RecordParams(id);
    params.append({{QStringLiteral("num"), id},
                   {QStringLiteral("extratype"), stored.extratype},
                   {QStringLiteral("onvalue"), stored.onvalue},
                   {QStringLiteral("pptypeid"), stored.pptypeid ? QVariant(*stored.pptypeid) : QVariant()}});
    return params;
}

void TfrmEditPriceTypes::clearFields()
{
    edExtra->setValue(0);
}

bool TfrmEditPriceTypes::CheckInput()
{
    const PriceMethod method = chosenMethod();
    if (method.kind == PriceMethodKind::MarkupOnBase)
        return true;
    if (method.parent == 0) {
        ShowMessageDlg(GetLangText(captionSection(), QStringLiteral("NoParentType")), mdkError, mdbOk);
        return false;
    }
    // ID is 0 for a new or copied type, which no stored type can have as its parent yet. For an
    // existing one, say type 5 being put under type 7 while 7 already derives from 5, the choice
    // is refused.
    if (ID != 0 && closesCycle(parentsOfAll(), ID, method.parent)) {
        ShowMessageDlg(GetLangText(Materials, QStringLiteral("WrongPType")).arg(edName->text()), mdkError, mdbOk);
        return false;
    }
    return true;
}

QHash<int, int> TfrmEditPriceTypes::parentsOfAll() const
{
    QHash<int, int> parents;
    for (int row = 0; row < cdsPriceTypes->recordCount(); ++row) {
        // The reader ties the field reads below to this row, so it has to live until both values
        // are taken.
        TDataSet::RowReader reader(*cdsPriceTypes, row);
        parents.insert(cdsPriceTypes->fieldByName(u"ptypeid")->asInteger(),
                       cdsPriceTypes->fieldByName(u"pptypeid")->asInteger());
    }
    return parents;
}

void TfrmEditPriceTypes::rbtExtraClick()
{
    // Reads the state of rbtExtra, not the sender, so the toggled signals of both buttons can
    // share this slot.
    const bool markup = rbtExtra->isChecked();
    for (QWidget *input : std::initializer_list<QWidget *>{edExtra, cbExtra, lcbPTExtra})
        input->setEnabled(markup);
    for (QWidget *input : std::initializer_list<QWidget *>{lcbPriceTypes, lDiscText, edDisc})
        input->setEnabled(!markup);
}

void TfrmEditPriceTypes::cbExtraPropertiesEditValueChanged()
{
    lcbPTExtra->setVisible(cbExtra->currentIndex() == 1);
}
