/*
 * Turns the goods card into an editor for several items at once. Each input is described by a
 * Field with functions that offer a proposed value, empty the input and read it. An input stays
 * empty until it gets the focus, which shows the proposal; typing or pressing Enter marks the
 * field as changed, and leaving it unmarked empties it again. IDsSet switches this mode on, and
 * SaveSeveral writes the marked fields to all the chosen items.
 */
#include "catalog/card/pages/CardMultiEdit.h"

#include "catalog/card/EditMaterials.h"
#include "common/LangText.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

const QString ChangedMark = QStringLiteral(" *");

bool isEnter(QEvent *event)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An emptied input gives a null of type int, whatever key it still holds: key 7 shown as "kg"
// gives 7, key 7 with blank text gives null.
QVariant keyOrNull(int key, const QString &shown)
{
    return shown.trimmed().isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(key);
}

} // namespace

// The fields must be described before they are watched, as watch connects to the inputs stored in
// the list.
CardMultiEdit::CardMultiEdit(TfrmEditMaterials &card) : MatCardPage(card)
{
    describeFields();
    for (Field &field : m_fields)
        watch(field);
}

QLabel *CardMultiEdit::cardLabel(const char *name) const
{
    return card().findChild<QLabel *>(QString::fromLatin1(name));
}

// Gives each field four functions, in this order: is there a proposal, show it, empty the input,
// read its value. They refer to the card's Proposals and do not copy it, so they see the values
// present when the input gets the focus, not those at construction.
void CardMultiEdit::describeFields()
{
    TfrmEditMaterials &c = card();
    const TfrmEditMaterials::MultiEditProposals &p = c.Proposals;
    const auto lookup = [](TdnDBLookupCombo *combo, const int &key) {
        return std::make_tuple([&key] { return key > 0; }, [combo, &key] { combo->SetKeyValue(key); },
                               [combo] { combo->SetKeyValue(0); },
                               [combo] { return keyOrNull(combo->KeyValue(), combo->currentText()); });
    };
    const auto number = [](TdnCalcEdit *edit, const double &proposal) {
        return std::make_tuple([&proposal] { return proposal != 0; }, [edit, &proposal] { edit->setValue(proposal); },
                               [edit] { edit->clear(); }, [edit] { return QVariant(edit->Value()); });
    };
    const auto add = [this](MultiEditField field, QWidget *input, QLabel *label, auto behaviour) {
        auto [has, show, empty, value] = behaviour;
        m_fields.append({field, input, label, has, show, empty, value});
    };
    add(MultiEditField::Country, c.lcbCountries, cardLabel("lCountry"), lookup(c.lcbCountries, p.cid));
    add(MultiEditField::Producer, c.cbProducer, cardLabel("lProducer"),
        std::make_tuple([&p] { return !p.producer.isEmpty(); }, [&c, &p] { c.cbProducer->setEditText(p.producer); },
                        [&c] { c.cbProducer->setEditText(QString()); },
                        [&c] { return QVariant(c.cbProducer->currentText()); }));
    add(MultiEditField::Measure, c.lcbMeasure, cardLabel("lMeasure"), lookup(c.lcbMeasure, p.mid));
    add(MultiEditField::Group, c.lcbParent, cardLabel("lParent"),
        std::make_tuple([&p] { return p.grpid > 0; }, [&c, &p] { c.lcbParent->SetKeyValue(p.grpid); },
                        [&c] { c.lcbParent->clear(); },
                        [&c] { return keyOrNull(c.lcbParent->KeyValue(), c.lcbParent->text()); }));
    add(MultiEditField::Warehouse, c.lcbWarehouse, cardLabel("lWarehouse"), lookup(c.lcbWarehouse, p.wid));
    // Index 0 is a real choice here, so -1 stands for no proposal and for an empty input.
    add(MultiEditField::DemandCat, c.cbDemandCat, cardLabel("lDemandCat"),
        std::make_tuple([&p] { return p.demandcat != -1; }, [&c, &p] { c.cbDemandCat->setCurrentIndex(p.demandcat); },
                        [&c] { c.cbDemandCat->setCurrentIndex(-1); },
                        [&c] {
                            const int index = c.cbDemandCat->currentIndex();
                            return index < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(index);
                        }));
    add(MultiEditField::Weight, c.edWeight, cardLabel("lWeight"), number(c.edWeight, p.weight));
    add(MultiEditField::Size, c.edSize, cardLabel("lSize"), number(c.edSize, p.msize));
    add(MultiEditField::MinReserv, c.edMinReserv, cardLabel("lMinReserv"), number(c.edMinReserv, p.minreserv));
    add(MultiEditField::BarCode, c.edBarCode, cardLabel("lBarCode"),
        std::make_tuple([&p] { return !p.barcode.isEmpty(); }, [&c, &p] { c.edBarCode->setText(p.barcode); },
                        [&c] { c.edBarCode->clear(); }, [&c] { return QVariant(c.edBarCode->text()); }));
}

void CardMultiEdit::watch(Field &field)
{
    field.input->installEventFilter(this);
    // The handler keeps the field's id and looks the field up when it runs, so it holds no
    // reference into the list.
    const MultiEditField which = field.field;
    const auto changed = [this, which] {
        for (Field &f : m_fields) {
            if (f.field == which)
                inputChanged(f);
        }
    };
    if (auto *combo = qobject_cast<QComboBox *>(field.input)) {
        connect(combo, &QComboBox::currentTextChanged, this, changed);
        // In an editable combo box the inner line edit gets the focus and the keys, so it is
        // filtered too; fieldOf leads it back to its field.
        if (QLineEdit *edit = combo->lineEdit())
            edit->installEventFilter(this);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field.input)) {
        connect(edit, &QLineEdit::textChanged, this, changed);
    }
}

