#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QString>

class ColorBox;
class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct OptionsState;

// One group of controls of a settings page: it shows its part of the
// dialog's state, writes the user's edits back into a copy of it, and tells
// the dialog of every edit. Captions come from the section frmOptions.
class OptionsSection : public QGroupBox
{
    Q_OBJECT
public:
    // `captionKey` names the group's caption; empty: the group has none.
    OptionsSection(const QString &objectName, const QString &captionKey, QWidget *parent = nullptr);

    virtual void load(const OptionsState &state) = 0;
    virtual void store(OptionsState &state) const = 0;
    virtual void SetCaptions();

signals:
    // The user edited a control of the section.
    void changed();

protected:
    // Controls on the section's grid, each with its objectName; their edits
    // emit changed().
    QLabel *addLabel(const QString &name, int row, int column);
    QCheckBox *addCheck(const QString &name, int row, int column, int columnSpan = 2);
    QRadioButton *addRadio(const QString &name, int row, int column);
    QSpinBox *addSpin(const QString &name, int minimum, int maximum, int row, int column);
    QDoubleSpinBox *addAmount(const QString &name, double maximum, int decimals, int row, int column);
    QLineEdit *addEdit(const QString &name, int row, int column);
    QComboBox *addCombo(const QString &name, int row, int column);
    ColorBox *addColor(const QString &name, int row, int column);
    QGridLayout *grid() const { return m_grid; }
    // Sets the text of the section's label or button named `objectName`.
    void setCaption(const QString &objectName, const QString &caption);

    // A caption text of frmOptions (or `section`).
    static QString text(const QString &key, const QString &section = QStringLiteral("frmOptions"));
    // A label's caption: the text followed by ":".
    static QString labelText(const QString &key, const QString &section = QStringLiteral("frmOptions"));
    // Refills a combo box with `items`, keeping the selected index.
    static void setItems(QComboBox *box, const QStringList &items);

private:
    QString m_captionKey;
    QGridLayout *m_grid;
};

// Chooses a colour word (BGR) from a list of common colours; a value that is
// not in the list is added to it, so every stored colour can be shown.
class ColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    int colorValue() const;
    void setColorValue(int bgr);
};
