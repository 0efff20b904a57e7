#pragma once

#include "kit/forms/BaseDlg.h"

#include <QStringList>
#include <memory>

class QAbstractItemDelegate;
class QLabel;
class TdnDBGrid;
class TMemoryDataSet;

// The serial numbers of one document position as a numbered list, shown, or
// typed one per unit of the amount, with how many more fit into the
// position's serial text.
//
// The opener appends one row per number (appendSerial), or per unit of the
// amount for input, and runs the dialog; an input opener reads the rows back
// after confirm. A view opener first calls setSNEditable(false). Nothing is
// saved here.
class TfrmSerials : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmSerials(QWidget *parent = nullptr);
    ~TfrmSerials() override;

    // Nothing to load: the opener fills mdSN.
    void setid(int id) override { ID = id; }
    void SetCaptions() override;
    // With false the numbers are only shown: the serial column takes no input.
    void setSNEditable(bool editable);
    // Appends a row to mdSN, as the openers fill it.
    void appendSerial(int num, const QString &sn);
    bool isSNEditable() const { return m_snEditable; }

    // Open from the start; the grid's rows.
    std::unique_ptr<TMemoryDataSet> mdSN;
    TdnDBGrid *dbgSN;
    QLabel *lblLimit;
    // How many more serial numbers fit.
    int FreeSlots = 0;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLimit();
    // Enter: to the next row, from the last one to confirm.
    void moveOnFromRow();
    // Refuses a number typed into an empty row when no more fit.
    void dropNumberBeyondLimit(TDataSet &row);
    QStringList serials() const;
    int filledCount() const;

    // The numbers as showLimit last saw them, by row.
    QStringList m_serialsShown;
    QAbstractItemDelegate *m_shownOnly;
    bool m_snEditable = true;
};
