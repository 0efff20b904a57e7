/*
 * Builds the header controls of an outgoing document and keeps its change flags. The constructor
 * creates the controls, lays them out and connects them; setid then resets them for a document
 * with their signals blocked, so that loading does not count as an edit. User changes set
 * Modified, and deleting positions also sets PosModified and NeedRecalc. The totals are not
 * computed on the spot: ActionListUpdate does it when it finds NeedRecalc set.
 */
#include "docs/base/BaseWBDocOut.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/DocNumbering.h"
#include "docs/editors/EditorControls.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TMemoryDataSet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

// Leaves rows 1 to 99 to descendants. QGridLayout gives empty rows no height, so the gap does not
// show.
constexpr int NotesRow = 100;

bool isContractKind(int kind)
{
    return kind == dnkContractIn || kind == dnkContractOut;
}

} // namespace

// The base is constructed first, so gbHeader exists when the controls take it as their parent. The
// two layouts have no parent until buildHeader adds them to the header column, which then owns
// them.
TfrmBaseWBDocOut::TfrmBaseWBDocOut(QWidget *parent)
    : TfrmBaseWBDocDlgWithPayment(parent), lNum(newLabel(gbHeader, "lNum")),
      edNum1(named(new QLineEdit(gbHeader), "edNum1")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      HeaderFields(new QGridLayout), HeaderMarks(new QHBoxLayout),
      aCDel(NewFormAction(this, QStringLiteral("aCDel"), QString())),
      aCurAction(NewFormAction(this, QStringLiteral("aCurAction"), QString()))
{
    setObjectName(QStringLiteral("frmBaseWBDocOut"));
    SetActionProgramImage(aCDel, piDelete);
    aCDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aCurAction->setShortcut(QKeySequence(Qt::Key_F4));
    buildHeader();
    connect(aCDel, &QAction::triggered, this, [this] { aCDelExecute(); });
    connect(aCurAction, &QAction::triggered, this, [this] { aCurActionExecute(); });
    // Unlike textEdited below, which fires only for typing, toggled also fires when code sets the
    // box. Code that loads a value must therefore block the signals of the box, as setid does.
    connect(chbPosting, &QCheckBox::toggled, this, &TfrmBaseWBDocOut::chbPostingPropertiesChange);
    for (QLineEdit *edit : {edNum1, edNotes})
        connect(edit, &QLineEdit::textEdited, this, [this] { Modified = true; });
}

TfrmBaseWBDocOut::~TfrmBaseWBDocOut() = default;

// The date line stays on top; the number, the descendant's rows and the
// notes below it, the boxes last. The payment group keeps its place.
void TfrmBaseWBDocOut::buildHeader()
{
    QVBoxLayout *left = NewHeaderColumn();
    HeaderFields->setHorizontalSpacing(6);
    edNum1->setMaximumWidth(140);
    HeaderFields->addWidget(lNum, 0, 0);
    HeaderFields->addWidget(edNum1, 0, 1);
    // The notes stay the last row whatever rows a descendant adds.
    HeaderFields->addWidget(lNotes, NotesRow, 0);
    // The column span of -1 stretches the notes to the last column, however many columns a
    // descendant uses.
    HeaderFields->addWidget(edNotes, NotesRow, 1, 1, -1);
    left->addLayout(HeaderFields);
    HeaderMarks->addWidget(chbPosting);
    HeaderMarks->addStretch();
    left->addLayout(HeaderMarks);
    setTabOrder(edTime, edNum1);
}

void TfrmBaseWBDocOut::setid(int id)
{
    TfrmBaseWBDocDlgWithPayment::setid(id);
    Doc.mdDet.emptyDataSet();
    // The blockers last until the end of the method. Without the one on chbPosting, unchecking it
    // below would run chbPostingPropertiesChange and mark the document as modified.
    const QSignalBlocker number(edNum1);
    const QSignalBlocker notes(edNotes);
    const QSignalBlocker posting(chbPosting);
    edNum1->clear();
    edNotes->clear();
    // Only contracts have the box cleared here; for other kinds it keeps the state it had.
    // NumberingKind must therefore be set by now.
    if (isContractKind(NumberingKind))
        chbPosting->setChecked(false);
    const QSignalBlocker date(edDate);
    const QSignalBlocker time(edTime);
    // The date comes from OnDate but the time from the clock: with OnDate on 5 March and the clock
    // at 14:20, the document starts at 5 March 14:20. An invalid OnDate gives today.
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
}

void TfrmBaseWBDocOut::SetCaptions()
{
    TfrmBaseWBDocDlgWithPayment::SetCaptions();
    lNum->setText(lang("Num") + u':');
    lNotes->setText(lang("Notes") + u':');
    chbPosting->setText(lang("Posting"));
    aCDel->setText(common("Del"));
    aCDel->setToolTip(lang("DelPos"));
}

void TfrmBaseWBDocOut::ActionListUpdate()
{
    if (NeedRecalc)
        GetSummAll();
    aCDel->setEnabled(!Doc.mdDet.isEmpty());
}

void TfrmBaseWBDocOut::aCDelExecute()
{
    // The ids are gathered before anything is deleted, so the loop does not depend on a selection
    // that changes as rows go.
    const QList<int> posids = selectedPosIds();
    if (posids.isEmpty())
        return;
    const QString question = posids.size() == 1 ? common("DelConfirm") : common("DelConfirmEx").arg(posids.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    TMemoryDataSet &positions = Doc.mdDet;
    positions.checkBrowseMode();
    for (const int posid : posids) {
        // Each row is looked up by its id because deleting moves the rows after it. An id that is
        // not found is passed over.
        if (positions.locate(QStringLiteral("posid"), {posid}))
            positions.deleteRecord();
    }
    PosModified = true;
    Modified = true;
    LocateAfterDel();
    NeedRecalc = true;
    SelectFocusedNode();
    requestActionUpdate();
}

void TfrmBaseWBDocOut::aCurActionExecute()
{
    // Focus may lie on a widget inside the date edit, hence the test for an ancestor. With another
    // control or none in focus nothing happens. Toggling the box also runs
    // chbPostingPropertiesChange, so Modified is set.
    QWidget *focused = focusWidget();
    if (focused == chbPosting)
        chbPosting->toggle();
    else if (focused == edDate || edDate->isAncestorOf(focused))
        edDate->setDate(QDate::currentDate());
}

void TfrmBaseWBDocOut::chbPostingPropertiesChange()
{
    Modified = true;
    requestActionUpdate();
}
