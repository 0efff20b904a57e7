/*
 * Takes one discount percent, typed or set by a quick button, and hands it out through Discount(),
 * which passes the field's value through BoundedDiscount on each read. boundTypedDiscount writes
 * that bounded value back into the field when editing finishes and again on confirm, so the user
 * sees the number the opener will get.
 */
#include "documents/dialogs/SetDiscount.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "documents/rules/SelectedDiscount.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TfrmSetDiscount::TfrmSetDiscount(QWidget *parent)
    : TBaseDlg(parent), edDisc(named(new TdnCalcEdit(panMain), "edDisc")), lDisc(named(new QLabel(panMain), "lDisc")),
      dnSpeedButton2(newQuickButton("dnSpeedButton2", 5)), dnSpeedButton3(newQuickButton("dnSpeedButton3", 7)),
      dnSpeedButton4(newQuickButton("dnSpeedButton4", 10))
{
    setObjectName(QStringLiteral("frmSetDiscount"));
    edDisc->setDecimalPlaces(2);
    lDisc->setBuddy(edDisc);
    // editingFinished comes on Enter or loss of focus, so until then the field may show a percent
    // outside the bounds.
    connect(edDisc, &QLineEdit::editingFinished, this, &TfrmSetDiscount::boundTypedDiscount);
    auto *layout = new QHBoxLayout(panMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lDisc);
    layout->addWidget(edDisc, 1);
    for (QToolButton *quick : {dnSpeedButton2, dnSpeedButton3, dnSpeedButton4})
        layout->addWidget(quick);
    btnApply->hide();
    resize(360, 0);
    SetCaptions();
}

QToolButton *TfrmSetDiscount::newQuickButton(const char *name, double percent)
{
    auto *button = named(new QToolButton(panMain), name);
    button->setText(QStringLiteral("%1%").arg(percent));
    // Without focus of its own, a click leaves the cursor in edDisc, and typing can go on there.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, percent] { edDisc->setValue(percent); });
    return button;
}

void TfrmSetDiscount::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SetDiscount")));
    lDisc->setText(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DiscForMats")) + u':');
}

double TfrmSetDiscount::Discount() const
{
    return BoundedDiscount(edDisc->Value());
}

void TfrmSetDiscount::boundTypedDiscount()
{
    // Writes only when bounding changes the value, so a percent already within bounds is left as
    // typed.
    if (edDisc->Value() != Discount())
        edDisc->setValue(Discount());
}

// Nothing to save: confirm only leaves the percent shown within its bounds.
bool TfrmSetDiscount::FormCloseQuery(int &modalResult)
{
    if (modalResult == mrOk)
        boundTypedDiscount();
    return true;
}
