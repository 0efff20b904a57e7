/*
 * Shows the totals of a document in four boxes on a grid that the dialog places. The numbers
 * arrive by signal: when the document's state takes new totals it emits totalsTaken, and the
 * section rereads and formats them with the session's price format. It adds nothing up itself:
 * PricesReadable has the dialog compute the sums and then looks at the error flag in the state.
 */
#include "documents/base/DocTotalsSection.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/DocDialogHost.h"
#include "documents/base/DocState.h"
#include "documents/editors/EditorControls.h"
#include "kit/widgets/dnBevel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

TdnBevel *newTotal(QWidget *parent, const char *name)
{
    auto *bevel = named(new TdnBevel(parent), name);
    bevel->setShape(bsBox);
    bevel->setAlignments({Qt::AlignRight, vaCenter});
    bevel->setMinimumSize(110, 21);
    return bevel;
}

void showTotal(TdnBevel *bevel, double value)
{
    bevel->setCaption(formatNumber(value, CurrentDisplayFormats().PriceFormat));
    // The tooltip repeats the text, so a number too wide for its box can still be read.
    bevel->setToolTip(bevel->Caption());
}

} // namespace

// Footer is made without a parent; the layout that takes it in becomes its owner.
DocTotalsSection::DocTotalsSection(DocDialogHost &dialog, QWidget *parent)
    : QObject(parent), lTotalCurr(newLabel(parent, "lTotalCurr")), lTotal(newLabel(parent, "lTotal")),
      lTotNDSOut(newLabel(parent, "lTotNDSOut")), lTotNDS(newLabel(parent, "lTotNDS")), lTot(newLabel(parent, "lTot")),
      lSummCurr(newTotal(parent, "lSummCurr")), lSummDefNoNDS(newTotal(parent, "lSummDefNoNDS")),
      lSummDefNDS(newTotal(parent, "lSummDefNDS")), lSummDef(newTotal(parent, "lSummDef")), Footer(new QGridLayout),
      m_dialog(dialog)
{
    placeTotals();
    connect(&dialog.State(), &DocState::totalsTaken, this, &DocTotalsSection::showTotals);
}

// Captions over their totals: the document currency, then the base currency
// without VAT, the VAT and with VAT.
void DocTotalsSection::placeTotals()
{
    Footer->setContentsMargins(4, 0, 4, 0);
    Footer->setColumnStretch(0, 1);
    // Spans both rows of the one stretching column, which keeps the totals to the right.
    Footer->addWidget(lTot, 0, 0, 2, 1);
    int column = 1;
    for (const auto &[caption, total] : {std::pair{lTotalCurr, lSummCurr}, std::pair{lTotal, lSummDefNoNDS},
                                         std::pair{lTotNDSOut, lSummDefNDS}, std::pair{lTotNDS, lSummDef}}) {
        Footer->addWidget(caption, 0, column);
        Footer->addWidget(total, 1, column++);
    }
}

void DocTotalsSection::showTotals()
{
    const DocTotals &totals = m_dialog.State().totals();
    showTotal(lSummCurr, totals.SummCurr);
    showTotal(lSummDefNoNDS, totals.SummNoNDS);
    showTotal(lSummDefNDS, totals.SummNDS);
    showTotal(lSummDef, totals.SummAll);
}

void DocTotalsSection::PlaceFooterCaptions()
{
    // The boxes stay in columns 1 to 4 and only captions move: lTotNDSOut now stands over
    // lSummDefNoNDS, lTotNDS over lSummDefNDS and lTot over lSummDef, with lTotal at the left of
    // the boxes' row.
    Footer->addWidget(lTotal, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    Footer->addWidget(lTotNDSOut, 0, 2);
    Footer->addWidget(lTotNDS, 0, 3);
    Footer->addWidget(lTot, 0, 4);
}

void DocTotalsSection::ShowForeignTotals(int currid)
{
    const bool foreign = currid != Profile().BaseCurrID;
    lSummCurr->setVisible(foreign);
    lTotalCurr->setVisible(foreign);
}

bool DocTotalsSection::PricesReadable()
{
    // The error flag belongs to the totals last taken, so the sums are computed before it is read.
    m_dialog.GetSummAll();
    const bool readable = !m_dialog.State().calcError();
    if (!readable)
        ShowMessageDlg(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NullPricePresent")), mdkError, mdbOk);
    return readable;
}
