/*
 * Shows and edits the VAT rule of a goods item or group, and the further taxes of a group. The
 * rule is held in m_state: the load methods fill it through VatRule, the user's input changes it
 * through VatRule, and the widgets are then redrawn from it, so the save reads the state and not
 * the VAT inputs. The further taxes have no such state; their check boxes and rate inputs are the
 * data. GetTaxes() has to build those rows before loadGroup() can tick them, and prepare() has to
 * run before either load.
 */
#include "catalog/card/pages/TaxPage.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

constexpr int RowSpacing = 6;

} // namespace

TaxPage::TaxPage(QWidget *parent)
    : QWidget(parent)
    , gbTax(new QGroupBox(this))
    , chbNDS(new QCheckBox(gbTax))
    , lNDS(new QLabel(gbTax))
    , edNDS(new TdnCalcEdit(gbTax))
    , btnDelIndNDS(new QToolButton(gbTax))
    , lTaxText(new QLabel(gbTax))
    , sbTax(new QScrollArea(gbTax))
    , m_taxRowsArea(new QWidget)
{
    gbTax->setObjectName(QStringLiteral("gbTax"));
    chbNDS->setObjectName(QStringLiteral("chbNDS"));
    lNDS->setObjectName(QStringLiteral("lNDS"));
    edNDS->setObjectName(QStringLiteral("edNDS"));
    btnDelIndNDS->setObjectName(QStringLiteral("btnDelIndNDS"));
    lTaxText->setObjectName(QStringLiteral("lTaxText"));
    sbTax->setObjectName(QStringLiteral("sbTax"));
    edNDS->setDecimalPlaces(5);
    edNDS->setMaximumWidth(120);
    btnDelIndNDS->setText(QStringLiteral("×"));
    lNDS->setBuddy(edNDS);
    // The area was created without a parent; the scroll area takes ownership of it here.
    sbTax->setWidget(m_taxRowsArea);
    sbTax->setWidgetResizable(true);
    sbTax->setFrameShape(QFrame::NoFrame);
    sbTax->setVisible(false);

    auto *grid = new QGridLayout(gbTax);
    grid->addWidget(chbNDS, 0, 0, 1, 4);
    grid->addWidget(lNDS, 1, 0);
    grid->addWidget(edNDS, 1, 1);
    grid->addWidget(btnDelIndNDS, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->addWidget(lTaxText, 2, 0, 1, 4);
    grid->addWidget(sbTax, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbTax);

    // Unlike toggled, clicked is not emitted by setChecked(), so showState() can set the box
    // without passing through chbNDSClick().
    connect(chbNDS, &QCheckBox::clicked, this, &TaxPage::chbNDSClick);
    connect(edNDS, &QLineEdit::textEdited, this, &TaxPage::edNDSPropertiesChange);
    connect(btnDelIndNDS, &QToolButton::clicked, this, &TaxPage::btnDelIndNDSClick);
    showState();
}

void TaxPage::SetCaptions(const QString &section)
{
    m_section = section;
    gbTax->setTitle(u' ' + GetLangText(section, QStringLiteral("Tax")) + u' ');
    chbNDS->setText(GetLangText(section, QStringLiteral("MatNDS")));
    lNDS->setText(GetLangText(section, QStringLiteral("NDSRate")) + u':');
    btnDelIndNDS->setToolTip(GetLangText(section, QStringLiteral("DelIndNDS")));
    // The note under the rate is made from the section's texts, so it has to be rebuilt with them.
    showState();
}

void TaxPage::GetTaxes(TdnSocketConnection &connection)
{
    // The old layout must be gone first, because a widget holds one layout at a time and would not
    // take the new grid.
    clearTaxes();
    auto taxes = OpenProvider(connection, QStringLiteral("pTaxes_List"));
    auto *grid = new QGridLayout(m_taxRowsArea);
    grid->setVerticalSpacing(RowSpacing);
    for (taxes->first(); !taxes->eof(); taxes->next()) {
        const int taxid = taxes->fieldByName(u"taxid")->asInteger();
        TaxRow row{taxid, new QCheckBox(taxes->fieldByName(u"name")->asString(), m_taxRowsArea),
                   new TdnCalcEdit(m_taxRowsArea), new QLabel(QStringLiteral("%"), m_taxRowsArea)};
        row.check->setObjectName(QStringLiteral("chbTax%1").arg(taxid));
        row.rate->setObjectName(QStringLiteral("edTax%1").arg(taxid));
        row.check->setMinimumWidth(300);
        row.rate->setFixedWidth(70);
        row.rate->setDecimalPlaces(2);
        // The reference book's rate is the starting value; loadGroup() replaces it for the taxes
        // the group has.
        row.rate->setValue(taxes->fieldByName(u"onvalue")->asFloat());
        row.rate->setEnabled(false);
        row.percent->setEnabled(false);
        const int line = grid->rowCount();
        grid->addWidget(row.check, line, 0);
        grid->addWidget(row.rate, line, 1);
        grid->addWidget(row.percent, line, 2);
        // The row is captured by value, as its address in m_taxRows changes when the list grows.
        // toggled also fires when code changes the tick, so prepare() and loadGroup() switch the
        // rate input through here and emit modified() too.
        connect(row.check, &QCheckBox::toggled, this, [this, row](bool checked) {
            row.rate->setEnabled(checked && m_canModify);
            row.percent->setEnabled(checked);
            emit modified();
        });
        connect(row.rate, &QLineEdit::textEdited, this, &TaxPage::modified);
        m_taxRows.append(row);
    }
    grid->setColumnStretch(3, 1);
    // An empty stretching row below the last tax takes the spare height and keeps the rows
    // together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

void TaxPage::clearTaxes()
{
    // The list goes first, so that it does not point to deleted widgets.
    m_taxRows.clear();
    for (QWidget *child : m_taxRowsArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    delete m_taxRowsArea->layout();
}

void TaxPage::setGroupMode(bool isGroup)
{
    m_isGroup = isGroup;
    sbTax->setVisible(isGroup);
}

void TaxPage::setCanModify(bool canModify)
{
    m_canModify = canModify;
    chbNDS->setEnabled(canModify);
    // A rate is editable when the card is and its tax is ticked, the same rule the toggled handler
    // applies. Only rows that exist now are switched, so call this after GetTaxes().
    for (const TaxRow &row : std::as_const(m_taxRows)) {
        row.check->setEnabled(canModify);
        row.rate->setEnabled(canModify && row.check->isChecked());
    }
    showState();
}

void TaxPage::prepare(double defaultRate)
{
    // Kept because both loads and btnDelIndNDSClick() fall back on this rate.
    m_defaultRate = defaultRate;
    m_state = VatRule::ofGoods(-1, QString(), QVariant(), defaultRate);
    // loadGroup() ticks boxes but does not clear any, so the previous item's ticks have to go
    // here.
    for (const TaxRow &row : std::as_const(m_taxRows))
        row.check->setChecked(false);
    showState();
}

void TaxPage::loadGoods(TdnSocketConnection &connection, int matid)
{
    auto row = OpenProvider(connection, QStringLiteral("pMaterials_GetNDS"), {{QStringLiteral("matid"), matid}});
    // Without a row the state set by prepare() stays in force.
    if (row->isEmpty())
        return;
    m_state = VatRule::ofGoods(row->fieldByName(u"grpid")->asInteger(), row->fieldByName(u"grpname")->asString(),
                               row->fieldByName(u"nds")->value(), m_defaultRate);
    showState();
}

void TaxPage::loadGroup(TdnSocketConnection &connection, int grpid)
{
    auto row = OpenProvider(connection, QStringLiteral("pMatGroup_GetNDS"), {{QStringLiteral("grpid"), grpid}});
    if (!row->isEmpty()) {
        m_state = VatRule::ofGroup(grpid, row->fieldByName(u"agrpid")->asInteger(), row->fieldByName(u"ands")->value(),
                                   row->fieldByName(u"agrpname")->asString(), m_defaultRate);
        showState();
    }
    auto taxes = OpenProvider(connection, QStringLiteral("pMatGroupTaxes_Get"), {{QStringLiteral("grpid"), grpid}});
    for (taxes->first(); !taxes->eof(); taxes->next()) {
        // A tax without a row on the page is skipped.
        if (const TaxRow *tax = rowOf(taxes->fieldByName(u"taxid")->asInteger())) {
            tax->rate->setValue(taxes->fieldByName(u"onvalue")->asFloat());
            tax->check->setChecked(true);
        }
    }
}

QVariant TaxPage::ndsValue() const
{
    return VatRule::savedValue(m_state, m_isGroup);
}

void TaxPage::saveTaxes(TdnSocketConnection &connection, int id, bool isStored)
{
    // The stored taxes are replaced, not compared, so a tax unticked since the last save
    // disappears. For goods the work ends with this delete.
    if (isStored)
        ExecuteProvider(connection, m_isGroup ? QStringLiteral("pMatGroupTaxes_Del") : QStringLiteral("pMatTaxes_Del"),
                        {{m_isGroup ? QStringLiteral("grpid") : QStringLiteral("matid"), id}});
    if (!m_isGroup)
        return;
    for (const TaxRow &row : std::as_const(m_taxRows)) {
        if (row.check->isChecked())
            ExecuteProvider(connection, QStringLiteral("pMatGroupTaxes_Ins"),
                            {{QStringLiteral("grpid"), id},
                             {QStringLiteral("taxid"), row.taxid},
                             {QStringLiteral("onvalue"), row.rate->Value()}});
    }
}

QCheckBox *TaxPage::taxCheckBox(int taxid) const
{
    const TaxRow *row = rowOf(taxid);
    return row ? row->check : nullptr;
}

TdnCalcEdit *TaxPage::taxRateEdit(int taxid) const
{
    const TaxRow *row = rowOf(taxid);
    return row ? row->rate : nullptr;
}

const TaxPage::TaxRow *TaxPage::rowOf(int taxid) const
{
    // The pointer leads into m_taxRows and holds until GetTaxes() rebuilds the list.
    for (const TaxRow &row : m_taxRows) {
        if (row.taxid == taxid)
            return &row;
    }
    return nullptr;
}

void TaxPage::showState()
{
    // While this is set, edNDSPropertiesChange() returns at once; otherwise a rate being displayed
    // could be taken for a typed one and become the item's own rule. The old value comes back on
    // leaving, also by an exception.
    const QScopedValueRollback<bool> showing(m_showing, true);
    chbNDS->setChecked(m_state.subject);
    edNDS->setValue(m_state.rate);
    showRule();
}

void TaxPage::showRule()
{
    const bool editable = m_state.subject && m_canModify;
    lNDS->setEnabled(m_state.subject);
    edNDS->setEnabled(editable);
    btnDelIndNDS->setEnabled(editable);
    QString note = QStringLiteral("* ") + GetLangText(m_section, VatRule::noteKey(m_state.note));
    if (m_state.note == VatNote::FromGroup)
        note += QStringLiteral(" \"") + m_state.groupName + u'"';
    // Until SetCaptions() has named a section there are no texts to look up, so the label stays
    // blank.
    lTaxText->setText(m_section.isEmpty() ? QString() : note);
}

void TaxPage::chbNDSClick(bool checked)
{
    VatRule::setSubject(m_state, checked, m_isGroup);
    showState();
    emit modified();
}

void TaxPage::edNDSPropertiesChange()
{
    if (m_showing)
        return;
    VatRule::setRate(m_state, edNDS->Value());
    // showState() would write the rate back into the input and could disturb the text while the
    // user is typing.
    showRule();
    emit modified();
}

void TaxPage::btnDelIndNDSClick()
{
    VatRule::removeOwnRule(m_state, m_defaultRate);
    showState();
    emit modified();
}
