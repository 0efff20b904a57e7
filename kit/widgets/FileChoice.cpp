/*
 * Opens a modal file dialog for both choices, which differ only in the accept and file modes that
 * chooseFile sets.
 */
#include "kit/widgets/FileChoice.h"

#include "kit/widgets/ModalRunner.h"

#include <QFileDialog>

namespace {

QString chooseFile(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &directory,
                   const QString &filter)
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also take a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (RunModal(dialog) != QDialog::Accepted)
        return QString();
    // Gives an empty string, not an out-of-range access, if the list is empty.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return chooseFile(parent, QFileDialog::AcceptOpen, caption, directory, filter);
}

QString ChooseFileToSave(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return chooseFile(parent, QFileDialog::AcceptSave, caption, directory, filter);
}
