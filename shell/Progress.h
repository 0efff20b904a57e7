#pragma once

#include "kit/forms/frmBaseSkin.h"

#include <QDateTime>
#include <QTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The one progress window of the client. A long operation shows it, sets its
// caption, text and bar while it works and hides it at the end; the shell's
// progress runs (ProgressRuns) do so for the client's work. While it is shown the program's other windows take no
// input, but no modal loop runs: the caller goes on with its work, and the
// window repaints and its clock runs while the work's calls wait for the
// server. The user cannot close it.
//
// Start runs a clock: every second the text line shows the time gone by before
// the text, and the bar moves one step up to its maximum, for work whose steps
// cannot be counted. An optional detail line with its own bar, and the OK,
// Skip and Cancel buttons (whose choice the window keeps) can be shown; every
// show starts without them.
class TfrmProgress : public TfrmBaseSkin
{
    Q_OBJECT
public:
    // The choice of the buttons.
    enum ButtonResult { brNone = 0, brOK = 1, brCancel = 2, brSkip = 5 };

    explicit TfrmProgress(QWidget *parent = nullptr);

    QFrame *panAnime;
    QFrame *panMain;
    QLabel *lText;
    QProgressBar *pbMain;
    QFrame *panDetail;
    QLabel *lDet;
    QProgressBar *pbDet;
    QFrame *panButtons;
    QPushButton *butOK;
    QPushButton *butSkip;
    QPushButton *butCancel;

    void SetText(const QString &text);
    void SetDetailText(const QString &text);
    void ShowDetail();
    void HideDetail();
    // The detail line shown with its bar from 0 to `maximum` and no text.
    void StartDetail(int maximum);
    void SetButtons(bool showOK, bool showSkip, bool showCancel);
    void ResetResult() { m_buttonResult = brNone; }
    // No detail line, no buttons, no text.
    void Reset();
    // The bar from 0 to `maximum`, the clock started, the window shown.
    void Start(int maximum);
    // The clock stops; OK then hides the window.
    void Stop();
    // Stop, leaving only the OK button.
    void Finish();
    void StepIt();
    void StepDetail();

    int ButtonResult() const { return m_buttonResult; }

    void SetCaptions() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void timerTick();
    void butOKClick();
    void repaintNow();

    QTimer m_clock;
    QDateTime m_startTime;
    QString m_text;
    int m_buttonResult = brNone;
    bool m_finished = false;
};
