/*
 * Lays out the OK, Cancel and Apply bar of a dialog and decides how the dialog closes and where
 * its focus goes. OK and Apply first pass refusedToNotOwner; then closeWith asks the overridable
 * queries before it calls done. reject joins the Cancel path, so Esc meets the same queries. The
 * first show picks the opening focus, and each show hands the current NextCtrlOnEnter option to
 * the controls that carry its property.
 */
#include "kit/forms/frmBaseIntfDlg.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/FormColors.h"
#include "kit/forms/PlainEnter.h"
#include "kit/widgets/FormTools.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QSize DialogButtonSize(98, 25);

} // namespace

bool NextCtrlOnEnter()
{
    return Profile().NextCtrlOnEnter;
}

// Members are initialised in the order the header declares them, so the actions and panButtons
// must stay declared above the buttons built from them.
TfrmBaseIntfDlg::TfrmBaseIntfDlg(QWidget *parent)
    : TfrmBaseSkin(parent),
      aApply(NewFormAction(this, QStringLiteral("aApply"), QStringLiteral("Применить"))),
      aCancel(NewFormAction(this, QStringLiteral("aCancel"), QStringLiteral("Отменить"))),
      aOK(NewFormAction(this, QStringLiteral("aOK"), QStringLiteral("OK"))),
      panButtons(new QFrame(this)),
      btnOK(NewActionButton(panButtons, QStringLiteral("btnOK"), *aOK, DialogButtonSize)),
      btnCancel(NewActionButton(panButtons, QStringLiteral("btnCancel"), *aCancel, DialogButtonSize)),
      btnApply(NewActionButton(panButtons, QStringLiteral("btnApply"), *aApply, DialogButtonSize)),
      lOKReason(new QLabel(panButtons)),
      m_layout(new QVBoxLayout(this))
{
    aApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(aOK, &QAction::triggered, this, &TfrmBaseIntfDlg::aOKExecute);
    connect(aApply, &QAction::triggered, this, &TfrmBaseIntfDlg::aApplyExecute);
    connect(aCancel, &QAction::triggered, this, &TfrmBaseIntfDlg::aCancelExecute);

    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setFixedHeight(30);
    auto *bar = new QHBoxLayout(panButtons);
    bar->setContentsMargins(4, 2, 4, 3);
    lOKReason->setObjectName(QStringLiteral("lOKReason"));
    lOKReason->setStyleSheet(QStringLiteral("color: #a00000;"));
    lOKReason->setMinimumWidth(0);
    bar->addWidget(lOKReason, 1);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    bar->addWidget(btnApply);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(panButtons);

    // Enter on a focused Cancel would close the dialog and lose what was
    // typed: neither Cancel nor Apply ever answers Enter.
    btnCancel->setAutoDefault(false);
    btnApply->setAutoDefault(false);
    if (!NextCtrlOnEnter())
        btnOK->setDefault(true);
    for (const auto &[key, next] : {std::pair{Qt::Key_Up, false}, std::pair{Qt::Key_Down, true}}) {
        // Ctrl+Up carries false (back) and Ctrl+Down true (on); the lambda copies the flag, as the
        // loop variable is gone when the key is pressed.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, next] { moveFocus(next); });
    }
}

void TfrmBaseIntfDlg::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    const QString common = QStringLiteral("Common");
    aOK->setText(GetLangText(common, QStringLiteral("OK")));
    aCancel->setText(GetLangText(common, QStringLiteral("Cancel")));
    aApply->setText(GetLangText(common, QStringLiteral("Apply")));
}

void TfrmBaseIntfDlg::reject()
{
    // QDialog calls reject on Esc and from its close event. If a query refuses, done is not
    // called, the dialog stays visible and QDialog ignores the close event.
    aCancelExecute();
}

bool TfrmBaseIntfDlg::FormCloseQuery(int &)
{
    return true;
}

bool TfrmBaseIntfDlg::MayCloseUnsaved(int &)
{
    return true;
}

