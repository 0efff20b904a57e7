/*
 * Asks for a new password typed twice and lets OK through while both boxes hold the same non-empty
 * text. Each edit in either box runs passwordsChanged, which sets OK and the mismatch line from
 * the texts as they stand. The caller reads the result with Password; nothing is stored here.
 */
#include "shell/NewPasswordDialog.h"

#include "common/LangText.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString LoginSection = QStringLiteral("frmLogin");

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setEchoMode(QLineEdit::Password);
    // Typed and pasted text alike stops at this length.
    edit->setMaxLength(NewPasswordDialog::MaxPasswordLength);
    return edit;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *text = new QLabel(parent);
    text->setObjectName(QLatin1StringView(name));
    // Without this a login holding markup, such as "<b>x", would be shown as rich text.
    text->setTextFormat(Qt::PlainText);
    return text;
}

} // namespace

NewPasswordDialog::NewPasswordDialog(const QString &userLogin, QWidget *parent)
    : TfrmBaseIntfDlg(parent), m_userLogin(userLogin)
{
    setObjectName(QStringLiteral("frmNewPassword"));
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
    for (QLineEdit *edit : {edPass, edConfirm})
        connect(edit, &QLineEdit::textChanged, this, &NewPasswordDialog::passwordsChanged);
    // Sets the starting state: with both boxes empty OK is disabled and the mismatch line hidden.
    passwordsChanged();
    edPass->setFocus();
}

QString NewPasswordDialog::Password() const
{
    return edPass->text();
}

void NewPasswordDialog::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    setWindowTitle(GetLangText(LoginSection, QStringLiteral("NewPassTitle")));
    // The login takes the place of the text's lowest numbered marker, so each translation needs a
    // %1.
    lText->setText(GetLangText(LoginSection, QStringLiteral("NewPassText")).arg(m_userLogin));
    lPass->setText(GetLangText(LoginSection, QStringLiteral("Pass")) + u':');
    lConfirm->setText(GetLangText(LoginSection, QStringLiteral("NewPassAgain")) + u':');
    lMismatch->setText(GetLangText(LoginSection, QStringLiteral("NewPassMismatch")));
    adjustSize();
}

void NewPasswordDialog::ActionListUpdate()
{
    TfrmBaseIntfDlg::ActionListUpdate();
    // Set after the base class's update, so that this rule decides. "abc" and "abc" enable OK;
    // "abc" and "ab", or two empty boxes, do not.
    aOK->setEnabled(!edPass->text().isEmpty() && edPass->text() == edConfirm->text());
}

// OK follows the boxes at once, not after the throttled update.
void NewPasswordDialog::passwordsChanged()
{
    ActionListUpdate();
    // An empty second box is no mismatch yet: after "abc" alone OK is off but no warning shows.
    // Typing "a" below it brings the warning, and completing "abc" removes it.
    lMismatch->setVisible(!edConfirm->text().isEmpty() && edPass->text() != edConfirm->text());
}
