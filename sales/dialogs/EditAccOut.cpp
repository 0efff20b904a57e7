/*
 * Turns the outgoing waybill's dialog into one for invoices and, through the protected
 * constructor, for other sales kinds. It adds a term and a bank account: setid proposes them for a
 * new document, headerLoaded takes them from a stored one, and saveValues and printHeader pass
 * them on. The accounts of the current own enterprise are kept in a list with the index of the
 * chosen one, -1 for none, and are read again whenever the enterprise record changes. Code that
 * fills the widgets blocks their signals, so only the user's edits mark the header as changed.
 */
#include "sales/dialogs/EditAccOut.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "documents/base/DocState.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnGroupBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// An invoice's term unless the user sets another: so many days after its date.
constexpr int AccOutValidDays = 3;

QString salesText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

} // namespace

TfrmEditAccOut::TfrmEditAccOut(QWidget *parent) : TfrmEditAccOut(DocKind::AccountOut, parent)
{
}

TfrmEditAccOut::TfrmEditAccOut(DocKind kind, QWidget *parent)
    : TfrmEditWaybillOut(kind, parent), chbToDate(named(new QCheckBox(gbHeader), "chbToDate")),
      edToDate(named(new QDateEdit(gbHeader), "edToDate")),
      aChangeEntAcc(NewFormAction(this, QStringLiteral("aChangeEntAcc"), QString()))
{
    // The name is also the section for the form's settings, so invoices and orders keep theirs
    // apart.
    const QString form = kind == DocKind::OrderOut ? QStringLiteral("frmEditOrderOut") : QStringLiteral("frmEditAccOut");
    setObjectName(form);
    FormStorage.IniSection = form;
    buildTerm();
    dbgWaybillDet->OnGetOptionsTitle = [kind](GridView &, QString &title, QPixmap &picture) {
        title = salesText(DocKindOf(kind).nameKey);
        picture = ProgramIcon(DocKindOf(kind).picture).pixmap(16);
    };
    aChangeEntAcc->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E));
    connect(aChangeEntAcc, &QAction::triggered, this, &TfrmEditAccOut::aChangeEntAccExecute);
    // The "acc" link is the one showEntAccount writes into the label; other links are ignored
    // here.
    connect(lEntEx, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == u"acc")
            aChangeEntAcc->trigger();
    });
    // The bank account follows the own enterprise, after the base named it.
    connect(cdsEnt, &TDataSet::afterScroll, this, [this] { loadEntAccounts(0); });
    // During construction virtual calls stop at this class, so the term gets the invoice's caption
    // even when an order is being built. A derived class with its own termCaptionKey must call
    // SetCaptions again.
    SetCaptions();
}

// The term sits where an outgoing waybill has its posting box, and Tab
// reaches it after the notes.
void TfrmEditAccOut::buildTerm()
{
    edToDate->setCalendarPopup(true);
    edToDate->setEnabled(false);
    HeaderMarks->insertWidget(0, chbToDate);
    HeaderMarks->insertWidget(1, edToDate);
    setTabOrder(edNotes, chbToDate);
    setTabOrder(chbToDate, edToDate);
    setTabOrder(edToDate, edDate);
    connect(chbToDate, &QCheckBox::toggled, this, &TfrmEditAccOut::chbToDateChange);
    connect(edToDate, &QDateEdit::dateChanged, this, [this] { State().setHeaderChanged(true); });
}

// Runs for a click of the user; setid and headerLoaded block the signal and so have to enable the
// date themselves.
void TfrmEditAccOut::chbToDateChange()
{
    edToDate->setEnabled(chbToDate->isChecked());
    State().setHeaderChanged(true);
}

void TfrmEditAccOut::setid(int id)
{
    TfrmEditWaybillOut::setid(id);
    // A stored document opens unchanged: Apply waits for an edit, and closing asks nothing.
    if (ID > 0)
        State().setPositionsChanged(false);
    // A new document starts without a term, but the date is already proposed: a document of 10 May
    // shows 13 May once the box is checked. Without the quiet state and the blockers these
    // assignments would count as edits.
    if (id == 0) {
        const DocState::Quiet loading(State());
        const QSignalBlocker quiet(chbToDate);
        const QSignalBlocker quietDate(edToDate);
        chbToDate->setChecked(false);
        edToDate->setEnabled(false);
        edToDate->setDate(edDate->date().addDays(AccOutValidDays));
    }
}

// An invalid date in the header means no term; the editor then still gets the proposed day. The
// account is loaded last, with the stored id, and replaces whatever was chosen when the enterprise
// was selected.
void TfrmEditAccOut::headerLoaded(const WaybillOutHeader &header)
{
    const QSignalBlocker quiet(chbToDate);
    const QSignalBlocker quietDate(edToDate);
    chbToDate->setChecked(header.todate.isValid());
    edToDate->setEnabled(header.todate.isValid());
    edToDate->setDate(header.todate.isValid() ? header.todate.date() : edDate->date().addDays(AccOutValidDays));
    loadEntAccounts(header.defnum);
}

WaybillOutValues TfrmEditAccOut::saveValues() const
{
    WaybillOutValues values = TfrmEditWaybillOut::saveValues();
    values.header.defnum = EntAccountID();
    // The term runs to the end of the chosen day. An unchecked box stores an invalid date, which
    // headerLoaded reads back as no term.
    values.header.todate = chbToDate->isChecked() ? DayEnd(edToDate->date()) : QDateTime();
    return values;
}

