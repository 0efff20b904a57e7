#include "documents/tests/walk/WalkUser.h"

#include "documents/tests/walk/WalkRecord.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

namespace {

// Long enough for the idle update of a dialog's commands, which waits for the
// event loop to have nothing else to do.
constexpr int SettleMs = 250;
constexpr int ListWaitMs = 5000;
// How long a search edit may take to find what was typed, on a busy machine.
constexpr int SearchWaitMs = 5000;
constexpr int RowAttempts = 5;
// A button the program enables after reading from the server, on a busy machine.
constexpr int EnableWaitMs = 10000;

// The first shown top-level cell of `view` that shows `text`, whatever
// blanks pad it.
QModelIndex cellShowing(const QAbstractItemView &view, const QString &text)
{
    const QAbstractItemModel &model = *view.model();
    const auto *tree = qobject_cast<const QTreeView *>(&view);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            if ((!tree || !tree->isColumnHidden(column)) && cell.data().toString().trimmed() == text)
                return cell;
        }
    }
    return {};
}

// A speed button is usable only while its command is.
bool usable(const QWidget &control)
{
    const auto *speed = qobject_cast<const TdnSpeedButton *>(&control);
    return control.isVisible() && control.isEnabled() && (!speed || !speed->Action() || speed->Action()->isEnabled());
}

} // namespace

QAction &WalkUser::action(QWidget &window, const QString &name) const
{
    goOn();
    auto *found = window.findChild<QAction *>(name);
    if (!found)
        stop(window, QStringLiteral("%1 has no command %2").arg(window.objectName(), name));
    return *found;
}

void WalkUser::click(QWidget &window, const QString &button) const
{
    clickWidget(window, find(window, button), button);
}

void WalkUser::waitUntilUsable(QWidget &window, const QString &button) const
{
    waitUntilUsable(window, find(window, button), button);
}

