/*
 * Shows help pages in a text browser whose history drives the back and forward buttons.
 * ShowHelpWindow keeps a guarded pointer to the window between calls and reuses it while its owner
 * stays the same. Captions are read once, on construction.
 */
#include "kit/widgets/HelpWindow.h"

#include "common/LangText.h"
#include "kit/widgets/FormTools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("frmHelp");
// Relative, so it is resolved against the page on show: from help/en/print.html it leads to
// help/en/index.html.
const QString MainPage = QStringLiteral("index.html");

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window),
      tbHelp(named(new QTextBrowser(this), "tbHelp")),
      btnBack(named(new QPushButton(this), "btnBack")),
      btnForward(named(new QPushButton(this), "btnForward")),
      btnContents(named(new QPushButton(this), "btnContents"))
{
    setObjectName(QStringLiteral("frmHelp"));
    // Closing destroys the window, which also clears the pointer ShowHelpWindow keeps; the next
    // call then builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnBack, btnForward, btnContents}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(tbHelp, 1);
    // There is no history yet; the browser's signals enable the buttons once there is.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    connect(btnBack, &QPushButton::clicked, tbHelp, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, tbHelp, &QTextBrowser::forward);
    connect(tbHelp, &QTextBrowser::backwardAvailable, btnBack, &QPushButton::setEnabled);
    connect(tbHelp, &QTextBrowser::forwardAvailable, btnForward, &QPushButton::setEnabled);
    // The main page lies beside every other page of the same language.
    connect(btnContents, &QPushButton::clicked, this,
            [this] { tbHelp->setSource(tbHelp->source().resolved(QUrl(MainPage))); });
    setCaptions();
    resize(640, 480);
}

void HelpWindow::showPage(const QUrl &page)
{
    tbHelp->setSource(page);
    // Lets the keyboard scroll the page at once.
    tbHelp->setFocus();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void HelpWindow::setCaptions()
{
    setWindowTitle(GetLangText(QStringLiteral("Common"), QStringLiteral("Help")));
    btnBack->setText(GetLangText(Section, QStringLiteral("Back")));
    btnForward->setText(GetLangText(Section, QStringLiteral("Forward")));
    btnContents->setText(GetLangText(Section, QStringLiteral("Contents")));
}

void ShowHelpWindow(const QUrl &page)
{
    static QPointer<HelpWindow> window;
    QWidget *owner = QApplication::activeModalWidget();
    // A modal dialog blocks windows that are not its descendants, so a window with another owner
    // is rebuilt under the present one, losing its history. The delete clears the pointer at once,
    // which makes the next test create the replacement.
    if (window && window->parentWidget() != owner)
        delete window.data();
    if (!window)
        window = new HelpWindow(owner);
    window->showPage(page);
    window->show();
    // A reused window may lie behind others, where show alone would not bring it forward.
    window->raise();
    window->activateWindow();
}
