/*
 * Asks for a password in one of two ways, chosen by the purpose given at construction: a new one
 * typed twice, or a known one typed once under a question. Both ways build the same widgets, and
 * the purpose decides which are visible, which captions they get and when OK is enabled. Edits run
 * passwordsChanged, which updates OK and the mismatch line. The caller reads the typed text with
 * Password; it is not verified here.
 */
#include "shell/PasswordDialog.h"

#include "common/LangText.h"
#include "kit/forms/PlainEnter.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString PasswordDialogLoginSection = QStringLiteral("frmLogin");

QString passwordLoginText(const char *key)
{
    // The key is read as Latin-1, so it must stay a plain ASCII name.
    return GetLangText(PasswordDialogLoginSection, QLatin1StringView(key));
}

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(PasswordDialog::MaxPasswordLength);
    return edit;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *text = new QLabel(parent);
    text->setObjectName(QLatin1StringView(name));
    // The question and the login come from the caller and must show as they are, not as markup.
    text->setTextFormat(Qt::PlainText);
    return text;
}

} // namespace

PasswordDialog::PasswordDialog(Purpose purpose, const QString &userLogin, const QString &question, QWidget *parent)
    : TfrmBaseIntfDlg(parent), m_purpose(purpose), m_userLogin(userLogin), m_question(question)
{
    setObjectName(QStringLiteral("frmPassword"));
    btnApply->hide();
    auto *body = new QWidget(this);
    lText = label(body, "lText");
    lText->setWordWrap(true);
    lText->setMinimumWidth(320);
    lPass = label(body, "lPass");
    edPass = passwordEdit(body, "edPass");
    lConfirm = label(body, "lConfirm");
    edConfirm = passwordEdit(body, "edConfirm");
    lMismatch = label(body, "lMismatch");
    lMismatch->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(12, 12, 12, 8);
    grid->addWidget(lText, 0, 0, 1, 2);
    grid->addWidget(lPass, 1, 0);
    grid->addWidget(edPass, 1, 1);
    grid->addWidget(lConfirm, 2, 0);
    grid->addWidget(edConfirm, 2, 1);
    grid->addWidget(lMismatch, 3, 1);
    grid->setColumnMinimumWidth(1, 220);
    addBodyWidget(body, 1);
    // The second box exists for either purpose, so the code below can use it without a null check;
    // when logging in again it is hidden and stays empty.
    const bool twice = purpose == NewPassword;
    lConfirm->setVisible(twice);
    edConfirm->setVisible(twice);
    for (QLineEdit *edit : {edPass, edConfirm})
        connect(edit, &QLineEdit::textChanged, this, &PasswordDialog::passwordsChanged);
    // Reads m_purpose, which the initialiser list has set by now.
    passwordsChanged();
    edPass->setFocus();
}

QString PasswordDialog::Password() const
{
    return edPass->text();
}

void PasswordDialog::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    if (m_purpose == NewPassword) {
        setWindowTitle(passwordLoginText("NewPassTitle"));
        lText->setText(passwordLoginText("NewPassText").arg(m_userLogin));
    } else {
        setWindowTitle(passwordLoginText("Title"));
        // Gives two lines: the question, then the caption for the user, a colon and the login.
        lText->setText(m_question + u'\n' + passwordLoginText("User") + QStringLiteral(": ") + m_userLogin);
    }
    lPass->setText(passwordLoginText("Pass") + u':');
    lConfirm->setText(passwordLoginText("NewPassAgain") + u':');
    lMismatch->setText(passwordLoginText("NewPassMismatch"));
    adjustSize();
}

void PasswordDialog::ActionListUpdate()
{
    TfrmBaseIntfDlg::ActionListUpdate();
    // Logging in again leaves OK enabled even with an empty box. A new password needs both boxes
    // equal and not empty.
    aOK->setEnabled(m_purpose == LogInAgain || (!edPass->text().isEmpty() && edPass->text() == edConfirm->text()));
}

void PasswordDialog::keyPressEvent(QKeyEvent *event)
{
    // The box in which Enter ends the input: the second for a new password, else the sole visible
    // one.
    QLineEdit *lastBox = m_purpose == NewPassword ? edConfirm : edPass;
    // With OK disabled, or the focus in the first of two boxes, Enter goes on to the base class
    // like other keys.
    if (IsPlainEnter(*event) && lastBox->hasFocus() && aOK->isEnabled()) {
        aOK->trigger();
        // The key is used up here; passing it on would let the base class act on the same Enter
        // again.
        return;
    }
    TfrmBaseIntfDlg::keyPressEvent(event);
}

// OK follows the boxes at once, not after the throttled update.
void PasswordDialog::passwordsChanged()
{
    ActionListUpdate();
    lMismatch->setVisible(m_purpose == NewPassword && !edConfirm->text().isEmpty()
                          && edPass->text() != edConfirm->text());
}
