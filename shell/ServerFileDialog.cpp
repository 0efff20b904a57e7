/*
 * Lets the user name a backup file that lives on the server. AskServerBackupFile fetches the list
 * of files, runs the dialog over it and returns the name. The list copies its current entry into
 * the edit field, and FormCloseQuery checks that field before OK may close the dialog. FileName
 * adds the extension, both for the check against the list and for the result.
 */
#include "shell/ServerFileDialog.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "core/data/dnSocketConnection.h"
#include "kit/widgets/ModalRunner.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("ServerFileDialog");
const QString BackupExtension = QStringLiteral("fbk");
// The server's Command that lists the files of its backup folder by a mask.
constexpr int FileListCommand = 0;
// The longest name the server takes.
constexpr qsizetype MaxFileNameLength = 200;

QString text(const char *key)
{
    return GetLangText(Section, QLatin1StringView(key));
}

} // namespace

// Refusing a leading dot also rules out "." and "..", and refusing both kinds of slash keeps
// folders out whichever system the server runs on. The length counts UTF-16 units.
bool IsServerFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaxFileNameLength || name.startsWith(u'.'))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
}

// "shop" becomes "shop.fbk" with the extension "fbk", while "shop.old" has a suffix and stays as
// it is.
QString WithDefaultExtension(const QString &name, const QString &extension)
{
    return QFileInfo(name).suffix().isEmpty() ? name + u'.' + extension : name;
}

QStringList ServerBackupFiles(TdnSocketConnection &connection)
{
    QVariantList out;
    connection.callServer(ServerMethods::Command, {FileListCommand, QStringLiteral("*.") + BackupExtension}, &out);
    // One line per file: name|modified|size|attributes.
    QStringList names;
    // value(0) of an empty result is an invalid variant, which reads as empty text and gives an
    // empty list. Of each line only the part before the first bar is kept.
    for (const QString &line : out.value(0).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        names.append(line.section(u'|', 0, 0));
    return names;
}

ServerFileDialog::ServerFileDialog(Mode mode, const QStringList &serverFiles, QWidget *parent)
    : TfrmBaseIntfDlg(parent), lFiles(new QLabel(this)), lvFiles(new QListWidget(this)), lFileName(new QLabel(this)),
      edFileName(new QLineEdit(this)), m_mode(mode)
{
    setObjectName(Section);
    lFiles->setObjectName(QStringLiteral("lFiles"));
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lFileName->setObjectName(QStringLiteral("lFileName"));
    edFileName->setObjectName(QStringLiteral("edFileName"));
    lvFiles->addItems(serverFiles);
    lFiles->setBuddy(lvFiles);
    lFileName->setBuddy(edFileName);
    // When restoring, the name can come only from the list; when backing up, a new one can be
    // typed.
    edFileName->setReadOnly(mode == OpenBackup);
    edFileName->setMaxLength(int(MaxFileNameLength));
    btnApply->hide();

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(lFiles);
    layout->addWidget(lvFiles, 1);
    layout->addWidget(lFileName);
    layout->addWidget(edFileName);
    addBodyWidget(body, 1);
    resize(420, 320);

    // setText also works on a read-only field, so this is how OpenBackup gets its name. In
    // SaveBackup the copied name can be edited afterwards.
    connect(lvFiles, &QListWidget::currentTextChanged, edFileName, &QLineEdit::setText);
    // A double click goes through aOK, so it passes the same checks in FormCloseQuery as the
    // button.
    connect(lvFiles, &QListWidget::itemDoubleClicked, aOK, &QAction::trigger);
}

// Valid after OK: before that the field may be empty or hold a name that FormCloseQuery would
// refuse.
QString ServerFileDialog::FileName() const
{
    return WithDefaultExtension(edFileName->text().trimmed(), BackupExtension);
}

void ServerFileDialog::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    setWindowTitle(text(m_mode == SaveBackup ? "TitleBackup" : "TitleRestore"));
    lFiles->setText(text("Files"));
    lFileName->setText(text("FileName"));
}

bool ServerFileDialog::FormCloseQuery(int &modalResult)
{
    // Only OK is checked; closing in another way must work whatever the field holds.
    if (modalResult != mrOk)
        return true;
    const QString name = edFileName->text().trimmed();
    // Returning false keeps the dialog open, so the user can correct the name.
    if (!IsServerFileName(name)) {
        ShowMessageDlg(text("NotAServerFileName"), mdkError, mdbOk);
        return false;
    }
    // The comparison uses the full name with its extension and the list as it was when the dialog
    // was made. In SaveBackup an existing name passes without a question.
    if (m_mode == OpenBackup && lvFiles->findItems(FileName(), Qt::MatchExactly).isEmpty()) {
        ShowMessageDlg(text("NoSuchServerFile"), mdkError, mdbOk);
        return false;
    }
    return true;
}

std::optional<QString> AskServerBackupFile(TdnSocketConnection &connection, ServerFileDialog::Mode mode)
{
    // The list is fetched before the dialog appears, so a failing server call reaches the caller
    // as an exception and no dialog is shown.
    ServerFileDialog dialog(mode, ServerBackupFiles(connection));
    if (RunModal(dialog) != mrOk)
        return std::nullopt;
    return dialog.FileName();
}
