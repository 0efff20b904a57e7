/*
 * Shows the banks on the shared reference book list and keeps a tabbed detail area in step with
 * the current bank. Moving in cdsMain or opening it leads to bankChanged, which fills the address
 * labels at once, stores the bank in CurrentID and marks the contacts stale if needed.
 * RefreshDetail reads the contacts once their page is in front, and their dataset takes the bank
 * from CurrentID as it opens. The focus decides whether an insert or refresh concerns contacts or
 * banks; a refresh also goes by its code.
 */
#include "refbooks/frames/fBank.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBGrid.h"
#include "refbooks/MoneyBookRules.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString BankSection = QStringLiteral("fmBank");

QString bankCodeCaptionKey()
{
    // Without country rules the general key is used. The constructor asks for the column and for
    // the find field, so both carry the same text key, chosen once when the list is built.
    const TCountryRules *rules = CountryRules();
    return bankCodeKey(rules ? rules->GetAccRules() : arcGeneral);
}

QLabel *newValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Members are initialised in the order the class declares them, and the value labels take
// tsAddress as parent, so it has to stay declared before them.
TfmBank::TfmBank(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("bankid"),
                   .dialogClass = QStringLiteral("TfrmEditBank"),
                   .listProvider = QStringLiteral("pBanks_List"),
                   .captionSection = BankSection,
                   .titleKey = QStringLiteral("TitleBank"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colMFO"), bankCodeCaptionKey()},
                                  {QStringLiteral("colAddress"), QStringLiteral("Address")},
                                  {QStringLiteral("colWWW"), QStringLiteral("WWW")}},
                   .findKeys = {{QStringLiteral("Name"), QStringLiteral("name")},
                                {bankCodeCaptionKey(), QStringLiteral("mfo")}},
                   .progressPerRow = true},
                  parent),
      pcDetail(new QTabWidget(this)), tsAddress(new QWidget), tsContacts(new QWidget),
      lWWWValue(newValueLabel(tsAddress, "lWWWValue")), lAddressValue(newValueLabel(tsAddress, "lAddressValue")),
      lCorAccValue(newValueLabel(tsAddress, "lCorAccValue")), cdsContacts(new TdnClientDataSet(this)),
      grdContacts(new TdnDBGrid)
{
    // Has to match BankSection's text, because the base reads the find captions from the section
    // named by objectName().
    setObjectName(QStringLiteral("fmBank"));
    grdMain->setColumns({imageColumn(), shownColumn(QStringLiteral("colMFO"), QStringLiteral("mfo"), 90),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         shownColumn(QStringLiteral("colAddress"), QStringLiteral("address"), 200),
                         shownColumn(QStringLiteral("colWWW"), QStringLiteral("www"), 140),
                         hiddenColumn(QStringLiteral("colID"), QStringLiteral("bankid")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
    cdsMain->setIndexFieldNames(QStringLiteral("mfo DESC"));

    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    tsAddress->setObjectName(QStringLiteral("tsAddress"));
    tsContacts->setObjectName(QStringLiteral("tsContacts"));
    auto *address = new QFormLayout(tsAddress);
    // SetCaptions replaces these texts by row number, so the order is fixed: 0 web address, 1
    // address, 2 correspondent account.
    address->addRow(QStringLiteral("WWW"), lWWWValue);
    address->addRow(QStringLiteral("Address"), lAddressValue);
    address->addRow(QStringLiteral("CorAcc"), lCorAccValue);
    lWWWValue->setTextInteractionFlags(Qt::TextBrowserInteraction);
    lWWWValue->setOpenExternalLinks(true);
    cdsContacts->setObjectName(QStringLiteral("cdsContacts"));
    cdsContacts->setProviderName(QStringLiteral("pBankPersons_List"));
    // Runs at each opening, so the persons read belong to the bank in CurrentID at that moment.
    // The old parameters are cleared first, or a second opening would add bankid again.
    cdsContacts->beforeOpen = [this](TDataSet &) {
        cdsContacts->params().clear();
        cdsContacts->params().createParam(TFieldType::Integer, QStringLiteral("bankid")).setValue(CurrentID);
    };
    grdContacts->setObjectName(QStringLiteral("grdContacts"));
    grdContacts->setDataSet(cdsContacts);
    grdContacts->setKeyFieldName(QStringLiteral("personid"));
    // Person names stand a little in from the edge.
    grdContacts->setColumns({{.name = QStringLiteral("colFIO"),
                              .fieldName = QStringLiteral("name"),
                              .width = 180,
                              .getText = [](const QVariant &name, int) { return QStringLiteral("    ") + name.toString(); }},
                             {.name = QStringLiteral("colJob"), .fieldName = QStringLiteral("job"), .width = 120},
                             {.name = QStringLiteral("colPhone"), .fieldName = QStringLiteral("phone"), .width = 110},
                             {.name = QStringLiteral("colEMail"), .fieldName = QStringLiteral("email")},
                             {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("personid"), .tag = 0,
                              .visible = false}});
    connect(grdContacts, &GridView::needAdjust, grdContacts, [this] { grdContacts->FitColumn(QStringLiteral("colEMail")); });
    grdContacts->viewport()->installEventFilter(this);
    auto *contacts = new QVBoxLayout(tsContacts);
    contacts->setContentsMargins(0, 0, 0, 0);
    contacts->addWidget(grdContacts);
    pcDetail->addTab(tsAddress, QString());
    pcDetail->addTab(tsContacts, QString());
    pcDetail->setMaximumHeight(170);
    layout()->addWidget(pcDetail);
    connect(pcDetail, &QTabWidget::currentChanged, this, [this] { runReporting([this] { RefreshDetail(); }); });
    connect(cdsMain, &TDataSet::afterScroll, this, [this] { runReporting([this] { bankChanged(); }); });
    connect(cdsMain, &TDataSet::afterOpen, this, [this] { runReporting([this] { bankChanged(); }); });
}

void TfmBank::DoOpen(const QVariant &param)
{
    // Set ahead of the base call, since opening the banks can lead through bankChanged to a first
    // read of the contacts.
    cdsContacts->setConnection(&Connection());
    RefBookList::DoOpen(param);
}

void TfmBank::DoClose()
{
    cdsContacts->close();
    RefBookList::DoClose();
}

void TfmBank::DoShow()
{
    // A picker shows the banks alone.
    pcDetail->setVisible(!PickMode);
    RefBookList::DoShow();
}

void TfmBank::bankChanged()
{
    const bool hasBank = cdsMain->isActive() && !cdsMain->isEmpty();
    const auto value = [this, hasBank](const char *field) {
        return hasBank ? cdsMain->fieldByName(QString::fromLatin1(field))->asString() : QString();
    };
    const QString www = value("www").trimmed();
    // Only web addresses open from the list.
    const bool isWebAddress = www.startsWith(u"http://") || www.startsWith(u"https://");
    // Escaped in both branches because the label may read its text as HTML, where an & or < would
    // count as markup.
    lWWWValue->setText(isWebAddress ? QStringLiteral("<a href=\"%1\">%1</a>").arg(www.toHtmlEscaped()) : www.toHtmlEscaped());
    lAddressValue->setText(value("address"));
    lCorAccValue->setText(value("coracc"));
    const int bank = hasBank ? GetIDForUpdate() : 0;
    // Compared before CurrentID is overwritten. Going from bank 12 to 15 marks the contacts stale;
    // a re-read that lands on 12 again does not, unless the contacts are closed.
    if (bank != CurrentID || !cdsContacts->isActive())
        m_contactsStale = true;
    // Must precede RefreshDetail, because opening the contacts takes the bank from here.
    CurrentID = bank;
    RefreshDetail();
}

void TfmBank::RefreshDetail()
{
    // Until all three conditions allow a read, the flag stays up: passing twenty banks with the
    // address page open reads no contacts, and turning to the contacts page reads them once, for
    // the last bank.
    if (pcDetail->currentWidget() != tsContacts || !m_contactsStale || !Activated)
        return;
    refreshContacts();
}

bool TfmBank::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdContacts->viewport() && event->type() == QEvent::Resize)
        grdContacts->FitColumn(QStringLiteral("colEMail"));
    return RefBookList::eventFilter(watched, event);
}

void TfmBank::refreshContacts(int personId)
{
    DSRefresh(cdsContacts, QStringLiteral("personid"), personId, false, true);
    grdContacts->FitColumn(QStringLiteral("colEMail"));
    // Lowered last: if the read throws, the flag stays up and the next RefreshDetail tries again.
    m_contactsStale = false;
}

// The persons' grid has the focus, or gets it back once its window is active.
bool TfmBank::contactsHaveFocus() const
{
    return window()->focusWidget() == grdContacts;
}

void TfmBank::DoInsert()
{
    // A person needs a bank to belong to, so without a current one New adds a bank even from the
    // contacts grid.
    if (!contactsHaveFocus() || CurrentID <= 0) {
        RefBookList::DoInsert();
        return;
    }
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmBankPersonsEdit"));
    request.action = faNew;
    request.grpId = CurrentID;
    request.parentName = objectName();
    request.onDate = OnDate;
    // A save comes back through DoRefresh, where the new id is sent to the contacts as long as
    // their grid is still this window's focus widget.
    request.onSaved = [this](int id, int code) { DoRefresh(id, code); };
    request.connection = &Connection();
    OpenEditDialog(request);
    UpdateActionList();
}

void TfmBank::DoRefresh(int id, int param)
{
    // In both cases id is taken as a person's key and must not reach the banks' refresh, so the
    // method returns even when the list is not activated and nothing is read.
    if (param == 1 || contactsHaveFocus()) {
        if (Activated)
            refreshContacts(id);
        return;
    }
    RefBookList::DoRefresh(id, param);
}

void TfmBank::SetCaptions()
{
    RefBookList::SetCaptions();
    pcDetail->setTabText(0, GetLangText(BankSection, QStringLiteral("Address")));
    pcDetail->setTabText(1, GetLangText(BankSection, QStringLiteral("gbKontakt")));
    auto *address = static_cast<QFormLayout *>(tsAddress->layout());
    for (const auto &[row, key] : {std::pair{0, "WWW"}, {1, "Address"}, {2, "CorAcc"}}) {
        if (auto *label = qobject_cast<QLabel *>(address->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setText(GetLangText(BankSection, QLatin1StringView(key)) + u':');
    }
    for (const auto &[column, key] : {std::pair{"colFIO", "FIO"}, {"colJob", "Job"}, {"colPhone", "Phone"},
                                      {"colEMail", "EMail"}})
        grdContacts->setColumnCaption(QLatin1StringView(column), GetLangText(BankSection, QLatin1StringView(key)));
    // Sent after the base has set the window title, so the host gets the translated one.
    emit WMSetParentCaption(windowTitle());
}

QColor TfmBank::textColor(int row, const QString &) const
{
    // The setup names no minProvider, so the base's hasDefault() test would leave the default bank
    // uncoloured; here the def flag alone decides.
    return valueAt(row, u"def").toInt() == 1 ? QColor(Qt::blue) : QColor();
}
