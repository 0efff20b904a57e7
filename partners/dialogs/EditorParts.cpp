/*
 * Builds and lays out the shared pieces of the partner editors. The functions keep no state; they
 * work on the widgets handed to them, and what they create is placed under a parent.
 * NewPartnerForm comes before AddLabeledRow, which takes its label's parent from the form.
 */
#include "partners/dialogs/EditorParts.h"

#include "core/data/dnClientDataSet.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/TDataSource.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

TdnClientDataSet *NewListDataSet(QObject *parent, const char *name, const QString &provider)
{
    auto *list = named(new TdnClientDataSet(parent), name);
    list->setProviderName(provider);
    return list;
}

TdnDBLookupCombo *NewLookupCombo(QWidget *parent, const char *name, const QString &keyField, const QString &listField,
                                 TDataSource *list)
{
    auto *lookup = named(new TdnDBLookupCombo(parent), name);
    lookup->setKeyField(keyField);
    lookup->setListField(listField);
    lookup->setEmptyValue(0);
    lookup->setListSource(list);
    return lookup;
}

QWidget *WithPickButton(QWidget *input, QToolButton *button)
{
    // The row takes the input's place under its parent; the layout then moves both the input and
    // the button into the row.
    auto *row = new QWidget(input->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(input, 1);
    layout->addWidget(button);
    button->setFocusPolicy(Qt::NoFocus);
    return row;
}

void KeepPlainTextWithin(QPlainTextEdit *edit, int maxLength)
{
    const QString text = edit->toPlainText();
    if (text.size() <= maxLength)
        return;
    // Without the blocker, setPlainText would emit textChanged and re-enter a slot that calls this
    // function. With a limit of 255, a text of 260 characters loses its last five, even when the
    // extra ones were typed in the middle.
    const QSignalBlocker quiet(edit);
    edit->setPlainText(text.left(maxLength));
    edit->moveCursor(QTextCursor::End);
}

QFormLayout *NewPartnerForm(QWidget *panel, QLabel *image, QLabel *name)
{
    image->setPixmap(ProgramIcon(piEnterprises).pixmap(32, 32));
    QFormLayout *form = NewGrowingForm(panel);
    form->setContentsMargins(10, 10, 10, 10);
    auto *head = new QHBoxLayout;
    head->addWidget(image);
    head->addWidget(name, 1);
    form->addRow(head);
    return form;
}

QLabel *AddLabeledRow(QFormLayout *form, const QString &name, QWidget *input)
{
    auto *label = new QLabel(form->parentWidget());
    label->setObjectName(name);
    label->setBuddy(input);
    form->addRow(label, input);
    return label;
}