// Only tells the reason; enabling or disabling aOK is left to the caller.
void TfrmBaseIntfDlg::ShowOKBlock(const OKBlock &block)
{
    QWidget *field = block.reason.isEmpty() ? nullptr : block.field;
    // When the block moves from field A to field B, A loses its mark before B gets one. The
    // QPointer reads null if A has been deleted meanwhile.
    if (m_blockedField && m_blockedField != field) {
        m_blockedField->setToolTip(QString());
        showMissing(m_blockedField, false);
    }
    m_blockedField = field;
    if (field) {
        field->setToolTip(block.reason);
        showMissing(field, true);
    }
    lOKReason->setText(block.reason);
    lOKReason->setToolTip(block.reason);
    btnOK->setToolTip(block.reason);
}

OKBlock TfrmBaseIntfDlg::MissingField(QWidget *field, const QString &caption)
{
    return {field, GetLangText(QStringLiteral("Common"), QStringLiteral("OKOffFill"))
                       .arg(caption.isEmpty() ? FieldCaption(field) : caption)};
}

void TfrmBaseIntfDlg::addBodyWidget(QWidget *widget, int stretch)
{
    // Inserting at the bar's own index pushes the bar down: with one part present the bar is at 1,
    // so the second part takes 1 and the bar moves to 2.
    m_layout->insertWidget(m_layout->indexOf(panButtons), widget, stretch);
}

void TfrmBaseIntfDlg::showEvent(QShowEvent *event)
{
    TfrmBaseSkin::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        focusFirstField();
    }
    ApplyGridColorsToAll(*this);
    passNextCtrlOnEnter();
}

void TfrmBaseIntfDlg::keyPressEvent(QKeyEvent *event)
{
    // Returning before the base call keeps QDialog from answering Enter with its default button.
    if (IsPlainEnter(*event) && NextCtrlOnEnter()) {
        moveFocus(true);
        return;
    }
    TfrmBaseSkin::keyPressEvent(event);
}

void TfrmBaseIntfDlg::aOKExecute()
{
    if (!refusedToNotOwner())
        closeWith(mrOk);
}

void TfrmBaseIntfDlg::aApplyExecute()
{
    if (!refusedToNotOwner())
        closeWith(mrYes);
}

void TfrmBaseIntfDlg::aCancelExecute()
{
    closeWith(mrCancel);
}

bool TfrmBaseIntfDlg::refusedToNotOwner()
{
    if (NotOwner)
        ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("notAdocOwner")), mdkError, mdbOk);
    return NotOwner;
}

// The queries get the local copy by reference. If MayCloseUnsaved turns mrCancel into mrOk and
// returns true, FormCloseQuery is asked about mrOk and done closes with what it leaves there.
void TfrmBaseIntfDlg::closeWith(int modalResult)
{
    // Either query may turn the result into another.
    if (modalResult == mrCancel && !MayCloseUnsaved(modalResult))
        return;
    if (FormCloseQuery(modalResult))
        done(modalResult);
}

void TfrmBaseIntfDlg::moveFocus(bool next)
{
    focusNextPrevChild(next);
}

// The button bar comes first in the focus chain, being made before the
// dialog's own controls; a dialog that chose no control opens on its first
// field, not on the first button it can focus.
void TfrmBaseIntfDlg::focusFirstField()
{
    // focusWidget also reports a setFocus made before the dialog was shown, so a choice made in a
    // constructor counts.
    const QWidget *chosen = focusWidget();
    if (chosen && !panButtons->isAncestorOf(chosen))
        return;
    // The focus chain is a ring that comes back to the dialog; with no field in it the focus stays
    // as it was.
    for (QWidget *control = nextInFocusChain(); control != this; control = control->nextInFocusChain()) {
        if (isField(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool TfrmBaseIntfDlg::isField(const QWidget *control) const
{
    // The policy is a set of bits: StrongFocus contains TabFocus, ClickFocus does not. isVisibleTo
    // leaves out fields on a hidden page, and the window test those of another window parented to
    // this one.
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(this)
           && control->window() == this && !panButtons->isAncestorOf(control) && !qobject_cast<const QTabBar *>(control);
}

void TfrmBaseIntfDlg::passNextCtrlOnEnter()
{
    const bool goNext = NextCtrlOnEnter();
    for (QWidget *control : findChildren<QWidget *>()) {
        // Without this test setProperty would add a dynamic property to controls that know nothing
        // of it.
        if (control->property("GoNextOnEnter").isValid())
            control->setProperty("GoNextOnEnter", goNext);
    }
}
