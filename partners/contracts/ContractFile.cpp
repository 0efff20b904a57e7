/*
 * Takes an attached path through a check, a question and the opening: attachmentState decides on a
 * refusal, the user confirms the resolved path, and the opener kept in one function-local static,
 * or the desktop while that is empty, gets the URL.
 */
#include "partners/contracts/ContractFile.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "partners/contracts/ContractRules.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

ContractFileOpener &fileOpener()
{
    static ContractFileOpener opener;
    return opener;
}

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmContr"), QString::fromLatin1(key));
}

QString refusalKey(AttachmentState state)
{
    return state == AttachmentState::Missing ? QStringLiteral("FileNotFound") : QStringLiteral("FileRefused");
}

} // namespace

void SetContractFileOpener(ContractFileOpener opener)
{
    fileOpener() = std::move(opener);
}

bool OpenContractFile(const QString &path)
{
    const AttachmentState state = attachmentState(path);
    if (state == AttachmentState::Blank)
        return false;
    const QString shown = QFileInfo(path.trimmed()).absoluteFilePath();
    if (state != AttachmentState::Openable) {
        ShowMessageDlg(GetLangText(QStringLiteral("fmContr"), refusalKey(state)) + u' ' + shown, mdkError, mdbOk);
        return false;
    }
    // Links are resolved only after the check, since canonicalFilePath answers an empty string for
    // a file that does not exist; the question and the opener then name the same target.
    const QString file = QFileInfo(shown).canonicalFilePath();
    if (ShowMessageDlg(lang("FileOpenAsk") + u'\n' + file, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return false;
    const QUrl url = QUrl::fromLocalFile(file);
    const bool opened = fileOpener() ? fileOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ShowMessageDlg(lang("FileOpenError") + u' ' + file, mdkError, mdbOk);
    return opened;
}
