/*
 * Builds the labelled controls of a settings group and reports the user's edits through one
 * signal, changed(). A derived section calls the add helpers while it is constructed; each of them
 * names the control, puts it on the shared grid and, for an input, connects its edit signal. Texts
 * are set separately by SetCaptions(), which finds controls by object name and can therefore run
 * again. ColorBox keeps the colour number as the data of each item, so values are looked up by
 * number and not by the text shown.
 */
#include "shell/settings/OptionsSection.h"

#include "common/LangText.h"
#include "kit/style/TColor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The low byte of the number is red, while the name starts with red: 0x0000FF gives "#FF0000".
QString colorName(int bgr)
{
    return fromTColor(bgr, QPalette()).name().toUpper();
}

QIcon swatch(int bgr)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(fromTColor(bgr, QPalette()));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect() covers one pixel more than the rectangle's width and height,
    // so it is drawn as 15 by 11 to keep the right and bottom edges inside the 16 by 12 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

// The grid is created in the initialiser list, so it is ready when a derived class adds controls
// from its own. Column 3 takes the spare width and keeps the columns before it narrow.
OptionsSection::OptionsSection(const QString &objectName, const QString &captionKey, QWidget *parent)
    : QGroupBox(parent), m_captionKey(captionKey), m_grid(new QGridLayout(this))
{
    setObjectName(objectName);
    m_grid->setColumnStretch(3, 1);
}

void OptionsSection::SetCaptions()
{
    if (!m_captionKey.isEmpty())
        setTitle(u' ' + text(m_captionKey) + u' ');
}

QLabel *OptionsSection::addLabel(const QString &name, int row, int column)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    m_grid->addWidget(label, row, column);
    return label;
}

// clicked comes from the user and not from setChecked(), so filling the box from the state does
// not count as an edit.
QCheckBox *OptionsSection::addCheck(const QString &name, int row, int column, int columnSpan)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(name);
    m_grid->addWidget(box, row, column, 1, columnSpan);
    connect(box, &QCheckBox::clicked, this, &OptionsSection::changed);
    return box;
}

QRadioButton *OptionsSection::addRadio(const QString &name, int row, int column)
{
    auto *button = new QRadioButton(this);
    button->setObjectName(name);
    m_grid->addWidget(button, row, column);
    connect(button, &QRadioButton::clicked, this, &OptionsSection::changed);
    return button;
}

// valueChanged also follows setValue(), so code that fills the box emits changed() unless it
// blocks the signals. The range is set before connecting: a minimum of 1 moves the initial 0 to 1
// without a report.
QSpinBox *OptionsSection::addSpin(const QString &name, int minimum, int maximum, int row, int column)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    m_grid->addWidget(box, row, column);
    connect(box, &QSpinBox::valueChanged, this, &OptionsSection::changed);
    return box;
}

QDoubleSpinBox *OptionsSection::addAmount(const QString &name, double maximum, int decimals, int row, int column)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setDecimals(decimals);
    m_grid->addWidget(box, row, column);
    connect(box, &QDoubleSpinBox::valueChanged, this, &OptionsSection::changed);
    return box;
}

// textEdited is not emitted by setText(), so loading a text is no edit.
QLineEdit *OptionsSection::addEdit(const QString &name, int row, int column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    m_grid->addWidget(edit, row, column);
    connect(edit, &QLineEdit::textEdited, this, &OptionsSection::changed);
    return edit;
}

// activated follows a choice by the user, even of the item already shown, but not
// setCurrentIndex(); refilling the box in setItems() therefore stays silent.
QComboBox *OptionsSection::addCombo(const QString &name, int row, int column)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than its longest choice: a choice cut short reads wrong.
    box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
    m_grid->addWidget(box, row, column);
    connect(box, &QComboBox::activated, this, &OptionsSection::changed);
    return box;
}

ColorBox *OptionsSection::addColor(const QString &name, int row, int column)
{
    auto *box = new ColorBox(this);
    box->setObjectName(name);
    m_grid->addWidget(box, row, column);
    connect(box, &QComboBox::activated, this, &OptionsSection::changed);
    return box;
}

// Labels are searched first, then buttons, which include check boxes and radio buttons. A name
// that matches neither is ignored.
void OptionsSection::setCaption(const QString &objectName, const QString &caption)
{
    if (auto *label = findChild<QLabel *>(objectName))
        label->setText(caption);
    else if (auto *button = findChild<QAbstractButton *>(objectName))
        button->setText(caption);
}

QString OptionsSection::text(const QString &key, const QString &section)
{
    return GetLangText(section, key);
}

QString OptionsSection::labelText(const QString &key, const QString &section)
{
    return text(key, section) + u':';
}

// The index is read before clear() resets it. Index 2 survives a refill with three items but
// becomes -1 with two. addItems() adds texts only, so a box whose items carry data would lose it
// here.
void OptionsSection::setItems(QComboBox *box, const QStringList &items)
{
    const int selected = box->currentIndex();
    box->clear();
    box->addItems(items);
    // A box that showed no item shows none again.
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent)
{
    const int colors[] = {0xFFFFFF, 0xF7F7F7, 15786495, 0xE0FFFF, 0xE0FFE0, 0xFFF0E0, 0xC0C0C0,
                          0x808080, 0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x800000, 0x000080};
    for (const int bgr : colors)
        addItem(swatch(bgr), colorName(bgr), bgr);
}

// With no item selected the data is invalid and converts to 0, which is black.
int ColorBox::colorValue() const
{
    return currentData().toInt();
}

// An unknown colour is appended once: the first one added to a new box gets index 14, after the 14
// common ones, and later calls find it by its data.
void ColorBox::setColorValue(int bgr)
{
    int index = findData(bgr);
    if (index < 0) {
        addItem(swatch(bgr), colorName(bgr), bgr);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
