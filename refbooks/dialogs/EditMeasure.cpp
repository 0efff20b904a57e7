/*
 * Extends the shared dialog with a short name and a code for units of measure. The base fills and
 * reads them through loadFields and fieldParams, and asks isComplete on each edit whether the
 * record may be saved.
 */
#include "refbooks/dialogs/EditMeasure.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmEditMeasure::TfrmEditMeasure(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("measures"),
                     .keyColumn = QStringLiteral("mid"),
                     .keyParam = QStringLiteral("mid"),
                     .getProvider = QStringLiteral("pMeasures_Get"),
                     .insertProvider = QStringLiteral("pMeasures_Ins"),
                     .updateProvider = QStringLiteral("pMeasures_Upd"),
                     .captionSection = QStringLiteral("fmMeasures"),
                     .setDefProvider = QStringLiteral("pMeasures_SetDef"),
                     .getDefProvider = QStringLiteral("pMeasures_GetDef"),
                     .defaultRules = {.copyTakesDefault = false}},
                    true, parent),
      edShortName(new QLineEdit(panMain)), edCode(new QLineEdit(panMain))
{
    setObjectName(QStringLiteral("frmEditMeasure"));
    edShortName->setObjectName(QStringLiteral("edShortName"));
    edShortName->setMaxLength(6);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(14);
    addRow(QStringLiteral("lShortName"), QStringLiteral("ShortName"), edShortName);
    addRow(QStringLiteral("lCode"), QStringLiteral("Code"), edCode);
    // Comes after the other rows because addDefaultRow places the check box behind the last input
    // added, here edCode, in the tab order.
    addDefaultRow();
    // Besides marking the record as changed, watching this field makes the base call isComplete
    // again as the user types.
    watch(edShortName);
    watch(edCode);
    resize(380, 200);
}

void TfrmEditMeasure::loadFields(const TDataSet &record)
{
    edShortName->setText(record.fieldByName(u"shortname")->asString());
    edCode->setText(record.fieldByName(u"code")->asString());
}

ProviderParams TfrmEditMeasure::fieldParams() const
{
    return {{QStringLiteral("shortname"), edShortName->text().trimmed()},
            {QStringLiteral("code"), edCode->text().trimmed()}};
}

void TfrmEditMeasure::clearFields()
{
    edShortName->clear();
}

bool TfrmEditMeasure::isComplete() const
{
    // Trimmed as in fieldParams, so a short name of two spaces counts as empty and keeps OK and
    // Apply disabled instead of being saved as an empty text.
    return !edShortName->text().trimmed().isEmpty();
}
