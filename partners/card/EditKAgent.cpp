/*
 * Builds and runs the card of one business partner: a tree on the left picks a page of a stack on
 * the right, and page units made by registered factories add to both. setid() reads the partner
 * through data providers into the controls while m_loading mutes the modified flag. Later edits
 * reach SetModified(), which has ActionListUpdate() enable OK and Apply. The kind in cbKType
 * steers the card: cbKTypeChange() switches the name page, the job and user controls, the roles
 * and the Doc entry. WriteRecord() stores the partner row first, then its dependent data and the
 * units' data, and afterSave() refreshes what relies on them.
 */
#include "partners/card/EditKAgent.h"

#include "common/LangText.h"
#include "common/Trace.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/session/ClientData.h"
#include "core/session/ListRefresh.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/InputValues.h"
#include "kit/forms/UserAccountDialog.h"
#include "kit/search/FocusMoves.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "partners/card/SafeLinks.h"
#include "partners/dialogs/EditorParts.h"
#include "shell/WebAddress.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

namespace {

// LangSection() falls back to this section when ParentName is empty. The tooltip of btnCopyAddr
// and the turnover dialog use it directly, whatever section the card itself was opened with.
const QString DefaultSection = QStringLiteral("fmKAgent");
// An opener that puts this value into Tag gets a card whose kind is locked and whose focus starts
// in edFIO; showEvent() does both.
constexpr int EmployeesPickerTag = 100;
// edName and edFIO share one limit because loadPartner() fills both from the same stored name and
// writePartner() saves whichever belongs to the kind.
constexpr int NameLength = 64;
// The tree widens to its longest entry (an account's number) up to the limit,
// and the card with it.
constexpr int TreeWidth = 180;
constexpr int MaxTreeWidth = 360;

// A fixed tree entry. The tag goes under TagRole, where Entry() searches for it; captionKey is
// kept as a key, not a text, so that fillTree() can look it up again each time the captions are
// set.
struct TopEntry
{
    int tag;
    const char *captionKey;
    int image;
};
// The top entries in the order the tree shows them; "Doc" comes second while
// the kind has an identity document, and "PagePersons" hangs under the contacts.
constexpr TopEntry TopEntries[] = {
    {ktMain, "PageMain", piDetails},         {ktAddInfo, "AddInfo", piDetails},
    {ktDiscounts, "Discounts", piDiscounts}, {ktContact, "PageContact", piDetails},
    {ktAccounts, "PageAccounts", piAccount}, {ktNotes, "PageNotes", piProperties},
};
// Kept apart from TopEntries because this entry comes and goes with the kind: showDocEntry()
// creates it at index 1 and deletes it again.
constexpr TopEntry DocEntry{ktDoc, "Doc", piIdentityDocument};
constexpr TopEntry PersonsEntry{ktPersons, "PagePersons", piContactPersons};

// Language keys of the roles, one row per kind in the order of the cbKType items. Short rows end
// in null pointers, which fillRoles() skips. Keep the keys at the front of a row: fillKinds() uses
// the position in cbKAKind as the column, so a gap would pair a role with the wrong key.
const char *const RoleKeys[][3] = {
    {"Supplier", "Client", "SupplierClient"},
    {"Supplier", "Client", "SupplierClient"},
    {"Worker"},
    {"OwnEnt"},
};

// Makes a QVariant that is null but still carries a type, so a provider parameter can say "no
// integer" or "no date" instead of passing 0 or an untyped value.
QVariant nullOf(QMetaType type)
{
    return QVariant(type);
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? nullOf(QMetaType::fromType<QString>()) : QVariant(text);
}

// Counterpart of dateOf(): an invalid QDate stands for "no date" in the controls and becomes a
// typed null for the provider, while a null field is read back as an invalid QDate.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : nullOf(QMetaType::fromType<QDate>());
}

QDate dateOf(const TField *field)
{
    return field->isNull() ? QDate() : field->asDateTime().date();
}

QString framed(const QString &text)
{
    return u' ' + text + u' ';
}

QLineEdit *newEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

// A several-line edit that takes at most `maxLength` characters.
QPlainTextEdit *newMemo(QWidget *parent, const char *name, int maxLength, int lines)
{
    // Builds the memo with its own length guard, since QPlainTextEdit has no maximum length as
    // QLineEdit does. The guard hangs on textChanged, so it also cuts text set by the program,
    // such as a loaded value.
    auto *memo = named(new QPlainTextEdit(parent), name);
    // Tab moves to the next control instead of putting a tab character into the text.
    memo->setTabChangesFocus(true);
    // The height is fixed from the font: with a line spacing of 16, two lines give 16 * 2 + 10 =
    // 42 pixels. buildNotesPage() lifts this limit again for its memo.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 10);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // setPlainText() would emit textChanged again and re-enter this handler. Slots connected
        // later still get the signal that brought us here, so the edit is noticed all the same.
        // With a limit of 255, pasting 300 characters leaves the first 255.
        const QSignalBlocker quiet(memo);
        memo->setPlainText(text.left(maxLength));
        // Replacing the text puts the cursor at the start; typing goes on at the end.
        memo->moveCursor(QTextCursor::End);
    });
    return memo;
}

// The button stays out of the Tab chain by default, so Tab runs from input to input. btnBallance
// turns the focus back on for itself.
QToolButton *newButton(QWidget *parent, const char *name, const QString &text = QStringLiteral("…"))
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A lookup over `list` that may show nothing (key 0).
TdnDBLookupCombo *newLookup(QWidget *parent, const char *name, const QString &key, const QString &listField,
                            TDataSet *list)
{
    auto *source = new TDataSource(parent);
    source->setDataSet(list);
    auto *lookup = named(new TdnDBLookupCombo(parent), name);
    lookup->setKeyField(key);
    lookup->setListField(listField);
    // Key 0 means "nothing chosen". The save code depends on this: writePartner() and chosenUser()
    // turn 0 into a null or an invalid value, so a list row with key 0 could not be told from an
    // empty choice.
    lookup->setEmptyValue(0);
    lookup->setDisplayEmpty(QStringLiteral(" "));
    lookup->setListSource(source);
    return lookup;
}

// A combo box that takes typed text of at most `maxLength` characters.
QComboBox *newTypedCombo(QWidget *parent, const char *name, int maxLength)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Pressing Enter must not add the typed text to the list. Jobs join the list in ClearInputs()
    // instead, once and without duplicates.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

