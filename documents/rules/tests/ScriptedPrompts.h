/*
 * Every prompt records its text in shown, and every question then takes its answer from a queue
 * the test fills beforehand; the plain and the warning question draw on the same yesNo queue, in
 * the order they are asked.
 */
#pragma once

#include "documents/rules/DocPrompts.h"

#include <QQueue>
#include <QStringList>

// Answers the questions from a script and keeps every text shown.
class ScriptedPrompts : public DocPrompts
{
public:
    bool askYesNo(const QString &text) override { return take(text, yesNo); }
    bool askWarningYesNo(const QString &text) override { return take(text, yesNo); }
    bool askYesCancel(const QString &text) override { return take(text, yesCancel); }
    PartialAnswer askYesNoAll(const QString &text) override
    {
        shown.append(text);
        return partial.isEmpty() ? PartialAnswer::No : partial.dequeue();
    }
    bool askOnError(const QString &text) override { return take(text, onError); }
    void showError(const QString &text) override { shown.append(text); }

    QQueue<bool> yesNo;
    QQueue<bool> yesCancel;
    QQueue<bool> onError;
    QQueue<PartialAnswer> partial;
    QStringList shown;

private:
    bool take(const QString &text, QQueue<bool> &answers)
    {
        shown.append(text);
        // An exhausted script answers true, and the short circuit keeps dequeue off an empty
        // queue.
        return answers.isEmpty() || answers.dequeue();
    }
};