void WalkUser::waitUntilUsable(QWidget &window, QWidget &control, const QString &name) const
{
    settle();
    if (!QTest::qWaitFor([&control] { return usable(control); }, EnableWaitMs))
        stop(window, QStringLiteral("%1 of %2 cannot be clicked (%3)")
                         .arg(name, window.objectName(),
                              control.isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden")));
    goOn();
}

bool WalkUser::isUsable(QWidget &window, const QString &button) const
{
    return usable(find(window, button));
}

void WalkUser::clickWidget(QWidget &window, QWidget &control, const QString &name) const
{
    waitUntilUsable(window, control, name);
    // Left of the middle: a button that drops a menu has its arrow on the right.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(control.width() / 3, control.height() / 2));
    settle();
    goOn();
}

void WalkUser::trigger(QWidget &window, const QString &name) const
{
    settle();
    QAction &command = action(window, name);
    if (!command.isEnabled())
        stop(window, QStringLiteral("the command %1 of %2 is disabled").arg(name, window.objectName()));
    command.trigger();
    settle();
    goOn();
}

void WalkUser::type(QWidget &window, const QString &edit, const QString &text) const
{
    auto &line = find<QLineEdit>(window, edit);
    if (!line.isEnabled() || line.isReadOnly())
        stop(window, QStringLiteral("%1 of %2 takes no typing").arg(edit, window.objectName()));
    line.setFocus();
    line.selectAll();
    QTest::keyClick(&line, Qt::Key_Delete);
    QTest::keyClicks(&line, text);
    settle();
    goOn();
}

// The search edit completes the first record that begins with what was
// typed once the typing has stopped for its delay; one that searches only
// when asked does it on Down. The walk goes on only after that delay, so
// that a late search changes nothing the walk has moved on to.
void WalkUser::pick(QWidget &window, const QString &searchEdit, const QString &text) const
{
    auto &search = find<TvtSearchEdit>(window, searchEdit);
    TvtTextEdit *editor = search.editor();
    if (!search.isEnabled() || !editor->isEnabled())
        stop(window, QStringLiteral("%1 of %2 takes no typing").arg(searchEdit, window.objectName()));
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::qWait(editor->ChangeDelay());
    const auto found = [&search] { return search.GetID() != 0; };
    if (!QTest::qWaitFor(found, SearchWaitMs)) {
        QTest::keyClick(editor, Qt::Key_Down);
        (void)QTest::qWaitFor(found, SearchWaitMs);
    }
    settle();
    goOn();
    if (!found())
        stop(window, QStringLiteral("%1 of %2 found nothing for \"%3\"").arg(searchEdit, window.objectName(), text));
}

void WalkUser::choose(QWidget &window, const QString &combo, const QString &item) const
{
    chooseIn(window, find<QComboBox>(window, combo), combo, item);
}

void WalkUser::chooseListed(QWidget &window, const QString &searchEdit, const QString &item) const
{
    TdnDBLookupCombo *list = find<TvtSearchEdit>(window, searchEdit).listCombo();
    if (!list || !list->isVisible())
        stop(window, QStringLiteral("%1 of %2 shows no list").arg(searchEdit, window.objectName()));
    chooseIn(window, *list, searchEdit, item);
}

void WalkUser::chooseIn(QWidget &window, QComboBox &box, const QString &name, const QString &item) const
{
    if (!box.isEnabled())
        stop(window, QStringLiteral("%1 of %2 is disabled").arg(name, window.objectName()));
    box.setFocus();
    const int index = box.findText(item);
    if (index < 0)
        stop(window, QStringLiteral("%1 of %2 offers no \"%3\"").arg(name, window.objectName(), item));
    box.setCurrentIndex(index);
    settle();
    goOn();
}

// A long list comes in parts: the row may come after the window shows, and
// a list read again after the click may drop the choice, which the user then
// makes again.
void WalkUser::chooseRow(QWidget &window, const QString &grid, const QString &text) const
{
    auto &view = find<QAbstractItemView>(window, grid);
    for (int attempt = 0; attempt < RowAttempts; ++attempt) {
        QModelIndex cell;
        (void)QTest::qWaitFor([&view, &text, &cell] {
            cell = cellShowing(view, text);
            return cell.isValid();
        }, ListWaitMs);
        goOn();
        if (!cell.isValid())
            stop(window, QStringLiteral("%1 of %2 shows no row of \"%3\"").arg(grid, window.objectName(), text));
        view.scrollTo(cell);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
        settle();
        goOn();
        const QModelIndex chosen = cellShowing(view, text);
        if (chosen.isValid() && view.currentIndex().row() == chosen.row()
            && view.selectionModel()->isRowSelected(chosen.row(), chosen.parent()))
            return;
    }
    stop(window, QStringLiteral("%1 of %2 does not keep the row of \"%3\" chosen").arg(grid, window.objectName(), text));
}

void WalkUser::tick(QWidget &window, const QString &box, bool ticked) const
{
    auto &check = find<QCheckBox>(window, box);
    if (check.isChecked() != ticked)
        clickWidget(window, check, box);
    if (check.isChecked() != ticked)
        stop(window, QStringLiteral("%1 of %2 stays %3").arg(box, window.objectName(),
                                                   ticked ? QStringLiteral("unticked") : QStringLiteral("ticked")));
}

void WalkUser::setDate(QWidget &window, const QString &edit, const QDate &date) const
{
    auto &dateEdit = find<QDateEdit>(window, edit);
    dateEdit.setFocus();
    dateEdit.setDate(date);
    settle();
    goOn();
}

void WalkUser::typeDate(QWidget &window, const QString &edit, const QDate &date) const
{
    type(window, edit, QLocale().toString(date, OptionalDateEdit::displayFormat()));
    QTest::keyClick(&find<QLineEdit>(window, edit), Qt::Key_Return);
    settle();
    goOn();
}

void WalkUser::setTime(QWidget &window, const QString &edit, const QTime &time) const
{
    auto &timeEdit = find<QTimeEdit>(window, edit);
    timeEdit.setFocus();
    timeEdit.setTime(time);
    settle();
    goOn();
}

void WalkUser::settle()
{
    QTest::qWait(SettleMs);
}

void WalkUser::hold(const WalkStopped &stopped)
{
    if (!m_held)
        m_held = stopped;
}

void WalkUser::goOn() const
{
    if (m_held)
        throw *m_held;
}

void WalkUser::stop(const QString &reason) const
{
    throw WalkStopped(m_record.step(), reason);
}

void WalkUser::stop(QWidget &window, const QString &reason) const
{
    m_record.picture(window, QStringLiteral("stopped"));
    stop(reason);
}
