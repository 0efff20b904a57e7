#pragma once

#include <QObject>

class DocDialogHost;
class QGridLayout;
class QLabel;
class QWidget;
class TdnBevel;

// The footer of a document dialog: the totals of the document, in its
// currency and in the base currency without VAT, VAT and with VAT, under
// their captions. It shows the totals the document's state last took.
class DocTotalsSection : public QObject
{
    Q_OBJECT
public:
    DocTotalsSection(DocDialogHost &dialog, QWidget *parent);

    // lTotalCurr and lTot take the document's captions.
    QLabel *const lTotalCurr;
    QLabel *const lTotal;
    QLabel *const lTotNDSOut;
    QLabel *const lTotNDS;
    QLabel *const lTot;
    TdnBevel *const lSummCurr;
    TdnBevel *const lSummDefNoNDS;
    TdnBevel *const lSummDefNDS;
    TdnBevel *const lSummDef;
    // The captions over their totals, for the dialog's layout.
    QGridLayout *const Footer;

    // The footer read as one line of totals in the base currency under the
    // captions of its columns: without VAT, VAT, with VAT.
    void PlaceFooterCaptions();
    // The totals in the document currency show only for a foreign currency `currid`.
    void ShowForeignTotals(int currid);
    // The totals afresh; false, after telling the user, when a position's
    // price could not be read.
    bool PricesReadable();

private:
    void placeTotals();
    void showTotals();

    DocDialogHost &m_dialog;
};
