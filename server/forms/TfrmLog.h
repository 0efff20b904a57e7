#pragma once

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
namespace srv {
class TdmData;
}

// The server log viewer: the lines of the log ring, oldest first.
class TfrmLog : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLog(srv::TdmData &dmData, QWidget *parent = nullptr);

    void SetCaptions();

private:
    void createControls();
    void FormCreate();

    srv::TdmData &m_dmData;
    QGroupBox *gbLog;
    QSplitter *Splitter1;
    QPlainTextEdit *MemoLog;
    QPlainTextEdit *memoDebug;
    QPushButton *btnOK;
};