// Returns the first field of the first row, or 0 when the provider gives no rows. Callers compare
// the result with 0, so "no rows" and "a row holding 0" mean the same to them.
int firstInteger(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params)
{
    const auto rows = OpenProvider(connection, provider, params);
    return rows->isEmpty() ? 0 : rows->field(0)->asInteger();
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. newPage() adds to
// pcEditKAgent, so pcEditKAgent must be declared ahead of the pages, and panMain must exist before
// either, which the base class sees to.
TfrmEditKAgent::TfrmEditKAgent(QWidget *parent)
    : TBaseDlg(parent),
      tvMain(named(new QTreeWidget(panMain), "tvMain")),
      pcEditKAgent(named(new QStackedWidget(panMain), "pcEditKAgent")),
      aNew(NewFormAction(this, QStringLiteral("aNew"), QString(), ProgramIcon(piAdd))),
      aDel(NewFormAction(this, QStringLiteral("aDel"), QString(), ProgramIcon(piDelete))),
      PageMain(newPage("PageMain")),
      tsAddInfo(newPage("tsAddInfo")),
      PageContact(newPage("PageContact")),
      tsDoc(newPage("tsDoc")),
      PageNotes(newPage("PageNotes")),
      cdsPriceTypes(NewListDataSet(this, "cdsPriceTypes", QStringLiteral("pPriceTypes_List"))),
      cdsUsers(NewListDataSet(this, "cdsUsers", QStringLiteral("pUsers_List")))
{
    setObjectName(QStringLiteral("frmEditKAgent"));
    AsksToSaveChanges = true;
    ParentName = DefaultSection;
    tvMain->setColumnCount(1);
    tvMain->header()->hide();
    tvMain->setFixedWidth(TreeWidth);
    tvMain->setIconSize(QSize(16, 16));
    auto *body = new QHBoxLayout(panMain);
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(tvMain);
    body->addWidget(pcEditKAgent, 1);

    // The order matters from here on. The tree stores pointers to the pages, wireControls()
    // connects controls that must already exist, and makePages() hands the finished card to the
    // units. Connecting after building also keeps the initial settings, such as the checked radio
    // buttons, from running the handlers.
    buildMainPage();
    buildAddInfoPage();
    buildContactPage();
    buildDocPage();
    buildNotesPage();
    buildTree();
    wireControls();
    makePages();
    // Besides setting texts, the first call fills cbKType, and it passes the captions on to the
    // units, so it must follow makePages().
    SetCaptions();
    // fillKinds() fills the list with its signals blocked, so the layout for the initial kind has
    // to be applied by hand.
    cbKTypeChange();
    // Comes after cbKTypeChange(), because fillRoles() sets the role back to the first. The clamp
    // covers a kind with fewer roles: a remembered role 2 becomes 0 when the list has one item.
    // The card is still hidden, so this does not overwrite LastKAKind.
    cbKAKind->setCurrentIndex(std::clamp(LastKAKind, 0, cbKAKind->count() - 1));
    pcEditKAgent->setCurrentWidget(PageMain);
    resize(720, 560);
}

TfrmEditKAgent::~TfrmEditKAgent() = default;

void TfrmEditKAgent::makePages()
{
    // A factory may return null to stay out of this card. The order of the factories becomes the
    // order of m_pages, and with it the order in which the units are checked, loaded, saved and
    // told of changes.
    for (const KAgentCardPageFactory &make : KAgentCardPageFactories()) {
        if (std::unique_ptr<KAgentCardPage> page = make(*this))
            m_pages.push_back(std::move(page));
    }
}

// Building ---------------------------------------------------------------------

QWidget *TfrmEditKAgent::newPage(const char *name)
{
    // Makes an empty page and puts it into the stack. The build methods cast its layout to
    // QVBoxLayout to add a stretch, so the layout type chosen here is part of the contract.
    auto *page = named(new QWidget(pcEditKAgent), name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pcEditKAgent->addWidget(page);
    return page;
}

// Creates the label without text and notes it in m_labels; SetCaptions() later looks the key up
// and adds the colon if asked. A label made this way thus follows the language section without
// further code, while labels built with plain QLabel need a line of their own there.
QLabel *TfrmEditKAgent::label(QWidget *parent, const char *name, const QString &key, bool colon)
{
    auto *text = named(new QLabel(parent), name);
    m_labels.append({text, key, colon});
    return text;
}

// Creates the fixed entries and ties them to pages through item data: TagRole identifies an entry,
// PageRole holds the page pointer. The entries for discounts, accounts and persons get no page
// here, and the Doc entry receives its page in showDocEntry().
void TfrmEditKAgent::buildTree()
{
    for (const TopEntry &top : TopEntries) {
        auto *item = new QTreeWidgetItem(tvMain);
        item->setData(0, TagRole, top.tag);
        item->setIcon(0, ProgramIcon(top.image));
    }
    auto *persons = new QTreeWidgetItem(Entry(ktContact));
    persons->setData(0, TagRole, PersonsEntry.tag);
    persons->setIcon(0, ProgramIcon(PersonsEntry.image));
    // Entry() finds items by TagRole, so the pages can be attached only after the loop above has
    // set the tags.
    const std::pair<int, QWidget *> pages[] = {
        {ktMain, PageMain}, {ktAddInfo, tsAddInfo}, {ktContact, PageContact}, {ktNotes, PageNotes}};
    // The pointer is stored as an integer and cast back in tvMainChange(). A page must therefore
    // live at least as long as the entry that names it.
    for (const auto &[tag, page] : pages)
        Entry(tag)->setData(0, PageRole, QVariant::fromValue(quintptr(page)));
    tvMain->expandAll();
    tvMain->setCurrentItem(Entry(ktMain));
    tvMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvMain->addAction(aNew);
    tvMain->addAction(aDel);
    // The entries' texts are laid out before their width is known.
    const auto refit = [this] { QMetaObject::invokeMethod(this, &TfrmEditKAgent::fitTreeWidth, Qt::QueuedConnection); };
    connect(tvMain->model(), &QAbstractItemModel::rowsInserted, this, refit);
    connect(tvMain->model(), &QAbstractItemModel::dataChanged, this, refit);
    connect(tvMain, &QTreeWidget::itemExpanded, this, refit);
}

// Fits the tree to its longest entry and gives the difference to the card. For example, a tree of
// 180 that wants 252 turns a card 720 wide into one of 792; a wish of 500 is cut to 360, and the
// card becomes 900.
void TfrmEditKAgent::fitTreeWidth()
{
    // QTreeWidget hides the item view's public measure of a column.
    const QAbstractItemView &view = *tvMain;
    const int wanted = view.sizeHintForColumn(0) + 2 * tvMain->frameWidth()
                       + (tvMain->verticalScrollBar()->isVisible() ? tvMain->verticalScrollBar()->width() : 0);
    const int width = std::clamp(wanted, TreeWidth, MaxTreeWidth);
    // The pages keep their width: the card grows or shrinks with the tree.
    resize(this->width() + width - tvMain->width(), height());
    // Must follow the resize, which needs the old tree width to work out the difference.
    tvMain->setFixedWidth(width);
}

void TfrmEditKAgent::buildMainPage()
{
    gbMain = named(new QGroupBox(PageMain), "gbMain");
    cbKType = named(new QComboBox(gbMain), "cbKType");
    cbKAKind = named(new QComboBox(gbMain), "cbKAKind");
    btnBallance = newButton(gbMain, "btnBallance", QString());
    btnBallance->setIcon(ProgramIcon(piDynamic));
    // Overrides the NoFocus that newButton() sets, so that this button can be reached with Tab.
    btnBallance->setFocusPolicy(Qt::TabFocus);
    // Creates pcName, which the form below takes in as a row.
    buildNamePages();
    edFullName = newMemo(gbMain, "edFullName", 255, 2);
    edINN = newEdit(gbMain, "edINN", 20);
    edOKPO = newEdit(gbMain, "edOKPO", 14);
    edKPP = newEdit(gbMain, "edKPP", 32);
    chbNDSPayer = named(new QCheckBox(gbMain), "chbNDSPayer");
    lCertNum = label(gbMain, "lCertNum", QStringLiteral("CertNum"));
    edCertNum = newEdit(gbMain, "edCertNum", 15);

    auto *form = NewGrowingForm(gbMain);
    form->addRow(label(gbMain, "lType", QStringLiteral("Type")), NewRow(gbMain, {cbKType, btnBallance}));
    form->addRow(label(gbMain, "lKAKind", QStringLiteral("KAKind")), cbKAKind);
    form->addRow(pcName);
    form->addRow(label(gbMain, "lFullName", QStringLiteral("FullName")), edFullName);
    form->addRow(label(gbMain, "lINN", QStringLiteral("INN")), edINN);
    form->addRow(label(gbMain, "lOKPO", QStringLiteral("OKPO")), edOKPO);
    form->addRow(label(gbMain, "lKPP", QStringLiteral("KPP")), edKPP);
    form->addRow(chbNDSPayer);
    form->addRow(lCertNum, edCertNum);
    PageMain->layout()->addWidget(gbMain);
    buildStartSaldo();
    static_cast<QVBoxLayout *>(PageMain->layout())->addStretch();
}

// Builds two alternative name areas, one for enterprises and one for persons, of which
// cbKTypeChange() shows one. edName and edFIO are separate inputs: loading fills both, but a name
// typed into one does not appear in the other when the kind changes.
void TfrmEditKAgent::buildNamePages()
{
    pcName = named(new QStackedWidget(gbMain), "pcName");
    tsEnt = named(new QWidget(pcName), "tsEnt");
    edName = newEdit(tsEnt, "edName", NameLength);
    sbAddToFull = newButton(tsEnt, "sbAddToFull", QStringLiteral("↓"));
    auto *ent = NewGrowingForm(tsEnt);
    ent->setContentsMargins(0, 0, 0, 0);
    ent->addRow(label(tsEnt, "lName", QStringLiteral("Name")), NewRow(tsEnt, {edName, sbAddToFull}));
    pcName->addWidget(tsEnt);

    tsPerson = named(new QWidget(pcName), "tsPerson");
    edFIO = newEdit(tsPerson, "edFIO", NameLength);
    edBirthDate = named(new OptionalDateEdit(tsPerson), "edBirthDate");
    lJob = label(tsPerson, "lJob", QStringLiteral("Job"));
    rbtDirector = named(new QRadioButton(tsPerson), "rbtDirector");
    rbtBuh = named(new QRadioButton(tsPerson), "rbtBuh");
    rbtOther = named(new QRadioButton(tsPerson), "rbtOther");
    // "Other" is the state that goes with a null jobtype, so a new employee starts with a free job
    // text.
    rbtOther->setChecked(true);
    cbJob = newTypedCombo(tsPerson, "cbJob", 128);
    lUser = label(tsPerson, "lUser", QStringLiteral("User"), false);
    lcbUser = newLookup(tsPerson, "lcbUser", QStringLiteral("userid"), QStringLiteral("fname"), cdsUsers);
    btnAddUser = newButton(tsPerson, "btnAddUser", QStringLiteral("+"));
    btnAddUser->setIcon(ProgramIcon(piUser));

    auto *person = NewGrowingForm(tsPerson);
    person->setContentsMargins(0, 0, 0, 0);
    person->addRow(label(tsPerson, "lFIO", QStringLiteral("FIO")), edFIO);
    person->addRow(label(tsPerson, "lBirthDate", QStringLiteral("BirthDate")), edBirthDate);
    person->addRow(lJob, NewRow(tsPerson, {cbJob, rbtDirector, rbtBuh, rbtOther}));
    person->addRow(lUser, NewRow(tsPerson, {lcbUser, btnAddUser}));
    pcName->addWidget(tsPerson);
}

void TfrmEditKAgent::buildStartSaldo()
{
    gbStartSaldo = named(new QGroupBox(PageMain), "gbStartSaldo");
    chbStartSaldo = named(new QCheckBox(gbStartSaldo), "chbStartSaldo");
    edStartSaldo = named(new TdnCalcEdit(gbStartSaldo), "edStartSaldo");
    edStartSaldo->setDecimalPlaces(2);
    lCurrency = named(new QLabel(gbStartSaldo), "lCurrency");
    rbtSSDebt = named(new QRadioButton(gbStartSaldo), "rbtSSDebt");
    rbtSSCredit = named(new QRadioButton(gbStartSaldo), "rbtSSCredit");
    // The amount is entered without a sign and these two buttons supply it: debt is stored as a
    // positive number, credit as a negative one.
    rbtSSDebt->setChecked(true);
    lStartSaldoDate = label(gbStartSaldo, "lStartSaldoDate", QStringLiteral("OnDate"));
    edStartSaldoDate = named(new OptionalDateEdit(gbStartSaldo), "edStartSaldoDate");

    auto *form = NewGrowingForm(gbStartSaldo);
    form->addRow(chbStartSaldo);
    form->addRow(label(gbStartSaldo, "lSum", QStringLiteral("Sum")),
                 NewRow(gbStartSaldo, {edStartSaldo, lCurrency, rbtSSDebt, rbtSSCredit}));
    form->addRow(lStartSaldoDate, edStartSaldoDate);
    PageMain->layout()->addWidget(gbStartSaldo);
}

void TfrmEditKAgent::buildAddInfoPage()
{
    gbAddInfo = named(new QGroupBox(tsAddInfo), "gbAddInfo");
    // Made without label() because its text comes from the waybill section of the language file
    // and not from the card's own; SetCaptions() sets it separately.
    lPriceType = named(new QLabel(gbAddInfo), "lPriceType");
    lcbPriceType = newLookup(gbAddInfo, "lcbPriceType", QStringLiteral("ptypeid"), QStringLiteral("name"), cdsPriceTypes);
    auto *form = NewGrowingForm(gbAddInfo);
    form->addRow(lPriceType, lcbPriceType);
    tsAddInfo->layout()->addWidget(gbAddInfo);
    static_cast<QVBoxLayout *>(tsAddInfo->layout())->addStretch();
}

void TfrmEditKAgent::buildContactPage()
{
    // Builds one address group and hands the new edits back through pointers to the card's
    // members. The order in `edits` is fixed as country, district, city, post index; the same
    // order must be kept in `names`, and the street is passed apart because it is a memo.
    const auto address = [this](const char *group, std::array<QLineEdit **, 4> edits, std::array<const char *, 4> names,
                                QPlainTextEdit **street, const char *streetName) {
        auto *box = named(new QGroupBox(PageContact), group);
        *edits[0] = newEdit(box, names[0], 32);
        *edits[1] = newEdit(box, names[1], 32);
        *edits[2] = newEdit(box, names[2], 32);
        *edits[3] = newEdit(box, names[3], 128);
        *street = newMemo(box, streetName, 255, 2);
        auto *form = NewGrowingForm(box);
        const QString prefix = QString::fromLatin1(group);
        // Both groups use the same keys, so the group name goes in front to keep object names
        // apart, as in gbAddr_City and gbFactAddr_City. The byte array is a temporary that lives
        // just until label() returns, so the name must be copied there and not kept as a pointer.
        const auto labelOf = [&](const char *key) {
            return label(box, (prefix + u'_' + QLatin1StringView(key)).toLatin1().constData(), QString::fromLatin1(key));
        };
        form->addRow(labelOf("Country"), *edits[0]);
        form->addRow(labelOf("District"), *edits[1]);
        form->addRow(labelOf("City"), *edits[2]);
        form->addRow(labelOf("Address"), *street);
        form->addRow(labelOf("PostIndex"), *edits[3]);
        return box;
    };
    gbAddr = address("gbAddr", {&edCountry, &edDistrict, &edCity, &edIndex},
                     {"edCountry", "edDistrict", "edCity", "edIndex"}, &edAddress, "edAddress");
    gbFactAddr = address("gbFactAddr", {&edFCountry, &edFDistrict, &edFCity, &edFIndex},
                         {"edFCountry", "edFDistrict", "edFCity", "edFIndex"}, &edFAddr, "edFAddr");
    btnCopyAddr = newButton(PageContact, "btnCopyAddr", QStringLiteral("→"));

    gbContact = named(new QGroupBox(PageContact), "gbContact");
    edPhone = newEdit(gbContact, "edPhone", 64);
    edFax = newEdit(gbContact, "edFax", 32);
    edEmail = newEdit(gbContact, "edEmail", 32);
    btnEMail = newButton(gbContact, "btnEMail", QStringLiteral("@"));
    edWWW = newEdit(gbContact, "edWWW", 32);
    btnWWW = newButton(gbContact, "btnWWW", QStringLiteral("↗"));
    auto *contact = NewGrowingForm(gbContact);
    contact->addRow(label(gbContact, "lPhone", QStringLiteral("Phone")), edPhone);
    contact->addRow(label(gbContact, "lFax", QStringLiteral("Fax")), edFax);
    contact->addRow(label(gbContact, "lEMail", QStringLiteral("EMail")), NewRow(gbContact, {edEmail, btnEMail}));
    contact->addRow(label(gbContact, "lWWW", QStringLiteral("WWW")), NewRow(gbContact, {edWWW, btnWWW}));

    auto *addresses = new QHBoxLayout;
    addresses->addWidget(gbAddr, 1);
    auto *copy = new QVBoxLayout;
    copy->addStretch();
    copy->addWidget(btnCopyAddr);
    copy->addStretch();
    addresses->addLayout(copy);
    addresses->addWidget(gbFactAddr, 1);
    auto *layout = static_cast<QVBoxLayout *>(PageContact->layout());
    layout->addLayout(addresses);
    layout->addWidget(gbContact);
    layout->addStretch();
}

// The page is built for every kind, although the tree offers it to persons and employees alone.
// What was typed here therefore survives a change of kind and back while the card is open.
void TfrmEditKAgent::buildDocPage()
{
    gbDoc = named(new QGroupBox(tsDoc), "gbDoc");
    cbDocName = newTypedCombo(gbDoc, "cbDocName", 128);
    edDocSeries = newEdit(gbDoc, "edDocSeries", 10);
    edDocNum = newEdit(gbDoc, "edDocNum", 24);
    memDocWhoProduce = newMemo(gbDoc, "memDocWhoProduce", 255, 3);
    edDocDate = named(new OptionalDateEdit(gbDoc), "edDocDate");
    auto *form = NewGrowingForm(gbDoc);
    form->addRow(label(gbDoc, "lDocName", QStringLiteral("DocName")), cbDocName);
    form->addRow(label(gbDoc, "lDocSeries", QStringLiteral("DocSeries")), edDocSeries);
    form->addRow(label(gbDoc, "lDocNum", QStringLiteral("DocNum")), edDocNum);
    form->addRow(label(gbDoc, "lDocWhoProduce", QStringLiteral("DocWhoProduce")), memDocWhoProduce);
    form->addRow(label(gbDoc, "lDocDate", QStringLiteral("DocDate")), edDocDate);
    tsDoc->layout()->addWidget(gbDoc);
    static_cast<QVBoxLayout *>(tsDoc->layout())->addStretch();
}

void TfrmEditKAgent::buildNotesPage()
{
    gbNotes = named(new QGroupBox(PageNotes), "gbNotes");
    edNotes = newMemo(gbNotes, "edNotes", 255, 8);
    // Undoes the fixed height set by newMemo(): with a minimum and no real maximum, the stretch
    // factor of the group lets the memo fill the page.
    edNotes->setMinimumHeight(120);
    edNotes->setMaximumHeight(QWIDGETSIZE_MAX);
    auto *layout = new QVBoxLayout(gbNotes);
    layout->addWidget(edNotes);
    static_cast<QVBoxLayout *>(PageNotes->layout())->addWidget(gbNotes, 1);
}

// Connects controls to handlers. Where a handler does more than mark the card as modified, it may
// also run while a partner loads; SetModified() itself ignores calls while m_loading is set.
void TfrmEditKAgent::wireControls()
{
    connect(tvMain, &QTreeWidget::currentItemChanged, this, &TfrmEditKAgent::tvMainChange);
    // The unit is looked up again at the moment of the click, so the action goes to the unit that
    // owns the entry focused now.
    connect(aNew, &QAction::triggered, this, [this] {
        if (KAgentCardPage *unit = unitOfTreeActions())
            unit->TreeAdd(tvMain->currentItem());
    });
    connect(aDel, &QAction::triggered, this, [this] {
        if (KAgentCardPage *unit = unitOfTreeActions())
            unit->TreeDelete(tvMain->currentItem());
    });
    connect(cbKType, &QComboBox::currentIndexChanged, this, &TfrmEditKAgent::cbKTypeChange);
    connect(cbKAKind, &QComboBox::currentIndexChanged, this, &TfrmEditKAgent::cbKAKindChange);
    // textChanged rather than textEdited, because the title has to follow names set by the program
    // as well, for instance while loading or clearing.
    for (QLineEdit *name : {edName, edFIO}) {
        connect(name, &QLineEdit::textChanged, this, [this] {
            retitle();
            SetModified();
        });
    }
    // textEdited comes from the user's typing and not from setText(), so filling these edits from
    // code leaves the card unmodified.
    for (QLineEdit *edit : {edINN, edOKPO, edKPP, edCertNum, edDistrict, edIndex, edFDistrict, edFIndex, edPhone, edFax,
                            edEmail, edWWW})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    for (QPlainTextEdit *memo : {edFullName, edNotes})
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    connect(cbJob, &QComboBox::editTextChanged, this, [this] { SetModified(); });
    // activated is emitted for a choice made by the user, not for one set by code, so
    // m_lastJobChoice remembers a real pick that jobChoiceChange() can bring back.
    connect(cbJob, &QComboBox::activated, this, [this](int index) { m_lastJobChoice = index; });
    // A switch between the buttons emits toggled twice, once for the button going off and once for
    // the one going on. Reacting to the latter runs jobChoiceChange() once per switch.
    for (QRadioButton *job : {rbtDirector, rbtBuh, rbtOther})
        connect(job, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                jobChoiceChange();
        });
    connect(chbNDSPayer, &QCheckBox::toggled, this, &TfrmEditKAgent::certNumEnabling);
    connect(chbStartSaldo, &QCheckBox::toggled, this, &TfrmEditKAgent::startSaldoEnabling);
    connect(edStartSaldo, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(edStartSaldoDate, &OptionalDateEdit::textEdited, this, [this] { SetModified(); });
    for (QRadioButton *direction : {rbtSSDebt, rbtSSCredit})
        connect(direction, &QRadioButton::clicked, this, [this] { SetModified(); });
    // Replaces the full name as a whole; the memo's textChanged then marks the card as modified.
    connect(sbAddToFull, &QToolButton::clicked, this, [this] { edFullName->setPlainText(edName->text()); });
    connect(btnAddUser, &QToolButton::clicked, this, &TfrmEditKAgent::btnAddUserClick);
    connect(btnBallance, &QToolButton::clicked, this, &TfrmEditKAgent::btnBallanceClick);
    connect(btnCopyAddr, &QToolButton::clicked, this, &TfrmEditKAgent::btnCopyAddrClick);
    connect(btnEMail, &QToolButton::clicked, this, &TfrmEditKAgent::openEmail);
    connect(btnWWW, &QToolButton::clicked, this, &TfrmEditKAgent::openWeb);
    // afterSave() relies on values that WriteRecord() left in members, such as m_savedKind and
    // m_firstEnt, so it belongs to the save that has just finished.
    connect(this, &TBaseDlg::RecordSaved, this, &TfrmEditKAgent::afterSave);
}

// Texts ------------------------------------------------------------------------

QString TfrmEditKAgent::text(const QString &key) const
{
    // The section is asked for on each call, so a new ParentName takes effect the next time the
    // captions are set.
    return GetLangText(LangSection(), key);
}

// Can be called again when the language or section changes: it replaces texts and leaves the
// loaded values alone. fillKinds() tells the first call from later ones by the empty kind list.
void TfrmEditKAgent::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const LabelText &labelText : std::as_const(m_labels))
        labelText.label->setText(text(labelText.key) + (labelText.colon ? QStringLiteral(":") : QString()));
    const QString waybill = QStringLiteral("fmWaybill");
    btnBallance->setToolTip(GetLangText(waybill, QStringLiteral("KABallance")));
    lPriceType->setText(GetLangText(waybill, QStringLiteral("PriceType")) + u':');
    btnCopyAddr->setToolTip(GetLangText(DefaultSection, QStringLiteral("CopyAddr")));
    sbAddToFull->setToolTip(text(QStringLiteral("AddToFull")));
    btnAddUser->setToolTip(text(QStringLiteral("AddUser")));
    aNew->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Add")));
    aDel->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Del")));
    chbNDSPayer->setText(text(QStringLiteral("NDSPayer")));
    chbStartSaldo->setText(text(QStringLiteral("StartSaldo")));
    rbtDirector->setText(text(QStringLiteral("Director")));
    rbtBuh->setText(text(QStringLiteral("Buh")));
    rbtOther->setText(text(QStringLiteral("Other")));
    rbtSSCredit->setText(text(QStringLiteral("Credit")));
    rbtSSDebt->setText(text(QStringLiteral("Debt")));
    const std::pair<QGroupBox *, const char *> boxes[] = {
        {gbAddInfo, "AddInfo"}, {gbAddr, "LegalAddr"}, {gbContact, "gbKontakt"}, {gbDoc, "Doc"},
        {gbFactAddr, "FactAddr"}, {gbMain, "PageMain"}, {gbNotes, "Notes"}, {gbStartSaldo, "StartSaldo"}};
    for (const auto &[box, key] : boxes)
        box->setTitle(framed(text(QString::fromLatin1(key))));
    lCurrency->setText(Profile().BaseCurrShortName);
    fillTree();
    fillKinds();
    for (const auto &page : m_pages)
        page->SetCaptions();
    retitle();
}

