/*
 * Steps the user through the pages of a stacked widget with Back, Next and Cancel. Back and Next
 * look for a page with the tag-aware search and change the current index; the stack's
 * currentChanged signal then renews the Next caption, the focus and the actions in pcMainChange.
 * Next on the last page and Cancel end the wizard through done. Captions are first set on the
 * first show, when the pages a descendant's constructor added are already counted.
 */
#include "kit/forms/frmBaseWizard.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ScreenLock.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tag is a dynamic property of the page widget, so it stays with its page when other pages are
// inserted before it.
const char *const TagProperty = "Tag";
const QSize WizardButtonSize(80, 22);

QFrame *newLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1StringView(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// With tags 0, 1, 1, 0 a step forward from page 0 passes 1 and 2 and returns 3, and a step back
// from 3 returns 0. With tags 0, 1 a step forward from 0 runs off the end and returns -1. The
// first check also covers an empty stack, whose current index is -1.
int FindNextPage(const QList<int> &pageTags, bool forward, int index)
{
    const auto isPage = [&pageTags](int i) { return i >= 0 && i < pageTags.size(); };
    if (!isPage(index))
        return -1;
    int reached = index;
    // The step comes before the test, so the tag of the starting page plays no part.
    do {
        reached += forward ? 1 : -1;
        if (!isPage(reached))
            return -1;
    } while (pageTags[reached] == 1);
    return reached;
}

// The initialisers follow the header's order of declaration: each panel and action must stay
// declared above the buttons and lines that take it.
TfrmBaseWizard::TfrmBaseWizard(QWidget *parent)
    : TfrmBaseSkin(parent),
      panButtons(new QFrame(this)),
      dnBevel1(newLine(panButtons, "dnBevel1")),
      aCancel(NewFormAction(this, QStringLiteral("aCancel"), QStringLiteral("Отмена"))),
      aNext(NewFormAction(this, QStringLiteral("aNext"), QStringLiteral("Вперёд >"))),
      aPrior(NewFormAction(this, QStringLiteral("aPrior"), QStringLiteral("< Назад"))),
      pcMain(new QStackedWidget(this)),
      tsMain(new QWidget(pcMain)),
      btnPrior(NewActionButton(panButtons, QStringLiteral("btnPrior"), *aPrior, WizardButtonSize)),
      btnCancel(NewActionButton(panButtons, QStringLiteral("btnCancel"), *aCancel, WizardButtonSize)),
      btnNext(NewActionButton(panButtons, QStringLiteral("btnNext"), *aNext, WizardButtonSize)),
      panHeader(new QFrame(this)),
      dnBevel9(newLine(panHeader, "dnBevel9")),
      btnLock(NewToolButton(panHeader, QStringLiteral("btnLock"), LockGlyph(), ToolButtonSize)),
      btnSendErrMessage(
          NewToolButton(panHeader, QStringLiteral("btnSendErrMessage"), SendErrMessageGlyph(), ToolButtonSize)),
      btnHelp(NewToolButton(panHeader, QStringLiteral("btnHelp"), HelpGlyph(), ToolButtonSize))
{
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsMain->setObjectName(QStringLiteral("tsMain"));
    // The first page added becomes current and emits currentChanged. The signal is connected
    // further down, so pcMainChange does not run during construction.
    pcMain->addWidget(tsMain);

    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setFixedHeight(60);
    panHeader->setAutoFillBackground(true);
    panHeader->setBackgroundRole(QPalette::Base);
    auto *header = new QVBoxLayout(panHeader);
    header->setContentsMargins(0, 4, 0, 0);
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(4, 0, 4, 0);
    tools->addStretch();
    tools->addWidget(btnLock);
    tools->addWidget(btnSendErrMessage);
    tools->addWidget(btnHelp);
    header->addLayout(tools);
    header->addStretch();
    header->addWidget(dnBevel9);
    // A child hidden explicitly stays hidden when its window is shown, until someone calls show on
    // it.
    panHeader->hide();

    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setFixedHeight(41);
    auto *bar = new QVBoxLayout(panButtons);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(dnBevel1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(btnCancel);
    bar->addLayout(buttons);
    // The buttons are created as Back, Cancel, Next, so the Tab order has to be set to follow the
    // order on screen.
    setTabOrder(btnPrior, btnNext);
    setTabOrder(btnNext, btnCancel);
    // Enter goes on; on a focused Back or Cancel it would undo what was typed.
    btnNext->setDefault(true);
    btnPrior->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(panHeader);
    form->addWidget(pcMain, 1);
    form->addWidget(panButtons);

    connect(aPrior, &QAction::triggered, this, &TfrmBaseWizard::aPriorExecute);
    connect(aNext, &QAction::triggered, this, &TfrmBaseWizard::aNextExecute);
    connect(aCancel, &QAction::triggered, this, &TfrmBaseWizard::aCancelExecute);
    connect(pcMain, &QStackedWidget::currentChanged, this, &TfrmBaseWizard::pcMainChange);
    connect(btnLock, &QToolButton::clicked, this, [] { LockScreen(ClientSession::current().connection()); });
    connect(btnSendErrMessage, &QToolButton::clicked, this, [] { ShowSendMsg(QString()); });
    // The object name is read at the click, after a descendant's constructor has set its own.
    connect(btnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(objectName()); });
}

void TfrmBaseWizard::SetPageTag(int index, int tag)
{
    // `index` must be a page of pcMain; it is used unchecked here and in PageTag.
    pcMain->widget(index)->setProperty(TagProperty, tag);
}

int TfrmBaseWizard::PageTag(int index) const
{
    // A page that was never tagged gives an invalid variant, which reads as 0, so Back and Next
    // stop on it.
    return pcMain->widget(index)->property(TagProperty).toInt();
}

int TfrmBaseWizard::FindNextPage(bool forward, int index) const
{
    QList<int> tags;
    for (int i = 0; i < pcMain->count(); ++i)
        tags.append(PageTag(i));
    // The :: is needed: inside the class the plain name finds only the member.
    return ::FindNextPage(tags, forward, index);
}

void TfrmBaseWizard::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    const QString common = QStringLiteral("Common");
    btnLock->setToolTip(GetLangText(common, QStringLiteral("Lock")));
    btnHelp->setToolTip(GetLangText(common, QStringLiteral("Help")));
    btnSendErrMessage->setToolTip(GetLangText(common, QStringLiteral("SendErrMessage")));
    aPrior->setText(QStringLiteral("< ") + GetLangText(common, QStringLiteral("Prior")));
    aCancel->setText(GetLangText(common, QStringLiteral("Cancel")));
    setNextCaption();
}

