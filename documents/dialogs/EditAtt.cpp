/*
 * Edits the number, date and receiver of a power of attorney in a small dialog that works on its
 * own copies of the values. EditPowerOfAttorney fills the controls through SetAttorney, runs the
 * dialog and copies the values back only after confirm or Apply. The change handlers, showEvent
 * and FormCloseQuery share the Modified flag, which decides whether Apply is enabled. AttorneyText
 * needs no dialog and composes the line that documents show.
 */
#include "documents/dialogs/EditAtt.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "kit/forms/PlainEnter.h"
#include "kit/widgets/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QString waybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmEditAtt::TfrmEditAtt(QWidget *parent)
    : TBaseDlg(parent), edAttNum(new QLineEdit(panMain)), edAttDate(new QDateEdit(QDate::currentDate(), panMain)),
      cbReceived(new QComboBox(panMain)), lNum(newLabel(panMain, "lNum")),
      lAttOndate(newLabel(panMain, "lAttOndate")), lReceived(newLabel(panMain, "lReceived"))
{
    setObjectName(QStringLiteral("frmEditAtt"));
    edAttNum->setObjectName(QStringLiteral("edAttNum"));
    edAttDate->setObjectName(QStringLiteral("edAttDate"));
    edAttDate->setCalendarPopup(true);
    cbReceived->setObjectName(QStringLiteral("cbReceived"));
    cbReceived->setEditable(true);
    // A name typed that is not one of the partner's persons stays as typed.
    cbReceived->setInsertPolicy(QComboBox::NoInsert);

    auto *form = new QFormLayout(panMain);
    form->addRow(lNum, edAttNum);
    form->addRow(lAttOndate, edAttDate);
    form->addRow(lReceived, cbReceived);
    lNum->setBuddy(edAttNum);
    lAttOndate->setBuddy(edAttDate);
    lReceived->setBuddy(cbReceived);

    connect(edAttNum, &QLineEdit::textChanged, this, [this] {
        Modified = true;
        ActionListUpdate();
    });
    connect(edAttDate, &QDateEdit::dateChanged, this, [this] {
        Modified = true;
        ActionListUpdate();
    });
    resize(380, 170);
    SetCaptions();
    ActionListUpdate();
}

void TfrmEditAtt::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(waybillText("Att"));
    lNum->setText(waybillText("AttNumEx") + u':');
    lAttOndate->setText(waybillText("AttDateEx") + u':');
    lReceived->setText(waybillText("MPerson") + u':');
}

void TfrmEditAtt::SetAttorney(const PowerOfAttorney &attorney, const QDate &docDate, const QStringList &persons)
{
    cbReceived->clear();
    cbReceived->addItems(persons);
    edAttDate->setDate(attorney.date.isValid() ? attorney.date : docDate);
    // Filling an empty combo box selects its first entry, so the receiver is set after addItems.
    // In the other order a document without a receiver would show the first of the persons.
    cbReceived->setEditText(attorney.received);
    edAttNum->setText(attorney.num);
    ActionListUpdate();
}

PowerOfAttorney TfrmEditAtt::Attorney() const
{
    return {edAttNum->text(), edAttDate->date(), cbReceived->currentText()};
}

void TfrmEditAtt::ActionListUpdate()
{
    // A number of blanks counts as none, and the date can be edited only while there is a number
    // for it to belong to.
    edAttDate->setEnabled(!edAttNum->text().trimmed().isEmpty());
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

void TfrmEditAtt::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // Filling the controls in SetAttorney raises the same change signals as typing does and so
    // sets Modified. Clearing it here, once the dialog is shown, makes Apply start disabled.
    Modified = false;
    ActionListUpdate();
}

// Nothing is stored here: Apply only marks the values as taken.
bool TfrmEditAtt::FormCloseQuery(int &modalResult)
{
    // mrYes is the answer of Apply. It is refused so that the dialog stays open, and Apply is
    // disabled until the number or date changes again.
    if (modalResult != mrYes)
        return true;
    Modified = false;
    ActionListUpdate();
    return false;
}

// Enter never closes the dialog: it moves on to the next control, as the
// keyboard user of this small form expects; a focused button still takes it.
void TfrmEditAtt::keyPressEvent(QKeyEvent *event)
{
    if (IsPlainEnter(*event)) {
        focusNextChild();
        return;
    }
    TBaseDlg::keyPressEvent(event);
}

bool EditPowerOfAttorney(QWidget *parent, PowerOfAttorney &attorney, const QDate &docDate,
                         const QStringList &persons)
{
    TfrmEditAtt dialog(parent);
    dialog.SetAttorney(attorney, docDate, persons);
    const int result = RunModal(dialog);
    if (result != mrOk && result != mrYes)
        return false;
    attorney = dialog.Attorney();
    return true;
}

QString AttorneyText(const QString &num, const QDate &date)
{
    // The prefix stands directly before the number, while blanks part the other pieces. The date
    // takes the short form of the default locale.
    return waybillText("Att") + u' ' + GetLangText(QStringLiteral("Common"), QStringLiteral("amountPrefix")) + num + u' '
           + waybillText("AttDate") + u' ' + QLocale().toString(date, QLocale::ShortFormat);
}