void TfrmEditKAgent::fillTree()
{
    for (const TopEntry &top : TopEntries)
        Entry(top.tag)->setText(0, text(QString::fromLatin1(top.captionKey)));
    Entry(ktPersons)->setText(0, text(QString::fromLatin1(PersonsEntry.captionKey)));
    if (m_docEntry)
        m_docEntry->setText(0, text(QString::fromLatin1(DocEntry.captionKey)));
}

// The kinds are filled once, with the kind last chosen; later only the texts
// of the kinds and roles change, so that a loaded partner keeps its own.
void TfrmEditKAgent::fillKinds()
{
    const char *const kinds[] = {"KAEnt", "KAPersons", "KAWorkers", "Ents"};
    // Adding the first item to an empty combo box selects it, which would run cbKTypeChange() in
    // the middle of the filling.
    const QSignalBlocker quiet(cbKType);
    if (cbKType->count() == 0) {
        for (const char *key : kinds)
            cbKType->addItem(text(QString::fromLatin1(key)));
        // A remembered kind outside the list, such as one below 0, is brought to the nearest valid
        // index.
        cbKType->setCurrentIndex(std::clamp(LastKType, 0, cbKType->count() - 1));
        return;
    }
    for (int kind = 0; kind < cbKType->count(); ++kind)
        cbKType->setItemText(kind, text(QString::fromLatin1(kinds[kind])));
    for (int role = 0; role < cbKAKind->count(); ++role)
        cbKAKind->setItemText(role, text(QString::fromLatin1(RoleKeys[Kind()][role])));
}

