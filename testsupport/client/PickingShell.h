#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/ModalOpeners.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

// A pick window that picks `answer` at once, as the shell's navigation window
// answers the window that opened it, and keeps what it was asked.
class PickingWindow : public IPickWindow
{
public:
    PickingWindow(int frameKind, int answer, QStringList &asked) : m_frameKind(frameKind), m_answer(answer), m_asked(asked) {}
    void setCaller(IPickCaller *caller) override { m_caller = caller; }
    void SetOnDate(const QDateTime &date) override { m_asked.append(date.date().toString(Qt::ISODate)); }
    void SetParam(int) override {}
    void SetViewType(int viewType) override { m_asked.append(QStringLiteral("view %1").arg(viewType)); }
    void SetID(int id) override { m_asked.append(QStringLiteral("on %1").arg(id)); }
    IStockPickFrame *stockFrame() override { return nullptr; }
    int showModal() override
    {
        if (m_caller)
            m_caller->WMRefresh(m_answer, m_frameKind);
        return 1;
    }

private:
    int m_frameKind;
    int m_answer;
    QStringList &m_asked;
    IPickCaller *m_caller = nullptr;
};

// A shell whose pick windows pick `answer`; `asked` keeps "<frame kind>
// <frame>" of each, then what it was asked.
class PickingShell : public ScriptedShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        asked.append(QStringLiteral("%1 %2").arg(frameKind).arg(section));
        return std::make_unique<PickingWindow>(frameKind, answer, asked);
    }

    int answer = 0;
    QStringList asked;
};

// Runs `work` with pick windows that pick `answer`, then gives the client
// `shell` back; what the pick windows were asked, as PickingShell keeps it.
inline QStringList answerPickers(int answer, ScriptedShell &shell, const std::function<void()> &work)
{
    PickingShell picking;
    picking.answer = answer;
    SetClientShell(&picking);
    work();
    SetClientShell(&shell);
    return picking.asked;
}
