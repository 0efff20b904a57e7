/*
 * Builds and runs the panel in which an own enterprise sets up the numbering of its outgoing
 * documents. The constructor makes one row of controls per document kind, and m_rows, in that
 * fixed order, is the state the methods share. Load fills the rows from the server, user edits
 * mark the card as modified, Save writes the rows back, and Saved takes the saved numbers as the
 * new starting point. The number last read is kept beside its editor, because comparing the two
 * decides whether a counter is set or left alone.
 */
#include "partners/card/pages/KAgentNumbering.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <climits>

namespace {

constexpr int OwnEnterprise = 3;

// Puts the panel below what the page shows already, above a closing stretch.
void placeOnPage(QWidget *page, QWidget *panel)
{
    if (auto *box = qobject_cast<QBoxLayout *>(page->layout())) {
        // A stretch is a spacer item: with two fields and a stretch the panel goes in at index 2
        // and the stretch moves to 3. Appended behind the stretch, the panel would be pushed to
        // the bottom of the page.
        const bool endsWithStretch = box->count() > 0 && box->itemAt(box->count() - 1)->spacerItem();
        box->insertWidget(endsWithStretch ? box->count() - 1 : box->count(), panel);
    } else if (auto *grid = qobject_cast<QGridLayout *>(page->layout())) {
        grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
    } else if (!page->layout()) {
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(panel);
        layout->addStretch(1);
    } else {
        page->layout()->addWidget(panel);
    }
}

} // namespace

KAgentNumbering::KAgentNumbering(KAgentCardHost &card)
    : KAgentCardPage(card)
    , panAutoNum(new QFrame(card.AddInfoPage()))
{
    panAutoNum->setObjectName(QStringLiteral("panAutoNum"));
    auto *grid = new QGridLayout(panAutoNum);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(6, 1);
    // The order of these calls gives the index into m_rows, and SetCaptions matches its language
    // keys to the rows by that index. A row moved here has to be moved there too.
    addRow(dnkWaybillOut, -1, "WBOut");
    addRow(dnkAccountOut, 2, "AO");
    addRow(dnkInvoice, -9, "Inv");
    addRow(dnkOrderOut, -16, "Ord");
    placeOnPage(card.AddInfoPage(), panAutoNum);
    panAutoNum->setVisible(card.Kind() == OwnEnterprise);
}

KAgentNumbering::~KAgentNumbering()
{
    // The page is the panel's parent and may have deleted it already; the QPointer is null then
    // and the delete does nothing.
    delete panAutoNum.data();
}

void KAgentNumbering::addRow(int kind, int wtype, const char *name)
{
    const QString part = QString::fromLatin1(name);
    KindRow row{kind,
                wtype,
                new QCheckBox(panAutoNum),
                new QLabel(panAutoNum),
                new QLineEdit(panAutoNum),
                new QLabel(panAutoNum),
                new QSpinBox(panAutoNum),
                new QLabel(panAutoNum),
                new QLineEdit(panAutoNum)};
    row.check->setObjectName(QStringLiteral("chb%1AutoNum").arg(part));
    row.lPrefix->setObjectName(QStringLiteral("l%1Prefix").arg(part));
    row.prefix->setObjectName(QStringLiteral("ed%1Prefix").arg(part));
    row.lCurrNum->setObjectName(QStringLiteral("l%1CurrNum").arg(part));
    row.currNum->setObjectName(QStringLiteral("ed%1CurrNum").arg(part));
    row.lSuffix->setObjectName(QStringLiteral("l%1Suffix").arg(part));
    row.suffix->setObjectName(QStringLiteral("ed%1Suffix").arg(part));
    // The counters hold 32-bit numbers: the editor offers no other.
    row.currNum->setRange(0, INT_MAX);
    row.lPrefix->setBuddy(row.prefix);
    row.lCurrNum->setBuddy(row.currNum);
    row.lSuffix->setBuddy(row.suffix);

    auto *grid = static_cast<QGridLayout *>(panAutoNum->layout());
    // Each kind takes two grid lines, the check box and below it the texts with the number, so a
    // kind placed at line n is followed by one at n + 2.
    const int line = grid->rowCount();
    grid->addWidget(row.check, line, 0, 1, -1);
    grid->addWidget(row.lPrefix, line + 1, 1);
    grid->addWidget(row.prefix, line + 1, 2);
    grid->addWidget(row.lCurrNum, line + 1, 3);
    grid->addWidget(row.currNum, line + 1, 4);
    grid->addWidget(row.lSuffix, line + 1, 5);
    grid->addWidget(row.suffix, line + 1, 6);
    grid->setColumnMinimumWidth(0, 16);

    const int index = int(m_rows.size());
    // The lambda keeps the index, not a reference to the row, because later calls append to m_rows
    // and may move its elements. setChecked sends no clicked and setText no textEdited, so filling
    // these controls in code does not mark the card as modified.
    connect(row.check, &QCheckBox::clicked, this, [this, index] {
        showEnabling(m_rows[index]);
        card().SetModified();
    });
    connect(row.prefix, &QLineEdit::textEdited, this, [this] { card().SetModified(); });
    connect(row.suffix, &QLineEdit::textEdited, this, [this] { card().SetModified(); });
    // valueChanged does come when code sets the value, which is why clearRows and Load block the
    // spin box's signals around setValue.
    connect(row.currNum, &QSpinBox::valueChanged, this, [this] { card().SetModified(); });
    m_rows.append(row);
    showEnabling(row);
}