// Rebuilds the role list for the current kind and selects the first role. The signals are blocked
// so that clearing and refilling do not reach cbKAKindChange(), which would store passing values
// in LastKAKind. Callers that want another role must set it afterwards, as loadPartner() and the
// constructor do.
void TfrmEditKAgent::fillRoles()
{
    const QSignalBlocker quiet(cbKAKind);
    cbKAKind->clear();
    for (const char *key : RoleKeys[Kind()]) {
        if (key)
            cbKAKind->addItem(text(QString::fromLatin1(key)));
    }
    cbKAKind->setCurrentIndex(0);
    // The two remaining kinds have a single role each, so there is nothing to choose.
    cbKAKind->setEnabled(Kind() == pkFirm || Kind() == pkPerson);
}

// Takes the name from the page that is shown, so it has to run after pcName has switched. A
// nonzero ID gives the "edit" title, 0 the "add" title, followed by a colon and the name as typed.
void TfrmEditKAgent::retitle()
{
    const QString title = text(TBaseDlg::ID != 0 ? QStringLiteral("TitleEdit") : QStringLiteral("TitleAdd"));
    const QLineEdit *name = pcName->currentWidget() == tsPerson ? edFIO : edName;
    setWindowTitle(title + QStringLiteral(": ") + name->text());
}

// The host of the page units ---------------------------------------------------------

QString TfrmEditKAgent::LangSection() const
{
    return ParentName.isEmpty() ? DefaultSection : ParentName;
}

TdnSocketConnection &TfrmEditKAgent::Connection() const
{
    // The qualifier is needed: the plain name would find this method again and recurse without
    // end.
    return TBaseDlg::Connection();
}

QWidget *TfrmEditKAgent::Window() const
{
    // The host interface declares the method const but hands out a widget that the units may
    // change, hence the cast. The same holds for PickCaller().
    return const_cast<TfrmEditKAgent *>(this);
}

IPickCaller *TfrmEditKAgent::PickCaller() const
{
    return const_cast<TfrmEditKAgent *>(this);
}

int TfrmEditKAgent::ID() const
{
    return TBaseDlg::ID;
}

int TfrmEditKAgent::Kind() const
{
    // The combo index is the kind: it selects the row of RoleKeys and is written to the database
    // as ktype. Reordering the items would change the meaning of stored partners. An empty list
    // gives index -1, which is read as 0.
    return std::max(0, cbKType->currentIndex());
}

// Returns null when the entry is not in the tree, as with the Doc entry of a firm. ktPersons is
// searched one level down, under the contacts; the other tags are searched at the top level.
QTreeWidgetItem *TfrmEditKAgent::Entry(int tag) const
{
    // Only the fixed entries: a unit's entries carry ids, which may equal a tag.
    const QTreeWidgetItem *parent = tag == ktPersons ? Entry(ktContact) : tvMain->invisibleRootItem();
    for (int child = 0; parent && child < parent->childCount(); ++child) {
        if (parent->child(child)->data(0, TagRole).toInt() == tag)
            return parent->child(child);
    }
    return nullptr;
}

void TfrmEditKAgent::AddPage(QWidget *page)
{
    pcEditKAgent->addWidget(page);
}

QWidget *TfrmEditKAgent::AddInfoPage() const
{
    return tsAddInfo;
}

void TfrmEditKAgent::ShowPage(QWidget *page)
{
    // Selecting the entry already switches the page through tvMainChange(), but not if the entry
    // was current before, because then no signal comes. The direct call below covers that case and
    // pages that have no entry.
    if (QTreeWidgetItem *entry = entryShowing(page))
        tvMain->setCurrentItem(entry);
    pcEditKAgent->setCurrentWidget(page);
}

QTreeWidgetItem *TfrmEditKAgent::entryShowing(const QWidget *page) const
{
    // Walks the whole tree, nested entries included, and compares the stored page pointer.
    for (QTreeWidgetItemIterator it(tvMain); *it; ++it) {
        if ((*it)->data(0, PageRole).value<quintptr>() == quintptr(page))
            return *it;
    }
    return nullptr;
}