WaybillOutPrintHeader TfrmEditAccOut::printHeader() const
{
    WaybillOutPrintHeader header = TfrmEditWaybillOut::printHeader();
    if (chbToDate->isChecked())
        header.todate = edToDate->date();
    // Without a chosen account the bank details stay as the base filled them.
    if (m_entAccount >= 0) {
        const EntAccount &account = m_entAccounts.at(m_entAccount);
        header.ent.AccountNumber = account.accnum;
        header.ent.BankName = account.bank;
        header.ent.BankCode = account.mfo;
    }
    takeEntPersons(header);
    return header;
}

// The director (job type 0) and the chief accountant (1) among the own
// enterprise's persons.
void TfrmEditAccOut::takeEntPersons(WaybillOutPrintHeader &header) const
{
    if (!cdsEnt->isActive() || cdsEnt->isEmpty())
        return;
    const auto persons = OpenProvider(Connection(), QStringLiteral("pAgentPersons_Get"),
                                      {{QStringLiteral("kaid"), cdsEnt->fieldByName(u"kaid")->asInteger()}});
    for (persons->first(); !persons->eof(); persons->next()) {
        const TField *job = persons->fieldByName(u"jobtype");
        if (job->isNull())
            continue;
        // Job type 0 fills the director and any other type the accountant. A place already filled
        // is kept, so the first person with a name wins.
        QString &place = job->asInteger() == 0 ? header.director : header.buh;
        if (place.isEmpty())
            place = persons->fieldByName(u"name")->asString();
    }
}

int TfrmEditAccOut::EntAccountID() const
{
    return m_entAccount < 0 ? 0 : m_entAccounts.at(m_entAccount).accid;
}

// Rebuilds the list for the current enterprise. An accid above 0 is looked up by id; otherwise the
// account marked as default is taken, and if nothing matches, the first one. With accounts 11 and
// 12, 12 being the default, 0 chooses index 1, 11 chooses index 0, and 99 falls back to index 0.
void TfrmEditAccOut::loadEntAccounts(int accid)
{
    m_entAccounts.clear();
    m_entAccount = -1;
    if (!cdsEnt->isActive() || cdsEnt->isEmpty()) {
        showEntAccount();
        return;
    }
    const int ent = cdsEnt->fieldByName(u"kaid")->asInteger();
    try {
        const auto accounts = OpenProvider(Connection(), QStringLiteral("p_EntAccounts_List"));
        for (accounts->first(); !accounts->eof(); accounts->next()) {
            if (accounts->fieldByName(u"kaid")->asInteger() != ent)
                continue;
            const int id = accounts->fieldByName(u"accid")->asInteger();
            const bool chosen = accid > 0 ? id == accid : accounts->fieldByName(u"def")->asInteger() == 1;
            // The account is appended only below, so the present size is the index it will get.
            if (chosen)
                m_entAccount = int(m_entAccounts.size());
            m_entAccounts.append({id, accounts->fieldByName(u"accnum")->asString(),
                                  accounts->fieldByName(u"name")->asString(), accounts->fieldByName(u"mfo")->asString()});
        }
        if (m_entAccount < 0 && !m_entAccounts.isEmpty())
            m_entAccount = 0;
    } catch (const std::exception &e) {
        // A failed read is reported but does not leave the method; the label is still brought into
        // line with what has been read.
        showError(QString::fromUtf8(e.what()));
    }
    showEntAccount();
}

// The next bank account of the own enterprise, round from the last to the first.
void TfrmEditAccOut::aChangeEntAccExecute()
{
    if (m_entAccounts.size() < 2)
        return;
    // With three accounts, index 2 goes to 3 % 3 = 0, the first again.
    m_entAccount = int((m_entAccount + 1) % m_entAccounts.size());
    State().setHeaderChanged(true);
    showEntAccount();
}

// Keeps the enterprise part of the label and replaces what follows the separator, so repeated
// calls do not pile up accounts. The number is escaped because the label is read as HTML.
void TfrmEditAccOut::showEntAccount()
{
    QString text = lEntEx->text();
    const qsizetype accountPart = text.indexOf(QStringLiteral(" - "));
    if (accountPart >= 0)
        text.truncate(accountPart);
    if (m_entAccount >= 0)
        text += QStringLiteral(" - <a href=\"acc\">(") + m_entAccounts.at(m_entAccount).accnum.toHtmlEscaped()
            + QStringLiteral(")</a>");
    lEntEx->setText(text);
}

void TfrmEditAccOut::SetCaptions()
{
    // The base goes first, because some of its captions are replaced below.
    TfrmEditWaybillOut::SetCaptions();
    chbToDate->setText(salesText(termCaptionKey()) + u':');
    // Who made the document out, not who released goods.
    lPersonname->setText(salesText("Billed") + u':');
    aChangeEntAcc->setText(salesText("ChangeEntAcc"));
    lEntEx->setToolTip(salesText("ChangeEnt") + QStringLiteral(" (") + aChangeEnt->shortcut().toString()
                       + QStringLiteral("), ") + salesText("ChangeEntAcc") + QStringLiteral(" (")
                       + aChangeEntAcc->shortcut().toString() + u')');
}

const char *TfrmEditAccOut::termCaptionKey() const
{
    return "AccToDate";
}

QString TfrmEditAccOut::titleOf(bool stored) const
{
    return salesText(stored ? "TitleEditAccOut" : "TitleAddAccOut");
}

QString TfrmEditAccOut::paymentTitle() const
{
    return salesText("TitleAccOut");
}
