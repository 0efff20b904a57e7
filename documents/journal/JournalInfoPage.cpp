/*
 * Fills a two-column table, captions in column 0 and values in column 1, with facts about the
 * journal's current document. Rows are addressed by name, so a journal can add, hide or rename
 * them without knowing their positions. The data arrives in two steps: ShowDocument copies what
 * the list's row already holds, while Read has the host load the positions, after which ShowSum
 * and ShowTotalAmount can fill in the remaining figures. The turnover command takes its partner
 * from the same list row.
 */
#include "documents/journal/JournalInfoPage.h"

#include "common/LangText.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalHost.h"
#include "documents/journal/JournalWidgets.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ModalRunner.h"
#include "platform/data/TDataSet.h"

#include <QAction>
#include <QLocale>
#include <QTableWidget>

namespace {

// The rows, in their order.
const QStringList DetailRows{"irNum",  "irKAgent", "irKAFullName", "irKAPhone", "irFax",    "irEmail", "irWWW",
                             "irKAAdress", "irCurr", "irReason", "irAmount", "irPerson", "irStatus", "irNotes"};

QString waybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QLatin1StringView(key));
}

} // namespace

JournalInfoPage::JournalInfoPage(JournalHost &host)
    : JournalPage(host), inspMain(NewDetailsTable(this, "inspMain", DetailRows)),
      aKATurnover(frameAction(&host.Frame(), "aKATurnover"))
{
    setObjectName(QStringLiteral("tsInfo"));
    // The amount row stays hidden until ShowTotalAmount finds positions with a single measure.
    HideRows({QStringLiteral("irAmount")});
    inspMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    inspMain->addAction(aKATurnover);
    // The constructor's parameter hides the method of the same name, hence this->host().
    connect(aKATurnover, &QAction::triggered, this, [this] { this->host().RunCommand([this] { showTurnover(); }); });
    // The double click goes through the action instead of calling showTurnover, so it gets the
    // same error reporting and command update as the menu.
    connect(inspMain, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row == DetailsTableRow(*inspMain, QStringLiteral("irKAgent")))
            aKATurnover->trigger();
    });
}

void JournalInfoPage::AddRows(const QStringList &rows)
{
    AddDetailsRows(*inspMain, rows);
}

void JournalInfoPage::HideRows(const QStringList &rows)
{
    for (const QString &row : rows)
        inspMain->setRowHidden(DetailsTableRow(*inspMain, row), true);
}

void JournalInfoPage::SetCaption(const QString &row, const QString &caption)
{
    SetDetailsText(*inspMain, row, caption, 0);
}

void JournalInfoPage::SetValue(const QString &row, const QString &value)
{
    SetDetailsText(*inspMain, row, value, 1);
}

void JournalInfoPage::Read()
{
    host().LoadPositions();
}

// ---- the current document -------------------------------------------------------------

void JournalInfoPage::ShowDocument()
{
    // A null field turns into an empty string, so each row is overwritten and keeps nothing of the
    // document shown before. Without a current document the number row would still get its "From"
    // word and the status would read as not posted; that case belongs to Clear.
    const auto value = [this](QStringView field) { return host().currentValue(field).toString(); };
    const auto set = [this](const char *row, const QString &text) { SetValue(QLatin1StringView(row), text); };
    const QDateTime onDate = host().currentValue(u"ondate").toDateTime();
    set("irNum", value(u"num") + u' ' + waybillText("From") + u' ' + DateInWords(onDate.date()) + u' '
                     + QLocale().toString(onDate.time(), QLocale::ShortFormat));
    set("irKAgent", value(u"kaname"));
    set("irKAFullName", value(u"kafullname"));
    set("irKAPhone", value(u"kaphone"));
    set("irFax", value(u"fax"));
    // The prefix is added only to a real address, so a blank e-mail leaves the row empty instead
    // of showing a bare "mailto:".
    const QString email = value(u"email").trimmed();
    set("irEmail", email.isEmpty() ? QString() : QStringLiteral("mailto:") + email);
    set("irWWW", value(u"www"));
    // Blank parts are skipped so that no stray commas appear: "5 Main St", an empty city and
    // district, "Poland" and "00-001" give "5 Main St, Poland, 00-001".
    QStringList address;
    for (const char16_t *part : {u"address", u"city", u"district", u"country", u"postindex"}) {
        if (const QString text = value(part).trimmed(); !text.isEmpty())
            address.append(text);
    }
    set("irKAAdress", address.join(QStringLiteral(", ")));
    set("irReason", value(u"reason"));
    set("irNotes", value(u"notes"));
    set("irPerson", value(u"personname"));
    set("irStatus", waybillText(host().currentValue(u"checked").toInt() == 1 ? "DocChecked" : "DocUnChecked"));
}