// Moves in the order in which the tree displays its rows, so an expanded child comes between its
// parent and the next top entry. At either end there is no target, and neither the selection nor
// the focus moves.
void TfrmEditKAgent::FocusNextEntry(bool forward)
{
    QTreeWidgetItem *current = tvMain->currentItem();
    if (QTreeWidgetItem *target = forward ? tvMain->itemBelow(current) : tvMain->itemAbove(current)) {
        tvMain->setCurrentItem(target);
        tvMain->setFocus();
    }
}

// Handlers call this freely, also for changes made by code. While m_loading is set the call does
// nothing, so filling the controls from the database does not count as an edit.
void TfrmEditKAgent::SetModified()
{
    if (m_loading)
        return;
    Modified = true;
    ActionListUpdate();
}

// Kind, role and the pages that follow them -------------------------------------------

void TfrmEditKAgent::cbKTypeChange()
{
    const int kind = Kind();
    const bool person = kind == pkPerson || kind == pkEmployee;
    // An own enterprise has no start balance. Unchecking the box here also keeps it from coming
    // back checked if the kind is changed once more.
    if (kind == pkOwnEnt)
        chbStartSaldo->setChecked(false);
    for (QWidget *userControl : std::initializer_list<QWidget *>{lUser, lcbUser, btnAddUser})
        userControl->setVisible(kind == pkEmployee);
    for (QWidget *jobControl : std::initializer_list<QWidget *>{lJob, cbJob, rbtDirector, rbtBuh, rbtOther})
        jobControl->setVisible(kind == pkEmployee);
    pcName->setCurrentWidget(person ? tsPerson : tsEnt);
    // The name area is as high as the page shown, not as the higher one.
    tsPerson->setSizePolicy(QSizePolicy::Preferred, person ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // A stacked layout leaves out a page whose height policy is Ignored when it computes its size.
    // The hidden page gets that policy, and updateGeometry() makes the form around it ask for the
    // new size.
    tsEnt->setSizePolicy(QSizePolicy::Preferred, person ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    pcName->updateGeometry();
    showDocEntry(person);
    // Resets the role to the first one, so loadPartner() has to set the stored role after the
    // kind.
    fillRoles();
    // The last kind is remembered for the next card when the user picks it, not when the
    // constructor or a load sets it. The role is stored as 0 because fillRoles() has just selected
    // the first.
    if (isVisible() && !m_loading) {
        LastKType = kind;
        LastKAKind = 0;
    }
    // Whether the start balance is open depends on the kind, even if the box itself has not
    // changed.
    startSaldoEnabling();
    for (const auto &page : m_pages)
        page->KindChanged(kind);
    retitle();
    SetModified();
}

void TfrmEditKAgent::cbKAKindChange()
{
    if (isVisible() && !m_loading)
        LastKAKind = std::max(0, cbKAKind->currentIndex());
    SetModified();
}

void TfrmEditKAgent::showDocEntry(bool shown)
{
    // Nothing to do if the entry is already in the wanted state, so a change from person to
    // employee keeps the entry and the selection.
    if (shown == (m_docEntry != nullptr))
        return;
    if (shown) {
        m_docEntry = new QTreeWidgetItem;
        m_docEntry->setData(0, TagRole, DocEntry.tag);
        m_docEntry->setData(0, PageRole, QVariant::fromValue(quintptr(tsDoc)));
        m_docEntry->setIcon(0, ProgramIcon(DocEntry.image));
        m_docEntry->setText(0, text(QString::fromLatin1(DocEntry.captionKey)));
        // Index 1 puts it right after the main entry.
        tvMain->insertTopLevelItem(1, m_docEntry);
        return;
    }
    // Moves the selection to the main entry before the deletion, so the document page does not
    // stay on view without its entry.
    if (tvMain->currentItem() == m_docEntry)
        tvMain->setCurrentItem(Entry(ktMain));
    delete m_docEntry;
    // The pointer doubles as the "entry exists" flag tested above and in fillTree().
    m_docEntry = nullptr;
}

// A free job text belongs to "other" alone. Choosing one of the two fixed jobs clears and locks
// the combo; going back to "other" restores the item the user last picked, if its index is still
// within the list.
void TfrmEditKAgent::jobChoiceChange()
{
    cbJob->setEnabled(rbtOther->isChecked());
    if (!rbtOther->isChecked())
        cbJob->setEditText(QString());
    else if (m_lastJobChoice >= 0 && m_lastJobChoice < cbJob->count())
        cbJob->setCurrentIndex(m_lastJobChoice);
    SetModified();
}

void TfrmEditKAgent::certNumEnabling()
{
    lCertNum->setEnabled(chbNDSPayer->isChecked());
    edCertNum->setEnabled(chbNDSPayer->isChecked());
}

// The box is open unless the partner is an own enterprise or has documents;
// the amount, its date and direction follow the box.
void TfrmEditKAgent::startSaldoEnabling()
{
    const bool allowed = Kind() != pkOwnEnt && !m_hasDocuments;
    // The box keeps its check mark when it is locked, which is why `on` needs both conditions. The
    // enabled state of edStartSaldo is more than looks: ActionListUpdate() and writeStartSaldo()
    // read it to tell whether a start balance applies.
    chbStartSaldo->setEnabled(allowed);
    const bool on = allowed && chbStartSaldo->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{edStartSaldo, rbtSSDebt, rbtSSCredit, lStartSaldoDate,
                                                             edStartSaldoDate})
        control->setEnabled(on);
    // The currency label is not disabled with the others, so its colour is switched by hand: dark
    // red while the amount is open, gray otherwise.
    QPalette palette = lCurrency->palette();
    palette.setColor(QPalette::WindowText, on ? QColor(128, 0, 0) : QColor(Qt::gray));
    lCurrency->setPalette(palette);
    ActionListUpdate();
}

// Asks the server whether the partner has waybills or payment documents and locks the start
// balance if so. The second query runs only when the first finds nothing, and neither runs for an
// id of 0 or an own enterprise. Kind() is read from the card, so the partner must be loaded first.
void TfrmEditKAgent::checkDocumentsForStartSaldo(int kaid)
{
    m_hasDocuments = false;
    if (kaid > 0 && Kind() != pkOwnEnt) {
        const ProviderParams partner{{QStringLiteral("kaid"), kaid}};
        m_hasDocuments = firstInteger(Connection(), QStringLiteral("pKA_GetWB"), partner) != 0
                         || firstInteger(Connection(), QStringLiteral("pKA_GetPayDoc"), partner) != 0;
    }
    startSaldoEnabling();
}

void TfrmEditKAgent::tvMainChange(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Some entries carry no page; focusing one of them leaves the present page on view. The
    // actions are updated in either case, since they depend on the entry and not on the page.
    if (auto *page = reinterpret_cast<QWidget *>(item->data(0, PageRole).value<quintptr>()))
        pcEditKAgent->setCurrentWidget(page);
    updateTreeActions();
}

// The unit whose entry (a person, a stored account) the tree focuses.
KAgentCardPage *TfrmEditKAgent::unitOfTreeActions() const
{
    QTreeWidgetItem *current = tvMain->currentItem();
    // The first unit that accepts the entry wins, so two units should not claim the same one. Null
    // means that the focused entry has nothing to add or delete.
    for (const auto &page : m_pages) {
        if (current && page->TreeActionsApply(current))
            return page.get();
    }
    return nullptr;
}

void TfrmEditKAgent::updateTreeActions()
{
    const bool applies = unitOfTreeActions() != nullptr;
    aNew->setEnabled(applies);
    aDel->setEnabled(applies);
}

// Loading ------------------------------------------------------------------------------

void TfrmEditKAgent::openLists()
{
    // setid() may be called more than once on the same card; the lists are read on the first call
    // and kept.
    if (m_listsOpen)
        return;
    m_listsOpen = true;
    cdsPriceTypes->setConnection(&Connection());
    cdsPriceTypes->open();
    lcbPriceType->SetKeyValue(0);
    // The users list is the users' administrators' to read; others see the
    // employee's user in no list and cannot change it.
    m_usersOpen = GetUserAccessByClass(QStringLiteral("TfmUsers"), arView)
                  && GetUserAccessByClass(QStringLiteral("TfmUsers"), arModify);
    if (m_usersOpen) {
        cdsUsers->setConnection(&Connection());
        // The calculated field has to be added before the data set opens, since lcbUser displays
        // it. A row with name "user1" and fullname "First Last" is shown as "user1 (First Last)".
        cdsUsers->addCalculatedField(QStringLiteral("fname"), TFieldType::String, 512);
        cdsUsers->onCalcFields = [](TDataSet &users) {
            users.fieldByName(u"fname")->setAsString(users.fieldByName(u"name")->asString() + QStringLiteral(" (")
                                                     + users.fieldByName(u"fullname")->asString() + u')');
        };
        cdsUsers->open();
    }
    lcbUser->SetKeyValue(0);
    GetJobs();
    GetDocNames();
}

void TfrmEditKAgent::GetJobs()
{
    const auto jobs = OpenProvider(Connection(), QStringLiteral("pKA_GetJob"));
    // Without the blocker, filling the combo would emit editTextChanged and mark the card as
    // modified. Index -1 afterwards removes the first job, which a combo box selects by itself
    // when it gets its first item.
    const QSignalBlocker quiet(cbJob);
    cbJob->clear();
    for (jobs->first(); !jobs->eof(); jobs->next())
        cbJob->addItem(jobs->fieldByName(u"job")->asString());
    cbJob->setCurrentIndex(-1);
}

void TfrmEditKAgent::GetDocNames()
{
    const auto names = OpenProvider(Connection(), QStringLiteral("pAgentDoc_List"));
    cbDocName->clear();
    for (names->first(); !names->eof(); names->next())
        cbDocName->addItem(names->fieldByName(u"docname")->asString());
    cbDocName->setCurrentIndex(-1);
}

// Loads the partner with this id, or prepares an empty card for 0. In copy mode the data come from
// `id`, but the card keeps its own ID, so the save treats the copy separately from its source.
void TfrmEditKAgent::setid(int id)
{
    const BusyCursor busy;
    openLists();
    // A default for partners without a start balance; loadPartner() replaces it with the stored
    // date when there is one.
    edStartSaldoDate->setDate(OnDate.date());
    if (!CopyMode)
        TBaseDlg::ID = id;
    {
        // The rollback ends with the block, also when a provider throws, so an error while loading
        // cannot leave the card deaf to edits.
        const QScopedValueRollback loading(m_loading, true);
        if (id != 0) {
            loadPartner(id);
            loadAddresses(id);
            // Takes the card's own ID and not `id`: in copy mode the documents of the source
            // partner are not those of the copy. It must follow loadPartner(), which sets the kind
            // it tests.
            checkDocumentsForStartSaldo(TBaseDlg::ID);
            if (Kind() != pkFirm)
                loadDocument(id);
        }
        // The units are called for an empty card too, with id 0, and they learn the kind that was
        // just loaded.
        const KAgentCardLoad load{id, CopyMode, Kind()};
        for (const auto &page : m_pages)
            page->Load(load);
    }
    retitle();
    lcbUser->setEnabled(m_usersOpen);
    btnAddUser->setEnabled(m_usersOpen);
    // Construction and loading can leave the flag set, for example through cbKTypeChange() in the
    // constructor. The user's edits are counted from here.
    Modified = false;
    ActionListUpdate();
}

// Copies the partner row into the controls. The order is not free: several setters trigger
// handlers that reset other controls, so what a handler resets is set after the one that triggers
// it. An empty result leaves the card as it was.
void TfrmEditKAgent::loadPartner(int id)
{
    const auto partner = OpenProvider(Connection(), QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), id}});
    if (partner->isEmpty())
        return;
    const auto field = [&partner](const char16_t *name) { return partner->fieldByName(QStringView(name)); };
    const auto textOf = [&field](const char16_t *name) { return field(name)->asString(); };
    edName->setText(textOf(u"name"));
    edFIO->setText(textOf(u"name"));
    // If the kind differs, this runs cbKTypeChange(), which refills the roles. The role is
    // therefore set two lines further down, and clamped to the number of roles this kind has.
    cbKType->setCurrentIndex(field(u"ktype")->asInteger());
    // A stored own enterprise keeps its kind.
    cbKType->setEnabled(Kind() != pkOwnEnt);
    cbKAKind->setCurrentIndex(std::clamp(field(u"kakind")->asInteger(), 0, cbKAKind->count() - 1));
    edBirthDate->setDate(dateOf(field(u"birthdate")));
    edFullName->setPlainText(textOf(u"fullname"));
    edINN->setText(textOf(u"inn"));
    edOKPO->setText(textOf(u"okpo"));
    edKPP->setText(textOf(u"kpp"));
    edCertNum->setText(textOf(u"certnum"));
    edPhone->setText(textOf(u"phone"));
    edEmail->setText(textOf(u"email"));
    edWWW->setText(textOf(u"www"));
    edFax->setText(textOf(u"fax"));
    // A copy does not take over the mark of the default enterprise. afterSave() uses the flag to
    // decide whether the current enterprise must be read again.
    IsDefaultEnt = field(u"def")->asInteger() == 1 && !CopyMode;
    edNotes->setPlainText(textOf(u"notes"));
    chbNDSPayer->setChecked(field(u"ndspayer")->asInteger() == 1);
    // Called directly because toggled is not emitted when the stored value equals the present
    // state of the box.
    certNumEnabling();
    // Set ahead of the job type: choosing director or accountant below clears the text through
    // jobChoiceChange().
    cbJob->setEditText(textOf(u"job"));
    // A null jobtype means a free job text, 0 the director's button and another number rbtBuh.
    // writePartner() stores the same coding.
    const TField *jobType = field(u"jobtype");
    (jobType->isNull() ? rbtOther : jobType->asInteger() == 0 ? rbtDirector : rbtBuh)->setChecked(true);
    // Repeated here because rbtOther may have been checked already, in which case no handler ran.
    cbJob->setEnabled(rbtOther->isChecked());
    lcbPriceType->SetKeyValue(field(u"ptypeid")->isNull() ? 0 : field(u"ptypeid")->asInteger());
    const TField *startSaldo = field(u"startsaldo");
    chbStartSaldo->setChecked(!startSaldo->isNull());
    // The sign is split off: -150 shows as 150 with credit checked, 150 as 150 with debt, and a
    // stored 0 counts as debt. A null means there is no start balance and leaves the box
    // unchecked.
    if (!startSaldo->isNull()) {
        edStartSaldoDate->setDate(dateOf(field(u"startsaldodate")));
        edStartSaldo->setValue(std::abs(startSaldo->asFloat()));
        (startSaldo->asFloat() >= 0 ? rbtSSDebt : rbtSSCredit)->setChecked(true);
    }
    // A program user belongs to one employee: a copy starts without one.
    const TField *user = field(u"userid");
    // An invalid QVariant means "no user". userChanged() compares against this value, so it must
    // match what the lookup shows after loading.
    m_loadedUser = user->isNull() || CopyMode ? QVariant() : QVariant(user->asInteger());
    lcbUser->SetKeyValue(m_loadedUser.isValid() ? m_loadedUser.toInt() : 0);
}