void TfrmBaseWizard::reject()
{
    aCancelExecute();
}

void TfrmBaseWizard::ActionListUpdate()
{
    // Goes by position alone: if all earlier pages are passed over, Back stays enabled and leaves
    // the wizard where it is.
    aPrior->setEnabled(pcMain->currentIndex() > 0);
    // Runs at each update, so a descendant that wants Next off must call this first and disable it
    // afterwards.
    aNext->setEnabled(true);
}

void TfrmBaseWizard::aPriorExecute()
{
    const int page = FindNextPage(false, pcMain->currentIndex());
    if (page >= 0)
        pcMain->setCurrentIndex(page);
}

void TfrmBaseWizard::aNextExecute()
{
    if (isOnLastPage()) {
        done(mrOk);
        return;
    }
    const int page = FindNextPage(true, pcMain->currentIndex());
    if (page >= 0)
        pcMain->setCurrentIndex(page);
}

void TfrmBaseWizard::aCancelExecute()
{
    // Set before done, so that code run by the closing already sees it.
    Cancelled = true;
    done(mrCancel);
}

void TfrmBaseWizard::pcMainChange()
{
    // The last page may have become current or been left, which changes the caption, and Back
    // depends on the new index.
    setNextCaption();
    focusFirstControlOf(pcMain->currentWidget());
    requestActionUpdate();
}

bool TfrmBaseWizard::isOnLastPage() const
{
    // Pages that are passed over count too: with tags 0, 0, 1 page 1 is not the last, so its
    // button still reads Next and a step from it finds no page.
    return pcMain->currentIndex() == pcMain->count() - 1;
}

void TfrmBaseWizard::setNextCaption()
{
    const QString common = QStringLiteral("Common");
    aNext->setText(isOnLastPage() ? GetLangText(common, QStringLiteral("Finish"))
                                  : GetLangText(common, QStringLiteral("Next")) + QStringLiteral(" >"));
}

void TfrmBaseWizard::focusFirstControlOf(QWidget *page)
{
    // The focus chain is a ring through the whole window, so controls outside the page are passed
    // over until the walk returns to the page.
    for (QWidget *control = page->nextInFocusChain(); control && control != page;
         control = control->nextInFocusChain()) {
        if (!page->isAncestorOf(control))
            continue;
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(page)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // The page has nothing to focus; the stack takes the focus so that it does not stay on the
    // control that had it.
    pcMain->setFocus();
}