bool CardMultiEdit::isChanged(MultiEditField which) const
{
    for (const Field &field : m_fields) {
        if (field.field == which)
            return field.changed;
    }
    return false;
}

CardMultiEdit::Field *CardMultiEdit::fieldOf(QObject *input)
{
    for (Field &field : m_fields) {
        auto *combo = qobject_cast<QComboBox *>(field.input);
        if (field.input == input || (combo && combo->lineEdit() == input))
            return &field;
    }
    return nullptr;
}

// An empty list leaves the card in its usual mode. Otherwise the inputs are emptied quietly, and
// markers are switched on after that, so the preparation itself marks nothing; Modified is cleared
// last for the same reason.
void CardMultiEdit::IDsSet(const QString &ids)
{
    m_ids = MultiEditUpdate::parseIds(ids);
    if (m_ids.isEmpty())
        return;
    m_active = true;
    TfrmEditMaterials &c = card();
    quietly([&c] {
        c.edName->clear();
        c.edArtikul->clear();
    });
    for (QWidget *off : std::initializer_list<QWidget *>{c.edName, c.edArtikul, c.btnCopyName, c.btnCopyArtikul,
                                                          c.chbSerials})
        off->setEnabled(false);
    c.ShowNode(MatCardNode::Analogues, false);
    c.ShowNode(MatCardNode::Prices, false);
    for (Field &field : m_fields)
        quietly(field.empty);
    filterAheadOfTheCard();
    c.installEventFilter(this);
    SetCaptions();
    m_markers = true;
    c.Modified = false;
}

void CardMultiEdit::SetCaptions()
{
    if (!m_active)
        return;
    TfrmEditMaterials &c = card();
    c.setWindowTitle(GetLangText(c.Section(), QStringLiteral("TitleEdit")) + QStringLiteral(": <")
                     + QString::number(m_ids.size()) + u' ' + GetLangText(c.Section(), QStringLiteral("MatREx"))
                     + u'>');
    disableLabels();
    for (const Field &field : std::as_const(m_fields)) {
        // Captions set afresh have lost the mark, while others may still carry it. The test keeps
        // "Weight *" from becoming "Weight * *".
        if (field.changed && field.label && !field.label->text().endsWith(ChangedMark))
            field.label->setText(field.label->text() + ChangedMark);
    }
}

void CardMultiEdit::disableLabels()
{
    for (const char *name : {"lType", "lName", "lArtikul", "lWeightM", "lSizeM"}) {
        if (QLabel *label = cardLabel(name))
            label->setEnabled(false);
    }
    card().lMinReservMsr->setEnabled(false);
    for (const Field &field : std::as_const(m_fields)) {
        if (field.label)
            field.label->setEnabled(field.changed);
    }
}

// Runs a fill that must not count as the user's edit. With m_markers off inputChanged returns at
// once, and Modified is put back in case other handlers of the card set it meanwhile.
void CardMultiEdit::quietly(const std::function<void()> &fill)
{
    const QScopedValueRollback<bool> off(m_markers, false);
    const bool modified = card().Modified;
    fill();
    card().Modified = modified;
}

void CardMultiEdit::inputChanged(Field &field)
{
    if (!m_active || !m_markers)
        return;
    // The mark is added on the first change; later ones just report the modification.
    if (!field.changed)
        markChanged(field);
    card().DataModified();
}

void CardMultiEdit::markChanged(Field &field)
{
    field.changed = true;
    if (field.label) {
        field.label->setText(field.label->text() + ChangedMark);
        field.label->setEnabled(true);
    }
    card().DataModified();
}

// The card filters the program's events each time it shows and passes the
// focus on with Enter; a filter installed after that sees the events first.
void CardMultiEdit::filterAheadOfTheCard()
{
    // The queued call runs once control is back in the event loop, after the card has installed
    // its own filter. Qt asks the filter installed last first, and installing the same one again
    // moves it to the front.
    QMetaObject::invokeMethod(this, [this] { qApp->installEventFilter(this); }, Qt::QueuedConnection);
}

bool CardMultiEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &card() && event->type() == QEvent::Show)
        filterAheadOfTheCard();
    Field *field = m_active ? fieldOf(watched) : nullptr;
    // A changed field keeps its value, so focus and Enter are no longer treated specially for it.
    // Take a proposed weight of 2.5: focus shows it and leaving empties the input, but after Enter
    // it stays 2.5 when the focus goes.
    if (!field || field->changed)
        return MatCardPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field->hasProposal())
            quietly(field->showProposal);
        break;
    case QEvent::FocusOut:
        quietly(field->empty);
        break;
    case QEvent::ShortcutOverride:
        // Enter must reach the input as a key press, not as the dialog's shortcut.
        if (isEnter(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (isEnter(event)) {
            // Enter takes the value offered as it is.
            markChanged(*field);
            // Stopping the key here keeps the focus in the input. The next Enter finds the field
            // changed and goes on to the card.
            return true;
        }
        break;
    default:
        break;
    }
    return MatCardPage::eventFilter(watched, event);
}

// Collects the marked fields alone, so the others keep their stored values in each item. A lookup
// that was changed and then emptied is still written, as null. False means the card is not editing
// several items.
bool CardMultiEdit::SaveSeveral(const MatCardSave &)
{
    if (!m_active)
        return false;
    MultiEditChanges changes;
    for (const Field &field : std::as_const(m_fields)) {
        if (field.changed)
            changes.insert(field.field, field.value());
    }
    MultiEditUpdate::write(card().Connection(), m_ids, changes);
    return true;
}