// Sorts the rows by addrtype: 0 fills the legal address, another value the factual one. If there
// are several rows of a kind, the last one read stays in the controls; if there is none, the
// inputs keep what they had.
void TfrmEditKAgent::loadAddresses(int id)
{
    const auto addresses = OpenProvider(Connection(), QStringLiteral("pKAAddr_Get"), {{QStringLiteral("kaid"), id}});
    for (addresses->first(); !addresses->eof(); addresses->next()) {
        const bool legal = addresses->fieldByName(u"addrtype")->asInteger() == 0;
        const auto textOf = [&addresses](const char16_t *name) {
            return addresses->fieldByName(QStringView(name))->asString();
        };
        (legal ? edAddress : edFAddr)->setPlainText(textOf(u"address"));
        (legal ? edIndex : edFIndex)->setText(textOf(u"postindex"));
        (legal ? edCountry : edFCountry)->setText(textOf(u"country"));
        (legal ? edDistrict : edFDistrict)->setText(textOf(u"district"));
        (legal ? edCity : edFCity)->setText(textOf(u"city"));
    }
}

void TfrmEditKAgent::loadDocument(int id)
{
    const auto document = OpenProvider(Connection(), QStringLiteral("pAgentDoc_Get"), {{QStringLiteral("kaid"), id}});
    if (document->isEmpty())
        return;
    cbDocName->setEditText(document->fieldByName(u"docname")->asString());
    edDocNum->setText(document->fieldByName(u"docnum")->asString());
    edDocSeries->setText(document->fieldByName(u"docseries")->asString());
    edDocDate->setDate(dateOf(document->fieldByName(u"docdate")));
    memDocWhoProduce->setPlainText(document->fieldByName(u"docwhoproduce")->asString());
}

void TfrmEditKAgent::SetSubID(int subId)
{
    TBaseDlg::SetSubID(subId);
    // subId counts the kinds from 1, the combo box from 0: a subId of 3 selects index 2, the
    // employees. With 0 the remembered kind stays.
    if (subId > 0)
        cbKType->setCurrentIndex(subId - 1);
}

void TfrmEditKAgent::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // The kind is locked here and not earlier because loadPartner() sets the enabled state by the
    // partner's kind; showing the card comes last and settles it.
    if (Tag == EmployeesPickerTag) {
        cbKType->setEnabled(false);
        edFIO->setFocus();
    } else {
        cbKType->setFocus();
    }
}

// Enabling ----------------------------------------------------------------------------------

void TfrmEditKAgent::ActionListUpdate()
{
    const bool person = Kind() == pkPerson || Kind() == pkEmployee;
    const QLineEdit *name = person ? edFIO : edName;
    // typedDate() looks at the text being typed, so the buttons react before the date field is
    // left.
    const bool dated = !edStartSaldo->isEnabled() || edStartSaldoDate->typedDate().isValid();
    const bool ok = !name->text().trimmed().isEmpty() && dated;
    aOK->setEnabled(ok);
    aApply->setEnabled(ok && Modified);
    // Page units take part in this update, which runs after nearly each edit. An exception from
    // one of them is logged, so it does not break the typing.
    try {
        updateTreeActions();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("!ERROR: TfrmEditKAgent.ActionListUpdate: ") + QString::fromUtf8(e.what()));
    }
}

// Saving ----------------------------------------------------------------------------------

bool TfrmEditKAgent::FormCloseQuery(int &modalResult)
{
    // A date typed without leaving its field counts as well.
    for (OptionalDateEdit *date : {edBirthDate, edStartSaldoDate})
        date->commitText();
    // The date edits are committed first because the base may save from here, and writePartner()
    // and writeStartSaldo() read date(). The document date is not in the list: writeDocument()
    // reads typedDate() itself.
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    ActionListUpdate();
    return closes;
}

