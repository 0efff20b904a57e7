// The power-of-attorney dialog as the document dialog runs it: what it
// proposes, what confirm and Cancel hand back, and its keys.

#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "documents/dialogs/EditAtt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the power-of-attorney dialog through EditPowerOfAttorney and plays its user from a
// callback. A test fills a PowerOfAttorney, passes it to run() with the user's actions, and gets
// the call's answer once the dialog has closed. The callback therefore has to end by leaving the
// dialog, with btnOK, btnCancel or Escape. Checks on controls belong inside the callback, while
// the values handed back are read from the PowerOfAttorney afterwards.
const QDate DocDate(2024, 3, 12);
const QStringList Persons{QStringLiteral("Olena Koval"), QStringLiteral("Ivan Petrenko")};

class EditAtt : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
    }

    // Runs the dialog on `attorney` with `user` playing it; answers whether it took the values.
    bool run(PowerOfAttorney &attorney, const std::function<void(TfrmEditAtt &)> &user)
    {
        // The answerer must be in place before the call below, which gives its answer only after
        // the dialog is left. The cast is unchecked, so `user` may only be used while the modal
        // dialog that opens is a TfrmEditAtt.
        ModalAnswererScope answerer([&user](QDialog &dialog) { user(static_cast<TfrmEditAtt &>(dialog)); });
        return EditPowerOfAttorney(nullptr, attorney, DocDate, Persons);
    }
};

TEST_F(EditAtt, ANewOneProposesTheDocumentDateAndConfirmKeepsAnEmptyNumber)
{
    // Nothing is stored yet, so the date expected at the end can only come from DocDate.
    PowerOfAttorney attorney;
    QString caption;
    bool dateEditable = true;
    QStringList offered;
    EXPECT_TRUE(run(attorney, [&](TfrmEditAtt &dialog) {
        caption = dialog.windowTitle();
        dateEditable = dialog.edAttDate->isEnabled();
        // What the controls show is copied out here because the dialog is out of reach once run()
        // has returned.
        for (int i = 0; i < dialog.cbReceived->count(); ++i)
            offered.append(dialog.cbReceived->itemText(i));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }));
    EXPECT_EQ(caption, QStringLiteral("Power of attorney"));
    EXPECT_FALSE(dateEditable) << "no date without a number";
    EXPECT_EQ(offered, Persons);
    // Confirming without a number still counts as taken: the number stays empty, and the proposed
    // date is handed back although its field was disabled.
    EXPECT_EQ(attorney.num, QString());
    EXPECT_EQ(attorney.date, DocDate);
}

TEST_F(EditAtt, ConfirmHandsBackWhatWasTypedAndANameThatIsNoPersonStays)
{
    PowerOfAttorney attorney{QStringLiteral("17"), QDate(2024, 3, 1), QStringLiteral("Olena Koval")};
    QDate shownDate;
    EXPECT_TRUE(run(attorney, [&](TfrmEditAtt &dialog) {
        shownDate = dialog.edAttDate->date();
        EXPECT_EQ(dialog.edAttNum->text(), QStringLiteral("17"));
        EXPECT_TRUE(dialog.edAttDate->isEnabled());
        // Selecting all makes the typed text replace the stored "17" instead of being added to it.
        dialog.edAttNum->selectAll();
        QTest::keyClicks(dialog.edAttNum, QStringLiteral("A-42"));
        dialog.cbReceived->lineEdit()->selectAll();
        QTest::keyClicks(dialog.cbReceived, QStringLiteral("Taras Bondar"));
        // Enter in the name box leaves the unlisted name as typed; the click on btnOK is what
        // confirms.
        QTest::keyClick(dialog.cbReceived, Qt::Key_Return);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }));
    EXPECT_EQ(shownDate, QDate(2024, 3, 1)) << "a stored date wins over the document's";
    EXPECT_EQ(attorney.num, QStringLiteral("A-42"));
    EXPECT_EQ(attorney.received, QStringLiteral("Taras Bondar"));
}

TEST_F(EditAtt, CancelAndEscapeChangeNothing)
{
    const PowerOfAttorney stored{QStringLiteral("17"), QDate(2024, 3, 1), QStringLiteral("Olena Koval")};
    for (const auto &leave : std::initializer_list<std::function<void(TfrmEditAtt &)>>{
             [](TfrmEditAtt &dialog) { QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); },
             [](TfrmEditAtt &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }}) {
        // Both ways of leaving start from a new copy, so a change let through by the first could
        // not hide in the second.
        PowerOfAttorney attorney = stored;
        EXPECT_FALSE(run(attorney, [&leave](TfrmEditAtt &dialog) {
            // Typing first gives the dialog a change to discard; without it, unchanged values
            // would prove nothing.
            QTest::keyClicks(dialog.edAttNum, QStringLiteral("9"));
            leave(dialog);
        }));
        EXPECT_EQ(attorney.num, stored.num);
        EXPECT_EQ(attorney.received, stored.received);
    }
}

TEST_F(EditAtt, EnterMovesOnAndNeverCloses)
{
    PowerOfAttorney attorney;
    EXPECT_TRUE(run(attorney, [](TfrmEditAtt &dialog) {
        const auto focusIsIn = [&dialog](QWidget *control) {
            // The focus may sit in an inner widget of the control, such as its line edit.
            // isAncestorOf is false for the widget itself, hence the separate comparison.
            return dialog.focusWidget() == control || control->isAncestorOf(dialog.focusWidget());
        };
        dialog.edAttNum->setFocus();
        // The date is disabled while there is no number, so one is typed before Enter is expected
        // to move there.
        QTest::keyClicks(dialog.edAttNum, QStringLiteral("5"));
        QTest::keyClick(dialog.edAttNum, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(focusIsIn(dialog.edAttDate));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(focusIsIn(dialog.cbReceived));
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }));
    EXPECT_EQ(attorney.num, QStringLiteral("5"));
}

TEST_F(EditAtt, ApplyKeepsTheDialogOpenAndTakesTheChangeAsSeen)
{
    PowerOfAttorney attorney;
    EXPECT_TRUE(run(attorney, [](TfrmEditAtt &dialog) {
        EXPECT_FALSE(dialog.aApply->isEnabled());
        QTest::keyClicks(dialog.edAttNum, QStringLiteral("8"));
        EXPECT_TRUE(dialog.aApply->isEnabled());
        dialog.btnApply->click();
        EXPECT_TRUE(dialog.isVisible());
        // After Apply the change counts as seen: Modified is off and Apply is disabled again until
        // something else changes.
        EXPECT_FALSE(dialog.Modified);
        EXPECT_FALSE(dialog.aApply->isEnabled());
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }));
    // The applied number is still handed back when btnOK closes the dialog with nothing changed
    // since.
    EXPECT_EQ(attorney.num, QStringLiteral("8"));
}

} // namespace
