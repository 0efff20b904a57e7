#pragma once

#include "kit/forms/dnBaseFrame.h"

#include <memory>

class CallCancelled;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class TdnDBGrid;
class TdnPageControl;
class TConsoleDataSet;

// The administrator's SQL console: the typed text (or its selection) runs on
// the server. One query opens as a grid, read-only and cut at the server's row
// limit; anything else runs as a script, once the user confirmed it. The
// server decides which is which and refuses both to anyone but the
// administrator. Either runs with the progress window, whose Cancel stops it
// on the server.
class TfmSQLEditor : public TdnBaseFrame
{
    Q_OBJECT
public:
    explicit TfmSQLEditor(QWidget *parent = nullptr);
    ~TfmSQLEditor() override;

    QSplitter *splitter;
    QPlainTextEdit *memSQL;
    QAction *aExecute;
    QToolButton *btnExecute;
    TdnPageControl *pcResult;
    QWidget *tsRes;
    TdnDBGrid *grdMain;
    QLabel *panRes;
    QWidget *tsMessages;
    QPlainTextEdit *MemoMessages;
    TConsoleDataSet *cdsSQL;

    void DoOpen(const QVariant &param) override;
    void DoHelp() override;
    void SetCaptions() override;
    void UpdateActionList() override;

    void aExecuteExecute();

private:
    QString typedText() const;
    void runQuery(const QVariant &rows, bool capped);
    void runScript(const QString &text);
    void showStopped(const CallCancelled &stopped);
    void showResult(const QString &text);
    void cdsSQLAfterClose();
};