void KAgentNumbering::showEnabling(const KindRow &row) const
{
    const bool own = row.check->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{row.lPrefix, row.prefix, row.lCurrNum, row.currNum,
                                                             row.lSuffix, row.suffix})
        control->setEnabled(own);
}

void KAgentNumbering::SetCaptions()
{
    const QString options = QStringLiteral("frmOptions");
    const char *keys[] = {"ANWBOut", "ANAccOut", "ANInv", "ANOrdOut"};
    for (int index = 0; index < m_rows.size(); ++index) {
        const KindRow &row = m_rows[index];
        row.check->setText(GetLangText(QStringLiteral("fmKAgent"), QString::fromLatin1(keys[index])));
        row.lPrefix->setText(GetLangText(options, QStringLiteral("Prefix")) + u':');
        row.lCurrNum->setText(GetLangText(options, QStringLiteral("CurrNum")) + u':');
        row.lSuffix->setText(GetLangText(options, QStringLiteral("Suffix")) + u':');
    }
}

void KAgentNumbering::KindChanged(int kind)
{
    panAutoNum->setVisible(kind == OwnEnterprise);
}

// Leaves each row as for an enterprise without stored settings. The number read is reset together
// with the editor, so counterOf finds them equal and sets no counter.
void KAgentNumbering::clearRows()
{
    for (KindRow &row : m_rows) {
        const QSignalBlocker quiet(row.currNum);
        row.check->setChecked(false);
        row.prefix->clear();
        row.suffix->clear();
        row.currNum->setValue(0);
        row.readNumber = 0;
        showEnabling(row);
    }
}

void KAgentNumbering::Load(const KAgentCardLoad &load)
{
    // Clearing comes before the early return, so a copy, a new partner or a kind without a
    // settings row shows nothing left over from the previous load.
    clearRows();
    panAutoNum->setVisible(load.kind == OwnEnterprise);
    // A copy is a new enterprise: it starts with counters of its own.
    if (load.kind != OwnEnterprise || load.isCopy || load.id <= 0)
        return;
    TdnSocketConnection &connection = card().Connection();
    auto settings = OpenProvider(connection, QStringLiteral("pEntExParams_Get"), {{QStringLiteral("kaid"), load.id}});
    for (KindRow &row : m_rows) {
        if (!settings->locate(QStringLiteral("wtype"), {row.wtype}))
            continue;
        row.check->setChecked(settings->fieldByName(u"autonum")->asInteger() == 1);
        row.prefix->setText(settings->fieldByName(u"preffix")->asString());
        row.suffix->setText(settings->fieldByName(u"suffix")->asString());
        row.readNumber = StepEntDocNum(connection, row.kind, load.id, 0).number;
        const QSignalBlocker quiet(row.currNum);
        row.currNum->setValue(row.readNumber);
        showEnabling(row);
    }
}

QString KAgentNumbering::counterOf(const KindRow &row, const KAgentCardSave &save) const
{
    TdnSocketConnection &connection = card().Connection();
    // A new enterprise's counters start at 0, whatever the card read before.
    const int readNumber = save.isNew ? 0 : row.readNumber;
    // If 41 was read and 50 typed, the counter is set to 50. If 41 still stands there, only the
    // name is asked for, so numbers handed out while the card was open are not set back.
    if (row.currNum->value() != readNumber)
        return SetEntDocNum(connection, row.kind, save.id, row.currNum->value());
    return StepEntDocNum(connection, row.kind, save.id, 0).genName;
}

void KAgentNumbering::Save(const KAgentCardSave &save)
{
    if (save.kind != OwnEnterprise)
        return;
    // The counters are settled and their names collected before the old rows are deleted;
    // counters[index] belongs to m_rows[index].
    QStringList counters;
    for (const KindRow &row : std::as_const(m_rows))
        counters.append(counterOf(row, save));
    TdnSocketConnection &connection = card().Connection();
    if (!save.isNew)
        ExecuteProvider(connection, QStringLiteral("pEntExParams_Del"), {{QStringLiteral("kaid"), save.id}});
    for (int index = 0; index < m_rows.size(); ++index) {
        const KindRow &row = m_rows[index];
        // Unchecked kinds are written too, with autonum 0, so their prefix and suffix come back at
        // the next Load.
        ExecuteProvider(connection, QStringLiteral("pEntExParams_Ins"),
                        {{QStringLiteral("kaid"), save.id},
                         {QStringLiteral("wtype"), row.wtype},
                         {QStringLiteral("autonum"), row.check->isChecked() ? 1 : 0},
                         {QStringLiteral("preffix"), row.prefix->text()},
                         {QStringLiteral("suffix"), row.suffix->text()},
                         {QStringLiteral("gen"), counters[index]}});
    }
}

void KAgentNumbering::Saved(int id)
{
    Q_UNUSED(id);
    // Without this a second save would compare the typed 50 with the 41 read at first and set the
    // counter to 50 again, even if documents had moved it on since.
    for (KindRow &row : m_rows)
        row.readNumber = row.currNum->value();
}
