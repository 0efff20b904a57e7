/*
 * Adds a short name, with a button that fills it from the name, to the shared dialog for
 * countries. The base calls loadFields and fieldParams to move the value between record and input,
 * and clearFields to empty it.
 */
#include "refbooks/dialogs/EditCountry.h"

#include "common/LangText.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TfrmEditCountry::TfrmEditCountry(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("countries"),
                     .keyColumn = QStringLiteral("cid"),
                     .keyParam = QStringLiteral("cid"),
                     .getProvider = QStringLiteral("pCountries_Get"),
                     .insertProvider = QStringLiteral("pCountries_Ins"),
                     .updateProvider = QStringLiteral("pCountries_Upd"),
                     .writesDeleted = false,
                     .captionSection = QStringLiteral("fmCountries"),
                     .titleNewKey = QStringLiteral("TitleNew"),
                     .titleCopyKey = QStringLiteral("TitleNew"),
                     .titleEditKey = QStringLiteral("TitleProps")},
                    false, parent),
      edShortName(new QLineEdit), btnCopy(new QToolButton)
{
    setObjectName(QStringLiteral("frmEditCountry"));
    edShortName->setObjectName(QStringLiteral("edShortName"));
    edShortName->setMaxLength(64);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setText(QStringLiteral("\u2193"));
    // addRow takes a single input, so the field and its button share one container. Both were
    // created without a parent and get this one when they are added to its layout.
    auto *shortName = new QWidget(panMain);
    auto *row = new QHBoxLayout(shortName);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edShortName, 1);
    row->addWidget(btnCopy);
    addRow(QStringLiteral("lShortName"), QStringLiteral("ShortName"), shortName);
    watch(edShortName);
    connect(btnCopy, &QToolButton::clicked, this, &TfrmEditCountry::btnCopyClick);
    resize(420, 150);
}

void TfrmEditCountry::SetCaptions()
{
    RefBookDialog::SetCaptions();
    btnCopy->setToolTip(GetLangText(QStringLiteral("fmCountries"), QStringLiteral("CopyTo")) + u':');
}

void TfrmEditCountry::loadFields(const TDataSet &record)
{
    edShortName->setText(record.fieldByName(u"shortname")->asString());
}

ProviderParams TfrmEditCountry::fieldParams() const
{
    // Spaces at either end are dropped here, at saving; the input itself keeps what was typed.
    return {{QStringLiteral("shortname"), edShortName->text().trimmed()}};
}

void TfrmEditCountry::clearFields()
{
    edShortName->clear();
}

void TfrmEditCountry::btnCopyClick()
{
    edShortName->setText(edName->text());
    // setText does not emit textEdited, the signal that watch listens to, so the change has to be
    // reported by hand or Apply could stay disabled.
    DataModified();
}
