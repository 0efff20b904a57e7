/*
 * Keeps a widget's geometry as one byte array in the user-scope settings; saving and restoring
 * both do nothing while Active is false.
 */
#include "kit/forms/dnFormStorage.h"

#include "platform/settings/SettingsStore.h"

#include <QWidget>

namespace {

const QString PlacementValue = QStringLiteral("Placement");

} // namespace

void TdnFormStorage::RestoreFormPlacement(QWidget &form) const
{
    if (!Active)
        return;
    const QByteArray placement = SettingsStore(SettingsScope::User).value(key(), PlacementValue).toByteArray();
    if (!placement.isEmpty())
        form.restoreGeometry(placement);
}

void TdnFormStorage::SaveFormPlacement(const QWidget &form) const
{
    if (!Active)
        return;
    SettingsStore store(SettingsScope::User);
    store.setValue(key(), PlacementValue, form.saveGeometry());
    store.sync();
}

QString TdnFormStorage::key() const
{
    // Built afresh on each call, so changing either part between restoring and saving switches to
    // another key.
    return IniFileName + u'\\' + IniSection;
}
