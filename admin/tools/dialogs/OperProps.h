#pragma once

#include "admin/tools/OperLogData.h"
#include "kit/forms/BaseDlg.h"

class QLabel;
class QTextEdit;
class QToolButton;

// One operation-log row, read-only: who, when, which operation in which
// function, and the record's data before and after, decoded into labelled
// lines with the values in bold. Opens the history of the record.
class TfrmOperProps : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmOperProps(QWidget *parent = nullptr);

    QLabel *lUser;
    QLabel *txtUser;
    QLabel *lOperDate;
    QLabel *txtOperDate;
    QLabel *lOperTime;
    QLabel *txtOperTime;
    QLabel *lOperType;
    QLabel *txtOperType;
    QLabel *lFunction;
    QLabel *txtFunction;
    QLabel *lDataBefore;
    QTextEdit *reBefore;
    QLabel *lDataAfter;
    QTextEdit *reAfter;
    QAction *aDocHistory;
    QToolButton *btnDocHistory;
    QAction *aPrint;
    QToolButton *btnPrint;

    void setid(int id) override;
    void SetCaptions() override;

    void aDocHistoryExecute();
    // Prints the document of the row, unless it was deleted.
    void aPrintExecute();

    QString OpCode() const { return m_opcode; }

protected:
    // Nothing is saved: the dialog only shows.
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;

private:
    QString section() const;
    QString userNameOf(const QString &sysName);
    void FormShow();
    void showData(QTextEdit &box, const QString &dataList);
    void updatePrint();

    QString m_opcode;
    int m_tabid = 0;
    int m_recordId = 0;
    QString m_dataBefore;
    QString m_dataAfter;
    QString m_className;
};

// Shows `lines` in `box`, with every one of `boldValues` (trimmed, non-empty)
// in bold wherever it occurs, labels included.
void FormatLogData(QTextEdit &box, const QStringList &lines, const QStringList &boldValues);
// The lines of a decoded data list: "<label text>: <value>", the labels read
// from section `section`.
QStringList OperLogText(const OperLogDecoded &decoded, const QString &section);
