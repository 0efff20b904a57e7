/*
 * Offers the records of a data set in a combo box and passes the picked key to a callback. The
 * view calls createEditor, then setEditorData to preselect the name the cell shows; a pick emits
 * commitData, which leads the view to setModelData, and then closeEditor. The data set is held by
 * reference and must outlive the delegate.
 */
#include "catalog/stock/pick/PickChoiceDelegate.h"

#include "catalog/stock/pick/PickListLook.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QComboBox>

PickChoiceDelegate::PickChoiceDelegate(const TDataSet &choices, const QString &keyField, const QString &nameField,
                                       Chosen chosen, QObject *parent)
    : GridItemDelegate(parent), m_choices(choices), m_keyField(keyField), m_nameField(nameField),
      m_chosen(std::move(chosen))
{
}

QWidget *PickChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbChoice"));
    const int key = m_choices.fieldByName(m_keyField)->index();
    const int name = m_choices.fieldByName(m_nameField)->index();
    for (int row = 0; row < m_choices.recordCount(); ++row)
        box->addItem(m_choices.valueAt(row, name).toString(), m_choices.valueAt(row, key));
    // The signals are the delegate's, whatever constness the view calls it with.
    auto *self = const_cast<PickChoiceDelegate *>(this);
    // Qt emits activated for a user's pick but not for setCurrentIndex, so the preselection does
    // not end the edit.
    connect(box, &QComboBox::activated, self, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void PickChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // A name not among the choices gives -1, and setModelData then reports nothing.
    box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
}

void PickChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() >= 0)
        m_chosen(index, box->currentData().toInt());
}

void PickChoiceDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    GridItemDelegate::initStyleOption(option, index);
    PickListCellLook(*option);
}