void JournalInfoPage::Clear()
{
    // Going by index also empties hidden rows and those a journal added; the captions in column 0
    // stay.
    for (int row = 0; row < inspMain->rowCount(); ++row)
        inspMain->item(row, 1)->setText(QString());
}

void JournalInfoPage::ShowSum(double summInCurrency, double rate)
{
    const QString base = Profile().BaseCurrShortName;
    const QString currency = host().currentValue(u"currname").toString();
    // The base sum is the list's own summall, not summInCurrency times rate, so it agrees with the
    // list. Number formats aside, 100 USD at rate 41 with base UAH and summall 4100 reads "100 USD
    // = 4100 UAH", then the rate in brackets.
    QString text = JournalMoney(host().currentValue(u"summall").toDouble()) + u' ' + base;
    if (!currency.isEmpty() && currency != base) {
        text = JournalMoney(summInCurrency) + u' ' + currency + QStringLiteral(" = ") + text + QStringLiteral(" (")
               + waybillText("Kurs") + QStringLiteral(": ") + QLocale().toString(rate) + u' ' + base + u')';
    }
    SetValue(QStringLiteral("irCurr"), host().HasCurrentDocument() ? text : QString());
}

void JournalInfoPage::ShowTotalAmount(const TDataSet &positions)
{
    const int row = DetailsTableRow(*inspMain, QStringLiteral("irAmount"));
    // Equal smallest and largest names mean that every position has the same measure: kg and kg
    // show a total, kg and pcs hide the row. The first two tests keep min and max from running on
    // a closed or empty dataset.
    const bool oneMeasure =
        positions.isActive() && !positions.isEmpty() && positions.min(u"msrname") == positions.max(u"msrname");
    // This sets the row's visibility on each call, so hiding irAmount through HideRows does not
    // last.
    inspMain->setRowHidden(row, !oneMeasure);
    if (oneMeasure) {
        inspMain->item(row, 1)->setText(formatNumber(positions.sum(u"amount"), CurrentDisplayFormats().AmountFormat)
                                        + u' ' + positions.min(u"msrname").toString());
    }
}

// ---- the partner's turnover -------------------------------------------------------------

void JournalInfoPage::UpdateCommands(bool hasRows)
{
    // A null kaid reads as 0, which leaves the command disabled for a document without a partner.
    EnableFormCommand(*aKATurnover, hasRows && host().currentValue(u"kaid").toInt() > 0,
                      QStringLiteral("TfrmKATurnover"));
}

void JournalInfoPage::showTurnover()
{
    // The right is checked when the command runs, not in UpdateCommands, so a user without it gets
    // a message instead of a greyed command.
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
    turnover->setConnection(&host().Connection());
    turnover->SetParentName(QStringLiteral("fmKAgent"));
    turnover->SetOnDate(host().WorkingDate());
    turnover->setid(host().currentValue(u"kaid").toInt());
    RunModal(*turnover);
}

void JournalInfoPage::SetCaptions()
{
    aKATurnover->setText(waybillText("KABallance"));
    const std::pair<const char *, const char *> rows[]{
        {"irKAgent", "KAgent"},        {"irKAFullName", "KAFullName"},
        {"irKAPhone", "KAPhone"},      {"irFax", "KAFax"},     {"irEmail", "KAEmail"},
        {"irWWW", "KAWWW"},            {"irKAAdress", "KAadress"}, {"irCurr", "Summ"},
        {"irReason", "Reason"},        {"irAmount", "TotalAmount"}, {"irPerson", "PersonnameIn"},
        {"irStatus", "DocStatus"},     {"irNotes", "Notes"}};
    for (const auto &[row, key] : rows)
        SetCaption(QLatin1StringView(row), waybillText(key));
    // This caption comes from another text section than the rest, so it cannot join the table
    // above.
    SetCaption(QStringLiteral("irNum"), GetLangText(QStringLiteral("Common"), QStringLiteral("amountPrefix")));
}
