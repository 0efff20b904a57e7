#pragma once

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "testsupport/client/AdminSessionFixture.h"

#include <QDateTime>
#include <QString>
#include <QTest>
#include <memory>

// A test of the edit dialog `Dialog` on the administrator's session: the
// dialog made and loaded as an opener does, and shown as the user sees it.
// The answerers of the dialogs it opens and of its questions are dropped
// with it when the test ends.
template <class Dialog>
class EditDialogTest : public AdminSessionTest
{
protected:
    void TearDown() override
    {
        SetModalAnswerer(nullptr);
        SetMessageDlgHandler(nullptr);
        dialog.reset();
        AdminSessionTest::TearDown();
    }

    // Made by an opener of `parentName` on `onDate`, and loaded with record
    // `id` (0 a new one), as a copy when `copy` says so.
    Dialog &load(const QString &parentName, const QDateTime &onDate, int id, bool copy)
    {
        dialog = std::make_unique<Dialog>();
        dialog->SetParentName(parentName);
        dialog->SetOnDate(onDate);
        dialog->CopyMode = copy;
        dialog->setid(id);
        return *dialog;
    }

    void showDialog()
    {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The idle update has run on what the dialog shows now.
    void settle()
    {
        dialog->requestActionUpdate();
        QTest::qWait(250);
    }

    std::unique_ptr<Dialog> dialog;
};