bool TfrmEditKAgent::CheckInput()
{
    // Each unit returns an empty string or the language key of its objection. The first objection
    // is shown and stops the check, so the user sees one message at a time.
    for (const auto &page : m_pages) {
        const QString refused = page->Check();
        if (!refused.isEmpty()) {
            ShowMessageDlg(text(refused), mdkError, mdbOk);
            return false;
        }
    }
    return true;
}

QVariantList TfrmEditKAgent::EditedContent() const
{
    QVariantList content = TBaseDlg::EditedContent();
    for (const auto &page : m_pages)
        content.append(page->Content());
    return content;
}

int TfrmEditKAgent::TakeNewID()
{
    return GetMaxID(Connection(), QStringLiteral("kagent"), QStringLiteral("kaid"));
}

// Stores the record step by step under one id. The partner row goes first, since the steps after
// it refer to its kaid, and the units come after the card's own data. The members set here
// (m_firstEnt, m_savedKind and the start balance pair) are read by afterSave().
void TfrmEditKAgent::WriteRecord(int id, bool isNew)
{
    const int kind = Kind();
    // Counted before the insert: afterwards the new enterprise would be in the count itself, and
    // the first one could not be recognised.
    m_firstEnt = isNew && kind == pkOwnEnt
                 && firstInteger(Connection(), QStringLiteral("pKAgent_GetFirmsCount"), {}) == 0;
    writePartner(id, isNew);
    writeUser(id);
    writeAddresses(id, isNew);
    writeStartSaldo(id);
    writeDocument(id, isNew);
    const KAgentCardSave save{id, isNew, CopyMode, kind};
    for (const auto &page : m_pages)
        page->Save(save);
    // The first own enterprise becomes the default one, which can be marked only once its row
    // exists.
    if (m_firstEnt) {
        ExecuteProvider(Connection(), QStringLiteral("pKAgent_SetDef"),
                        {{QStringLiteral("kaid"), id}, {QStringLiteral("def"), 1}});
    }
    m_savedKind = kind;
    RefreshCode = SavedPartnerCode;
}

void TfrmEditKAgent::writePartner(int id, bool isNew)
{
    const int kind = Kind();
    const bool person = kind == pkPerson || kind == pkEmployee;
    const bool employee = kind == pkEmployee;
    // Exactly one of job and jobtype is filled for an employee: "other" sends the text with a null
    // jobtype, rbtDirector sends 0 and rbtBuh 1, both with a null job. For the other kinds both
    // are null, so changing an employee into a firm drops the job.
    const QVariant noInteger = nullOf(QMetaType::fromType<int>());
    QVariant job = textOrNull(QString());
    QVariant jobType = noInteger;
    if (employee && rbtOther->isChecked())
        job = cbJob->currentText();
    else if (employee)
        jobType = rbtDirector->isChecked() ? 0 : 1;
    const ProviderParams params{
        {QStringLiteral("kaid"), id},
        {QStringLiteral("ktype"), kind},
        {QStringLiteral("kakind"), std::max(0, cbKAKind->currentIndex())},
        {QStringLiteral("name"), (person ? edFIO : edName)->text()},
        {QStringLiteral("fullname"), edFullName->toPlainText()},
        {QStringLiteral("birthdate"), dateOrNull(edBirthDate->date())},
        {QStringLiteral("inn"), edINN->text()},
        {QStringLiteral("okpo"), edOKPO->text()},
        {QStringLiteral("kpp"), edKPP->text()},
        {QStringLiteral("certnum"), edCertNum->text()},
        {QStringLiteral("phone"), edPhone->text()},
        {QStringLiteral("email"), edEmail->text()},
        {QStringLiteral("www"), edWWW->text().trimmed()},
        {QStringLiteral("fax"), edFax->text().trimmed()},
        {QStringLiteral("address"), edAddress->toPlainText()},
        {QStringLiteral("country"), edCountry->text().trimmed()},
        {QStringLiteral("district"), edDistrict->text().trimmed()},
        {QStringLiteral("city"), edCity->text().trimmed()},
        {QStringLiteral("postindex"), edIndex->text().trimmed()},
        {QStringLiteral("notes"), edNotes->toPlainText().trimmed()},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("ndspayer"), chbNDSPayer->isChecked() ? 1 : 0},
        {QStringLiteral("ptypeid"), lcbPriceType->KeyValue() != 0 ? QVariant(lcbPriceType->KeyValue()) : noInteger},
        {QStringLiteral("job"), job},
        {QStringLiteral("jobtype"), jobType}};
    ExecuteProvider(Connection(), isNew ? QStringLiteral("pKAgent_Ins") : QStringLiteral("pKAgent_Upd"), params);
}

QVariant TfrmEditKAgent::chosenUser() const
{
    // An invalid value stands for "no user" and also comes from a kind other than employee,
    // whatever the hidden lookup still holds.
    return Kind() == pkEmployee && lcbUser->KeyValue() != 0 ? QVariant(lcbUser->KeyValue()) : QVariant();
}

// Only the users' administrators link a user, and only a change is written:
// the server keeps one employee per user.
bool TfrmEditKAgent::userChanged() const
{
    // Turning an employee linked to user 7 into another kind gives an invalid value against 7, so
    // the link is removed. Without access to the users list the answer is false, and an existing
    // link is left alone.
    return m_usersOpen && chosenUser() != m_loadedUser;
}

void TfrmEditKAgent::writeUser(int id)
{
    if (!userChanged())
        return;
    const QVariant user = chosenUser();
    // The provider gets a typed null to remove the link.
    ExecuteProvider(Connection(), QStringLiteral("pKAgent_UpdUser"),
                    {{QStringLiteral("kaid"), id},
                     {QStringLiteral("userid"), user.isValid() ? user : nullOf(QMetaType::fromType<int>())}});
}

void TfrmEditKAgent::writeAddresses(int id, bool isNew)
{
    // Indexed by addrtype: 0 is the legal address, 1 the factual one. An id of 0 means that there
    // is no row yet and decides between insert and update below.
    int addrIds[2] = {0, 0};
    if (!isNew) {
        const auto stored = OpenProvider(Connection(), QStringLiteral("pKAAddr_Get"), {{QStringLiteral("kaid"), id}});
        for (stored->first(); !stored->eof(); stored->next()) {
            const int type = stored->fieldByName(u"addrtype")->asInteger();
            if (type == 0 || type == 1)
                addrIds[type] = stored->fieldByName(u"addrid")->asInteger();
        }
    }
    struct Address
    {
        const QPlainTextEdit *street;
        const QLineEdit *country, *district, *city, *index;
    };
    // The position in this array is the addrtype that gets written, so the legal address has to
    // stay first.
    const Address addresses[] = {{edAddress, edCountry, edDistrict, edCity, edIndex},
                                 {edFAddr, edFCountry, edFDistrict, edFCity, edFIndex}};
    // Both addresses are written even when their inputs are empty. Clearing an address thus
    // empties its row and does not delete it.
    for (int type = 0; type < 2; ++type) {
        const Address &address = addresses[type];
        const bool stored = addrIds[type] != 0;
        const int addrId = stored ? addrIds[type] : GetMaxID(Connection(), QStringLiteral("kaaddr"), QStringLiteral("addrid"));
        ExecuteProvider(Connection(), stored ? QStringLiteral("pKAAddr_Upd") : QStringLiteral("pKAAddr_Ins"),
                        {{QStringLiteral("kaid"), id},
                         {QStringLiteral("addrid"), addrId},
                         {QStringLiteral("addrtype"), type},
                         {QStringLiteral("address"), address.street->toPlainText()},
                         {QStringLiteral("country"), address.country->text().trimmed()},
                         {QStringLiteral("district"), address.district->text().trimmed()},
                         {QStringLiteral("city"), address.city->text().trimmed()},
                         {QStringLiteral("postindex"), address.index->text().trimmed()}});
    }
}

// Gives the amount the sign that loadPartner() splits off again: 150 with the flag set becomes
// -150, without it 150. The caller passes the state of rbtSSCredit.
double TfrmEditKAgent::SignedStartSaldo(double amount, bool partnerOwesUs)
{
    return partnerOwesUs ? -amount : amount;
}

void TfrmEditKAgent::writeStartSaldo(int id)
{
    // Disabled inputs mean that the start balance does not apply: nothing is written, and
    // afterSave() skips the recalculation.
    m_startSaldoWritten = edStartSaldo->isEnabled();
    if (!m_startSaldoWritten)
        return;
    // An empty amount is different from 0: it stores null for both amount and date, and the
    // partner then loads without a start balance. The date is still kept in m_startSaldoDate, so
    // the balance is recalculated from that day after a removal too.
    const bool empty = edStartSaldo->text().trimmed().isEmpty();
    m_startSaldoDate = edStartSaldoDate->date();
    ExecuteProvider(Connection(), QStringLiteral("pKA_StartSaldoUpd"),
                    {{QStringLiteral("kaid"), id},
                     {QStringLiteral("startsaldo"),
                      empty ? nullOf(QMetaType::fromType<double>())
                            : QVariant(SignedStartSaldo(edStartSaldo->Value(), rbtSSCredit->isChecked()))},
                     {QStringLiteral("startsaldodate"), empty ? dateOrNull(QDate()) : dateOrNull(m_startSaldoDate)}});
}

