// The navigation window's two find panels: the field list the frame offers,
// the criterion, find as you type, the keys, and the flash of a failed find.

#include "shell/navigation/frmCCMain.h"

#include "kit/style/TColor.h"
#include "kit/widgets/dnSpeedButton.h"
#include "shell/navigation/NavigationRules.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QThread>

namespace {

// The error colour of the program's find edits.
const QColor FindFailedColor(0xFF, 0x65, 0x63);
constexpr int FindFailedFlashMs = 100;

} // namespace

// The frame calls this with its field list and its last search. The list is replaced in any case;
// field, criterion and text are restored only for a usable SearchID.
void TfrmCCMain::WMSetFindParams(const QList<FindField> &fields, const FrameFindParams &params)
{
    QLineEdit *target = edFind->hasFocus() ? edFind : edFind2;
    // While this is set, cbFindFieldChange and edFind2Change return early and cbFindCriteriaChange
    // leaves the frame alone, so that filling the controls is not sent back to the frame as the
    // user's choice.
    const QScopedValueRollback updating(FindUpdating, true);
    rebuildFindMenu(fields);
    // SearchID is an index into the list just stored, with -1 for no choice. With three fields 2
    // passes and 3 is refused, which leaves the criterion and the text as they were.
    if (params.SearchID == -1 || params.SearchID >= FindFields.size())
        return;
    checkFindField(params.SearchID);
    setCriterion(CriterionOfLocateType(params.LocateType));
    // After NotFound the edit shows LastFound in place of the refused text. The cursor then goes
    // to the end without a selection, so further typing appends instead of replacing.
    target->setText(params.NotFound ? params.LastFound : params.FindText);
    target->end(false);
}

void TfrmCCMain::rebuildFindMenu(const QList<FindField> &fields)
{
    // removeAction just detaches an action from the menu. The menu is also its parent and would
    // keep it alive, hence the delete.
    for (QAction *item : std::as_const(FindMenuItems)) {
        pmFind->removeAction(item);
        delete item;
    }
    FindMenuItems.clear();
    cbFindField->clear();
    FindFields = fields;
    // The fields go in front of the menu's first remaining action, in list order. If the menu is
    // empty this is null, and insertAction then appends.
    QAction *before = pmFind->actions().value(0);
    // An action group is exclusive by default: checking one field unchecks the others, so DoFind
    // finds at most one checked.
    auto *group = new QActionGroup(pmFind);
    for (const FindField &field : fields) {
        auto *item = new QAction(field.caption, pmFind);
        item->setCheckable(true);
        item->setData(field.tag);
        group->addAction(item);
        pmFind->insertAction(before, item);
        // One index serves FindMenuItems, FindFields and cbFindField, and is also the search ID
        // told to the frame. The three must be filled in the same order.
        const int index = int(FindMenuItems.size());
        connect(item, &QAction::triggered, this, [this, index] {
            checkFindField(index);
            if (TdnBaseFrame *frame = CurrentFrame())
                frame->SetCurrentSearchID(index);
        });
        FindMenuItems.append(item);
        cbFindField->addItem(field.caption);
    }
}

// Brings the menu and the combo box to the same field without telling the frame. Callers acting
// for the user call SetCurrentSearchID themselves.
void TfrmCCMain::checkFindField(int index)
{
    if (index < 0 || index >= FindMenuItems.size())
        return;
    FindMenuItems.at(index)->setChecked(true);
    // The rollback restores the earlier value, not false, so under WMSetFindParams the flag stays
    // set after this returns.
    const QScopedValueRollback updating(FindUpdating, true);
    cbFindField->setCurrentIndex(index);
}

void TfrmCCMain::setCriterion(int criterion)
{
    cbFindCriteria->setCurrentIndex(criterion);
}

int TfrmCCMain::checkedCriterion() const
{
    if (aFindConcurr->isChecked())
        return fcWholeValue;
    if (aFindSubstr->isChecked())
        return fcSubstring;
    return fcFromBeginning;
}

void TfrmCCMain::cbFindFieldChange(int index)
{
    if (FindUpdating || index < 0)
        return;
    checkFindField(index);
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->SetCurrentSearchID(index);
}

void TfrmCCMain::cbFindCriteriaChange(int index)
{
    // The order must match the combo box entries and the criterion values: setCriterion uses a
    // criterion as the combo index, and the index goes to LocateTypeOfCriterion below.
    const QList<QAction *> criteria{aFindBegin, aFindConcurr, aFindSubstr};
    if (index < 0 || index >= criteria.size())
        return;
    criteria.at(index)->setChecked(true);
    // The action above is checked even while the window is hidden or being filled; it is just the
    // message to the frame that is held back.
    if (isVisible() && !FindUpdating) {
        if (TdnBaseFrame *frame = CurrentFrame())
            frame->SetLocateType(LocateTypeOfCriterion(index));
    }
}

