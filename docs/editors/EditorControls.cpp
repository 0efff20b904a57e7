/*
 * Small helpers shared by the document editors: translated texts, named controls, numbers read
 * from and written to text, and the stored visibility of panels. Numbers go both ways through the
 * default QLocale, so what priceText writes, numberIn can read back. Panels are stored under their
 * object name, so a renamed panel loses its saved state.
 */
#include "docs/editors/EditorControls.h"

#include "common/LangText.h"
#include "core/session/ProfileValues.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

QString text(const char *section, const char *key)
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

QString waybillText(const char *key)
{
    return text("fmWaybill", key);
}

QString labelText(const char *key)
{
    return waybillText(key) + u':';
}

void setColor(QWidget &widget, Qt::GlobalColor color)
{
    widget.setStyleSheet(QStringLiteral("color: %1;").arg(QColor(color).name()));
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

QFrame *newPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::NoFrame);
    // savePanelVisibility reads this property: 0 lets the state of the panel be saved, -1 keeps it
    // out.
    panel->setProperty("Tag", 0);
    return panel;
}

QGridLayout *gridOf(QFrame *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setVerticalSpacing(4);
    return grid;
}

TdnCalcEdit *newNumberEdit(QWidget *parent, const char *name, int decimals)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(decimals);
    return edit;
}

// Enter on the number pad carries KeypadModifier, which is masked out so that both keys count.
// With Shift, Ctrl or Alt held the answer is false.
bool isPlainEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

std::optional<double> numberIn(const QLineEdit &edit)
{
    QString typed = edit.text().trimmed();
    // Group separators are removed before parsing: under a German locale "1.234,5" becomes
    // "1234,5" and gives 1234.5.
    typed.remove(QLocale().groupSeparator());
    bool isNumber = false;
    const double value = QLocale().toDouble(typed, &isNumber);
    if (isNumber)
        return value;
    // Second try with a dot as the decimal sign. Where the locale uses a comma and the dot is not
    // its group separator, "2.5" fails above and is read here as 2.5. Empty text fails both and
    // gives no value, which differs from 0.
    const double plain = typed.toDouble(&isNumber);
    return isNumber ? std::optional<double>(plain) : std::nullopt;
}

QString priceText(double value)
{
    return QLocale().toString(value, 'f', Profile().PricePrecision);
}

QString amountText(double value, int amountDigits)
{
    // The digits come as a negative power of ten: -3 gives three decimals, so 1.5 is shown as
    // 1.500 where the decimal sign is a dot.
    return QLocale().toString(value, 'f', -amountDigits);
}

void restorePanelVisibility(const QString &settingsKey, const QList<QFrame *> &panels)
{
    const SettingsStore store(SettingsScope::User);
    for (QFrame *panel : panels) {
        const QVariant stored = store.value(settingsKey, panel->objectName() + QStringLiteral(".Visible"));
        // A panel with nothing stored keeps the visibility its dialog gave it.
        if (stored.isValid())
            panel->setVisible(stored.toBool());
    }
}

void savePanelVisibility(const QString &settingsKey, const QList<QFrame *> &panels)
{
    SettingsStore store(SettingsScope::User);
    for (QFrame *panel : panels) {
        // isHidden tells whether the panel itself was hidden. isVisible would also be false for a
        // shown panel whose window is closed, and the panel would then be stored as hidden.
        if (panel->property("Tag").toInt() != -1)
            store.setValue(settingsKey, panel->objectName() + QStringLiteral(".Visible"), !panel->isHidden());
    }
    store.sync();
}
