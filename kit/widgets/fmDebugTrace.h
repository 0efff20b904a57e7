#pragma once

#include <QDialog>

class QPlainTextEdit;
class TxButton;

// The window in which a developer or support person reads the client's method
// trace: the latest trace entries, or the profiler's slowest or most called
// methods.
class TfmDebugTrace : public QDialog
{
    Q_OBJECT
public:
    enum Mode { TraceDump = 0, TopByTime = 1, TopByCalls = 2 };

    explicit TfmDebugTrace(QWidget *parent = nullptr);

    // Fills the text with what `mode` shows; any other number leaves it empty.
    void SetMode(int mode);

public slots:
    void ButOKClick();
    void ButCancelClick();

private:
    QPlainTextEdit *m_debugOut;
    TxButton *m_butOK;
    TxButton *m_butCancel;
};
