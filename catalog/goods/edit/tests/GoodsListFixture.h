#pragma once

// The goods list's commands on a real server, driven as a user drives them:
// the list opened in a pick window or not, the message boxes answered by the
// test.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "kit/widgets/ModalRunner.h"

#include <QVBoxLayout>
#include <optional>

class GoodsListCommandsTest : public GoodsListTest
{
protected:
    // Opens the list on goods group `group` as the navigation window does; in
    // a pick window with `context` when it is a pick for a document.
    TfmMaterials &showList(int group, bool pickWindow = false,
                           const std::optional<DocContextRecord> &context = std::nullopt)
    {
        dialog = std::make_unique<TfmMaterials>();
        TfmMaterials &list = *dialog;
        list.setConnection(&own());
        list.PickMode = pickWindow;
        list.SetOnDate(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        list.SetGrpID(group);
        if (pickWindow)
            list.DoSomething();
        list.DoOpen(QVariant());
        list.SetParam(0);
        if (context)
            list.setDocContext(*context);
        list.resize(760, 520);
        list.show();
        list.DoShow();
        return list;
    }

    // Selects the rows of `ids` in that order; the last is the focused row.
    void selectIds(const QList<int> &ids)
    {
        select(*dialog, ids);
        dialog->UpdateActionList();
    }
    QList<int> shownIds() const { return GoodsListTest::shownIds(*dialog); }

    // Answers the message boxes in turn: a question gets the next of `answers`
    // (none left: No), a plain message OK.
    void answerQuestions(QList<int> answers)
    {
        shell.onMessage = [this, answers](const MessageDlgRequest &request) mutable {
            messages.append(request);
            if (request.buttons == mdbOk)
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        };
    }
};