void TfrmEditKAgent::writeDocument(int id, bool isNew)
{
    // The document is replaced, not updated: the old row is deleted first for each kind, and a new
    // one is inserted for persons and employees. A person turned into a firm loses the stored
    // document this way.
    if (!isNew)
        ExecuteProvider(Connection(), QStringLiteral("pAgentDoc_Del"), {{QStringLiteral("kaid"), id}});
    if (Kind() != pkPerson && Kind() != pkEmployee)
        return;
    ExecuteProvider(Connection(), QStringLiteral("pAgentDoc_Ins"),
                    {{QStringLiteral("kaid"), id},
                     {QStringLiteral("docnum"), edDocNum->text().trimmed()},
                     {QStringLiteral("docseries"), edDocSeries->text().trimmed()},
                     {QStringLiteral("docname"), cbDocName->currentText().trimmed()},
                     {QStringLiteral("docwhoproduce"), memDocWhoProduce->toPlainText().trimmed()},
                     {QStringLiteral("docdate"), dateOrNull(edDocDate->typedDate())}});
}

// After the commit: the own enterprises, the balance, the units and the opener.
void TfrmEditKAgent::afterSave(int id)
{
    // Own enterprises appear outside this card. The current one is read again if it may have
    // changed, that is after the first enterprise or the default one was saved; the lists are
    // refreshed in either case.
    if (m_savedKind == pkOwnEnt) {
        if (m_firstEnt || IsDefaultEnt)
            GetCurrentEnt(Connection());
        RefreshEnts();
        RefreshFun(QStringLiteral("TfmFinance"), -1);
    }
    if (m_startSaldoWritten && m_startSaldoDate.isValid())
        DoRecalcKASaldo(Connection(), id, text(QStringLiteral("RecalcBallance")), false, m_startSaldoDate.startOfDay());
    // What has just been saved becomes the new basis for userChanged(), so pressing Apply again
    // does not write the same link twice.
    m_loadedUser = chosenUser();
    for (const auto &page : m_pages)
        page->Saved(id);
    // Emitted last, so whoever listens finds the balance and the units already up to date.
    emit PartnerSaved({id, m_savedKind});
}

void TfrmEditKAgent::ClearInputs()
{
    if (!CopyMode) {
        const QString job = cbJob->currentText().trimmed();
        // Keeps a newly typed job for the next partner entered on the same card. It has to happen
        // before the text is cleared.
        if (!job.isEmpty() && cbJob->findText(job) < 0)
            cbJob->addItem(job);
        {
            // Clearing is not an edit. The name edits still run retitle() from their textChanged,
            // but SetModified() stays mute.
            const QScopedValueRollback loading(m_loading, true);
            cbJob->setEditText(QString());
            for (QLineEdit *edit : {edName, edFIO, edINN, edOKPO, edCertNum, edCity, edDistrict, edCountry, edIndex,
                                    edPhone, edEmail, edWWW, edFax})
                edit->clear();
            for (QPlainTextEdit *memo : {edFullName, edAddress, edNotes})
                memo->clear();
        }
        for (const auto &page : m_pages)
            page->Clear();
        m_loadedUser = QVariant();
    }
    tvMain->setCurrentItem(Entry(ktMain));
    // The kind list may be locked, as for the employees' picker; a disabled control cannot take
    // the focus, so the name gets it.
    if (cbKType->isEnabled())
        cbKType->setFocus();
    else
        edFIO->setFocus();
    IsDefaultEnt = false;
    retitle();
}

void TfrmEditKAgent::WMRefresh(int id, int frameKind)
{
    // Offers the answer of a pick list to the units in turn and stops at the first one that
    // recognises it, so one answer is not used twice.
    for (const auto &page : m_pages) {
        if (page->PickAnswered(id, frameKind))
            return;
    }
}

// Buttons ----------------------------------------------------------------------------------

void TfrmEditKAgent::btnAddUserClick()
{
    // Covers creating the dialog as well as running it; a failure in either ends in a message, and
    // the card stays open.
    try {
        std::unique_ptr<TBaseDlg> dialog = dialogClassOf(IUserAccountDialog::ClassName)();
        IUserAccountDialog &account = FormInterface<IUserAccountDialog>(*dialog);
        dialog->SetParentName(QStringLiteral("fmUsers"));
        dialog->setid(-1);
        account.setFullName(edFIO->text().trimmed());
        // Nothing was added, so the chosen user stays as it is.
        if (RunModal(*dialog) == mrCancel)
            return;
        // The list must be read again before the lookup, or the new login would not be found. If
        // it is not in the list, the missing value turns into 0 and the lookup shows an empty
        // choice.
        DSRefresh(cdsUsers, QStringLiteral("userid"), 0, false, true);
        lcbUser->SetKeyValue(
            cdsUsers->lookup(QStringLiteral("name"), {account.getLogin()}, QStringLiteral("userid")).toInt());
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditKAgent::btnBallanceClick()
{
    if (!GetUserAccessByClass(QStringLiteral("f_ShowBallance"), arView)) {
        ShowAccessDenied();
        return;
    }
    // A partner that has not been saved yet has no turnover to show.
    if (TBaseDlg::ID <= 0)
        return;
    try {
        std::unique_ptr<TBaseDlg> dialog = dialogClassOf(QStringLiteral("TfrmKATurnover"))();
        dialog->SetParentName(DefaultSection);
        dialog->SetOnDate(OnDate);
        dialog->setid(TBaseDlg::ID);
        RunModal(*dialog);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditKAgent::btnCopyAddrClick()
{
    edFCountry->setText(edCountry->text());
    edFDistrict->setText(edDistrict->text());
    edFAddr->setPlainText(edAddress->toPlainText());
    edFCity->setText(edCity->text());
    edFIndex->setText(edIndex->text());
    // setText() does not emit textEdited, so the copied edits would not mark the card as modified
    // by themselves.
    SetModified();
}

// Stored addresses come from anyone (and from imports): only a checked
// address opens, never a program or a local path.
void TfrmEditKAgent::openEmail()
{
    if (edEmail->text().trimmed().isEmpty())
        return;
    const QUrl mail = MailLink(edEmail->text());
    // Two failures lead to the same message: no link could be made from the text, or the system
    // did not open it. An empty input is no failure and is passed over above.
    if (mail.isEmpty() || !QDesktopServices::openUrl(mail))
        ShowMessageDlg(text(QStringLiteral("BadEMail")), mdkError, mdbOk);
}

void TfrmEditKAgent::openWeb()
{
    if (edWWW->text().trimmed().isEmpty())
        return;
    if (!OpenWebAddress(WebLink(edWWW->text())))
        ShowMessageDlg(text(QStringLiteral("BadWWW")), mdkError, mdbOk);
}

// Keyboard ----------------------------------------------------------------------------------

bool TfrmEditKAgent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Compares for Ctrl alone, so combinations such as Ctrl+Shift+Down pass through.
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && ctrlUpDown(watched, key->key() == Qt::Key_Down))
            return true;
        // For a new partner, with ID 0, the arrows and letters may step through the kinds as in an
        // ordinary combo box.
        if (watched == cbKType && TBaseDlg::ID != 0 && stepsClosedList(*key))
            return true;
        if (watched == cbKAKind && key->modifiers() == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            (pcName->currentWidget() == tsPerson ? edFIO : edName)->setFocus();
            return true;
        }
    }
    // The wheel steps a closed combo's choice as the arrows do.
    if (event->type() == QEvent::Wheel && watched == cbKType && TBaseDlg::ID != 0)
        return true;
    return TBaseDlg::eventFilter(watched, event);
}

// The keys that step a closed combo's choice: the arrows and the typed
// letters that find an item. A stored partner's kind changes only from the
// opened list, never by a stray key.
bool TfrmEditKAgent::stepsClosedList(const QKeyEvent &key)
{
    // Shift is let through because it is part of typing a capital letter, and the keypad flag
    // because it comes with some arrow keys. With Ctrl or Alt the key is a shortcut and not a
    // step, so Alt+Down can still open the list.
    if ((key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Space:
        return false;  // opens the list
    default:
        // Keys without printable text, such as Tab, Escape or Enter, keep their usual work.
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

// Ctrl+Up and Ctrl+Down where the card moves otherwise than to the
// neighbouring control; false leaves the key to the dialog.
bool TfrmEditKAgent::ctrlUpDown(QObject *watched, bool down)
{
    QWidget *nameEdit = pcName->currentWidget() == tsPerson ? edFIO : edName;
    // Down goes to the name edit on view. Up is swallowed without a move, since this is the top of
    // the card and nothing lies above it.
    if (watched == cbKType) {
        if (down)
            nameEdit->setFocus();
        return true;
    }
    if (watched == edFIO || watched == edName) {
        if (down)
            return false;
        cbKType->setFocus();
        return true;
    }
    // From these controls Down leaves the page: the tree moves to the next entry and takes the
    // focus. Up is left to the dialog.
    if (watched == chbNDSPayer || watched == edCertNum || watched == edWWW) {
        if (!down)
            return false;
        FocusNextEntry(true);
        return true;
    }
    // The country edits begin their address groups, so Up leads to the entry above. If the main
    // page is then on view, the focus goes on to its certificate number, or to the checkbox before
    // it when the number is disabled.
    if (watched == edCountry || watched == edFCountry) {
        if (down)
            return false;
        FocusNextEntry(false);
        if (pcEditKAgent->currentWidget() == PageMain)
            (edCertNum->isEnabled() ? static_cast<QWidget *>(edCertNum) : chbNDSPayer)->setFocus();
        return true;
    }
    // The notes fill their page alone, so Up goes straight to the previous entry; Down falls
    // through to the dialog.
    if (watched == edNotes && !down) {
        FocusNextEntry(false);
        return true;
    }
    return false;
}
