#pragma once

#include "refbooks/frames/RefBookList.h"

class QLabel;
class QTabWidget;
class TdnClientDataSet;

// The banks, with a detail area below the list: the current bank's addresses
// (web address, postal address, correspondent account) and its contact
// persons. The default bank is blue. With the focus in the persons, New adds
// a person to the current bank. In a picker only the list shows, and a double
// click or Enter picks the bank.
class TfmBank : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmBank(QWidget *parent = nullptr);

    QTabWidget *pcDetail;
    QWidget *tsAddress;
    QWidget *tsContacts;
    QLabel *lWWWValue;
    QLabel *lAddressValue;
    QLabel *lCorAccValue;
    TdnClientDataSet *cdsContacts;
    TdnDBGrid *grdContacts;

    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoShow() override;
    void DoInsert() override;
    // Re-reads the persons (param 1, or the persons have the focus) standing
    // on person `id`, otherwise the banks standing on bank `id`.
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;
    // Re-reads the current detail page when the bank changed since it was read.
    void RefreshDetail();

protected:
    QColor textColor(int row, const QString &column) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool contactsHaveFocus() const;
    void bankChanged();
    void refreshContacts(int personId = 0);

    bool m_contactsStale = true;
};