void TfrmCCMain::pmFindPopup()
{
    if (QAction *separator = findChild<QAction *>(QStringLiteral("sepFindFields")))
        separator->setVisible(!FindMenuItems.isEmpty());
    // Checks the criterion action that belongs to the combo box entry before the menu shows. In a
    // visible window this also sends the locate type to the frame again.
    cbFindCriteriaChange(cbFindCriteria->currentIndex());
}

void TfrmCCMain::edFindChange()
{
    if (aContextFind->isChecked())
        aFind->trigger();
}

void TfrmCCMain::edFind2Change()
{
    // Without the FindUpdating test, the text put back by WMSetFindParams would start another
    // search.
    if (aContextFind->isChecked() && !FindUpdating)
        aFind2->trigger();
}

void TfrmCCMain::DoFind(bool bottom, bool forward)
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return;
    // WMSetTreeItem reads this flag: a tree item reported during the search is located without its
    // previous one.
    const QScopedValueRollback finding(Finding, true);
    QString fieldName;
    for (int index = 0; index < FindMenuItems.size(); ++index) {
        if (FindMenuItems.at(index)->isChecked() && index < FindFields.size())
            fieldName = FindFields.at(index).fieldName;
    }
    const QString text = bottom ? edFind2->text() : edFind->text();
    runReporting([&] { frame->DoFind(fieldName, text, LocateTypeOfCriterion(checkedCriterion()), forward); });
}

void TfrmCCMain::WMSearchFailed()
{
    QLineEdit *edit = edFind->hasFocus() ? edFind : edFind2;
    QPalette flashed = edit->palette();
    const QPalette normal = flashed;
    flashed.setColor(QPalette::Base, FindFailedColor);
    edit->setPalette(flashed);
    // The sleep below blocks the event loop, so a deferred update would not be painted before the
    // normal palette is back. repaint draws the colour at once.
    edit->repaint();
    QApplication::beep();
    QThread::msleep(FindFailedFlashMs);
    edit->setPalette(normal);
}

void TfrmCCMain::keyPressEvent(QKeyEvent *event)
{
    // With no find edit given, plain arrows and Enter are left alone here, and just the Ctrl
    // combinations can match.
    if (handleFindKey(*event, nullptr))
        return;
    NavigationWindow::keyPressEvent(event);
}

bool TfrmCCMain::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == edFind || watched == edFind2) && event->type() == QEvent::KeyPress) {
        if (handleFindKey(*static_cast<QKeyEvent *>(event), static_cast<QLineEdit *>(watched)))
            return true;
    }
    return NavigationWindow::eventFilter(watched, event);
}

// The window sees the keys before its controls: the find edits search up and
// down, Ctrl+F and Ctrl+Down go to the bottom find edit, Ctrl+Up to the frame.
// `findEdit` is the find edit the key was typed into, if any.
bool TfrmCCMain::handleFindKey(QKeyEvent &event, const QLineEdit *findEdit)
{
    // Keypad keys, and arrow keys on some platforms, carry KeypadModifier, which would make the
    // exact comparisons below fail.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_F || key == Qt::Key_Down)) {
        // The key counts as handled whenever the panel itself is not hidden, even if the edit is
        // not visible and gets no focus.
        if (!panFindBottom->isHidden() && edFind2->isVisible())
            edFind2->setFocus();
        return !panFindBottom->isHidden();
    }
    if (modifiers == Qt::ControlModifier && key == Qt::Key_Up) {
        TdnBaseFrame *frame = CurrentFrame();
        if (frame)
            frame->DoSetFocus();
        return frame != nullptr;
    }
    const bool inBottom = findEdit == edFind2;
    const bool inTop = findEdit == edFind;
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down) && (inBottom || inTop)) {
        DoFind(inBottom, key == Qt::Key_Down);
        return true;
    }
    // Blank text, such as three spaces, is not handled here, and Enter goes on to the edit.
    if (inBottom && (key == Qt::Key_Return || key == Qt::Key_Enter) && !edFind2->text().trimmed().isEmpty()) {
        if (IsPicker() && !aContextFind->isChecked()) {
            // A disabled action ignores trigger, so the state of aSelect is brought up to date
            // first.
            updateSelectState();
            aSelect->trigger();
        }
        if (TdnBaseFrame *frame = CurrentFrame()) {
            if (IsPicker())
                frame->DoAfterFind();
            else
                frame->DoSetFocus();
        }
        return true;
    }
    return false;
}
