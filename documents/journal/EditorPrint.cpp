/*
 * Hands the dialog its connection and context before the id, and destroys it on return; a dialog
 * without the print command simply prints nothing.
 */
#include "documents/journal/EditorPrint.h"

#include "kit/forms/BaseDlg.h"

#include <QAction>

void PrintInEditor(const DialogClass &editor, TdnSocketConnection &connection, int wbillid, const QString &parentName,
                   const QDateTime &onDate)
{
    const std::unique_ptr<TBaseDlg> dialog = editor();
    dialog->setConnection(&connection);
    dialog->SetParentName(parentName);
    dialog->SetOnDate(onDate);
    dialog->setid(wbillid);
    if (QAction *print = dialog->findChild<QAction *>(QStringLiteral("aPrint")))
        print->trigger();
}
