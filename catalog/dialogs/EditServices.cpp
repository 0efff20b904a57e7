/*
 * Edits one service or service group on a two-page dialog, where the type combo decides which
 * inputs are shown and required and which are sent. The constructor builds and wires the widgets
 * without touching the server; setid then opens the reference lists, dates the currencies by
 * OnDate and loads the record, if there is one. User edits pass through DataModified to
 * ActionListUpdate, which derives the OK and Apply states from Modified and missingInput. Filling
 * inputs by code can raise Modified too, so setid and showEvent clear it last. On saving,
 * RecordParams turns the inputs into provider parameters, with groupOf deciding the parent.
 */
#include "catalog/dialogs/EditServices.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/CurrencyRateCard.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString Section = QStringLiteral("fmServices");

// The pick windows of the two references: frame kind, view type and frame.
constexpr int GroupViewType = 17;
constexpr int MeasureViewType = 9;

TdnCalcEdit *newNumberEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(6);
    return edit;
}

// Both group pickers use the same list source, so closing and reopening cdsGroups affects both.
// The tree is formed from svcid and its parent key pid.
TdnPopupTreeEdit *newGroupPicker(QWidget *parent, const char *name, TDataSource *groups)
{
    auto *picker = named(new TdnPopupTreeEdit(parent), name);
    picker->setKeyField(QStringLiteral("svcid"));
    picker->setParentField(QStringLiteral("pid"));
    picker->setDisplayField(QStringLiteral("name"));
    picker->setListSource(groups);
    return picker;
}

TdnDBLookupCombo *newLookup(QWidget *parent, const char *name, const QString &key, TDataSource *list)
{
    auto *lookup = named(new TdnDBLookupCombo(parent), name);
    lookup->setKeyField(key);
    lookup->setListField(QStringLiteral("shortname"));
    // Key 0 stands for "nothing chosen"; missingInput, currencyChange and RecordParams all test
    // for it.
    lookup->setEmptyValue(0);
    lookup->setListSource(list);
    return lookup;
}

// A null page gives a form without a widget, to be nested in another layout, as the head form is.
QFormLayout *newForm(QWidget *page)
{
    QFormLayout *form = NewGrowingForm(page);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

// Only names the provider. The list has no connection yet, so it cannot be opened before openLists
// or reopenCurrencies gives it one.
TdnClientDataSet *newList(QObject *parent, const char *name, const QString &provider)
{
    auto *list = named(new TdnClientDataSet(parent), name);
    list->setProviderName(provider);
    return list;
}

// The key of the first row whose def is 1; 0 when none is.
int defaultKey(const TDataSet &list, const QString &key)
{
    // A failed lookup yields an empty variant, and toInt turns that into 0, the same value the
    // lookups use for an empty choice.
    return list.lookup(QStringLiteral("def"), {1}, key).toInt();
}

// A picker with its reference button at its right.
QWidget *withButton(QWidget *input, QToolButton *button)
{
    // The row is created under the input's present parent; adding the input to the layout then
    // moves it into the row.
    auto *row = new QWidget(input->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(input, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

// Pointers absent from the initializer list hold no value until the body assigns them, so each
// widget must be created before the statements that use it as a parent, in a layout or in a
// connection. The state methods are first called at the end, when everything they touch exists.
TfrmEditServices::TfrmEditServices(QWidget *parent)
    : TBaseDlg(parent), cbType(named(new QComboBox(panMain), "cbType")), edName(named(new QLineEdit(panMain), "edName")),
      edArtikul(named(new QLineEdit(panMain), "edArtikul")), btnCopyName(named(new QToolButton(panMain), "btnCopyName")),
      panSvc(named(new QWidget(panMain), "panSvc")), cdsGroups(newList(this, "cdsGroups", QStringLiteral("pSvcGroup_List"))),
      cdsMeasures(newList(this, "cdsMeasures", QStringLiteral("pMeasures_List"))),
      cdsCurrency(newList(this, "cdsCurrency", QStringLiteral("pCurrency_ListEx"))), m_groups(new TDataSource(this)),
      m_measures(new TDataSource(this)), m_currencies(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditServices"));
    AsksToSaveChanges = true;
    KeyTable = QStringLiteral("services");
    KeyField = QStringLiteral("svcid");
    InsertProvider = QStringLiteral("pSvc_Ins");
    UpdateProvider = QStringLiteral("pSvc_Upd");
    ParentName = Section;
    // The sources get their datasets before the pickers are created on them; the datasets
    // themselves stay closed until setid or SetGrpID.
    m_groups->setDataSet(cdsGroups);
    m_measures->setDataSet(cdsMeasures);
    m_currencies->setDataSet(cdsCurrency);

    edGroup = newGroupPicker(panSvc, "edGroup", m_groups);
    lcbMeasure = newLookup(panSvc, "lcbMeasure", QStringLiteral("mid"), m_measures);
    edPrice = newNumberEdit(panSvc, "edPrice");
    lcbCurrency = newLookup(panSvc, "lcbCurrency", QStringLiteral("currid"), m_currencies);
    btnRate = named(new QPushButton(panSvc), "btnRate");
    chbTransport = named(new QCheckBox(panSvc), "chbTransport");
    chbNormed = named(new QCheckBox(panSvc), "chbNormed");
    edNorm = newNumberEdit(panSvc, "edNorm");
    panGrp = named(new QWidget(panMain), "panGrp");
    rbGrpDepend = named(new QRadioButton(panGrp), "rbGrpDepend");
    rbNoDepend = named(new QRadioButton(panGrp), "rbNoDepend");
    edParent = newGroupPicker(panGrp, "edParent", m_groups);
    edNotes = named(new QPlainTextEdit(panMain), "edNotes");
    edNotes->setTabChangesFocus(true);
    edNotes->installEventFilter(this);
    tvMain = named(new QTreeWidget(panMain), "tvMain");
    pcMain = named(new QStackedWidget(panMain), "pcMain");
    gbMain = named(new QGroupBox(pcMain), "gbMain");
    aMIns = NewFormAction(this, QStringLiteral("aMIns"), QString());
    aMIns->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // The reference is read when the action fires, not now. With the focus outside the pickers it
    // is None, and openReference then does nothing.
    connect(aMIns, &QAction::triggered, this, [this] { openReference(m_activeReference); });
    btnGroupRef = newReferenceButton(panSvc, "btnGroupRef", Reference::Groups);
    btnParentRef = newReferenceButton(panGrp, "btnParentRef", Reference::Groups);
    btnMeasureRef = newReferenceButton(panSvc, "btnMeasureRef", Reference::Measures);
    connect(btnRate, &QPushButton::clicked, this, &TfrmEditServices::btnRateClick);
    // The filter watches these three for focus changes, which keep m_activeReference up to date.
    for (QWidget *picker : {static_cast<QWidget *>(edGroup), static_cast<QWidget *>(edParent),
                            static_cast<QWidget *>(lcbMeasure)})
        picker->installEventFilter(this);
    edName->setMaxLength(128);
    edArtikul->setMaxLength(128);

    auto *layout = new QVBoxLayout(gbMain);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *head = newForm(nullptr);
    layout->addLayout(head);
    addRow(head, "lType", QStringLiteral("Type"), cbType);
    addRow(head, "lName", QStringLiteral("Name"), edName);
    auto *article = new QHBoxLayout;
    article->addWidget(edArtikul);
    article->addWidget(btnCopyName);
    auto *articleRow = new QWidget(panMain);
    articleRow->setLayout(article);
    article->setContentsMargins(0, 0, 0, 0);
    addRow(head, "lArtikul", QStringLiteral("Artikul"), articleRow);

    auto *svc = newForm(panSvc);
    addRow(svc, "lGroup", QStringLiteral("Group"), withButton(edGroup, btnGroupRef));
    addRow(svc, "lMeasure", QStringLiteral("Measure"), withButton(lcbMeasure, btnMeasureRef));
    auto *money = new QHBoxLayout;
    money->setContentsMargins(0, 0, 0, 0);
    money->addWidget(edPrice, 1);
    money->addWidget(lcbCurrency);
    money->addWidget(btnRate);
    auto *moneyRow = new QWidget(panSvc);
    moneyRow->setLayout(money);
    // The labels of price, norm and parent are kept as members because their text, visibility or
    // enabled state changes later.
    lPrice = addRow(svc, "lPrice", QStringLiteral("Price"), moneyRow);
    svc->addRow(QString(), chbTransport);
    svc->addRow(QString(), chbNormed);
    lNorm = addRow(svc, "lNorm", QStringLiteral("Norm"), edNorm);
    layout->addWidget(panSvc);

    auto *grp = newForm(panGrp);
    grp->addRow(rbNoDepend);
    grp->addRow(rbGrpDepend);
    lParent = addRow(grp, "lParent", QStringLiteral("SubordToGrp"), withButton(edParent, btnParentRef));
    layout->addWidget(panGrp);
    layout->addStretch();

    auto *notesPage = named(new QWidget(pcMain), "tsNotes");
    auto *notes = new QVBoxLayout(notesPage);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->addWidget(edNotes);
    buildPages(gbMain, notesPage);

    // textEdited fires for typing only, so the setText and setValue calls in loadRecord do not
    // count as changes through these connections.
    for (QLineEdit *edit : {edName, edArtikul, static_cast<QLineEdit *>(edPrice), static_cast<QLineEdit *>(edNorm)})
        connect(edit, &QLineEdit::textEdited, this, &TfrmEditServices::DataModified);
    // textChanged also fires when code sets the text, so a value picked from the tree counts as a
    // change. Loading a record raises Modified this way as well, which is why setid resets it at
    // the end.
    for (QLineEdit *picker : {static_cast<QLineEdit *>(edGroup), static_cast<QLineEdit *>(edParent)})
        connect(picker, &QLineEdit::textChanged, this, &TfrmEditServices::DataModified);
    connect(edName, &QLineEdit::textChanged, this, &TfrmEditServices::updateTitle);
    connect(edNotes, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for user edits alone. The focus tells typing apart from the
        // setPlainText in loadRecord.
        if (edNotes->hasFocus())
            DataModified();
    });
    // activated comes only from the user and marks the card as changed; currentIndexChanged also
    // comes from loadRecord and switches the visible inputs.
    connect(cbType, &QComboBox::activated, this, &TfrmEditServices::DataModified);
    connect(cbType, &QComboBox::currentIndexChanged, this, &TfrmEditServices::cbTypeChange);
    connect(lcbCurrency, &TdnDBLookupCombo::OnChange, this, &TfrmEditServices::currencyChange);
    connect(lcbCurrency, &QComboBox::activated, this, &TfrmEditServices::DataModified);
    connect(lcbMeasure, &TdnDBLookupCombo::OnChange, this, &TfrmEditServices::ActionListUpdate);
    connect(chbNormed, &QCheckBox::toggled, this, &TfrmEditServices::normedChange);
    connect(rbGrpDepend, &QRadioButton::toggled, this, &TfrmEditServices::dependChange);
    connect(btnCopyName, &QToolButton::clicked, this, [this] {
        // setText emits no textEdited, so the change has to be reported by hand. The cut matches
        // the length limit of edArtikul.
        edArtikul->setText(edName->text().left(128));
        DataModified();
    });
    // RecordSaved is emitted for both types; for a group it is followed by GroupSaved with the
    // parent that groupOf works out.
    connect(this, &TBaseDlg::RecordSaved, this, [this](int id) {
        if (isGroup())
            emit GroupSaved(id, groupOf(id));
    });
    // rbGrpDepend is already unchecked, so this emits no toggled from it. The three state methods
    // are therefore called directly below to bring the widgets into their starting state. cbType
    // is still empty with index -1, which counts as a service.
    rbNoDepend->setChecked(true);
    btnCopyName->setText(QStringLiteral("…"));
    cbTypeChange();
    normedChange();
    dependChange();
    SetCaptions();
    resize(640, 430);
}

// The widgets, lists and sources are created under Qt parents within the dialog, so nothing is
// deleted by hand.
TfrmEditServices::~TfrmEditServices() = default;

// The position of a tree item is the index of its page, so items and pages must be added in the
// same order: main inputs first, notes second.
void TfrmEditServices::buildPages(QWidget *mainPage, QWidget *notesPage)
{
    pcMain->addWidget(mainPage);
    pcMain->addWidget(notesPage);
    tvMain->setHeaderHidden(true);
    tvMain->setRootIsDecorated(false);
    tvMain->setFixedWidth(130);
    tvMain->addTopLevelItems({new QTreeWidgetItem(tvMain), new QTreeWidgetItem(tvMain)});
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
    connect(tvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The current item can become null, for instance if the tree is emptied; the page then
        // stays as it is.
        if (item)
            pcMain->setCurrentIndex(tvMain->indexOfTopLevelItem(item));
    });
    auto *layout = new QHBoxLayout(panMain);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tvMain);
    layout->addWidget(pcMain, 1);
}

// The button carries its own reference, so a click works even though it may take the focus from
// the picker and reset m_activeReference.
QToolButton *TfrmEditServices::newReferenceButton(QWidget *parent, const char *name, Reference reference)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("..."));
    button->setFixedSize(22, 22);
    connect(button, &QToolButton::clicked, this, [this, reference] { openReference(reference); });
    return button;
}

// The focus in a picker makes its reference the one Ctrl+Ins opens; Ctrl+Up
// in the notes goes back to the side tree, Ctrl+Down on to the next control.
bool TfrmEditServices::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events are only noted here and still go on to the base filter.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool entered = event->type() == QEvent::FocusIn;
        if (watched == edGroup || watched == edParent)
            m_activeReference = entered ? Reference::Groups : Reference::None;
        else if (watched == lcbMeasure)
            m_activeReference = entered ? Reference::Measures : Reference::None;
    }
    // Both event types arrive as QKeyEvent, which makes the cast below valid.
    if (watched == edNotes && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool upOrDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        // Taken here, not by the dialog's own Ctrl+Up and Ctrl+Down.
        if (event->type() == QEvent::ShortcutOverride && key->modifiers() == Qt::ControlModifier && upOrDown) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
            // firing a shortcut. One Ctrl+Up thus passes here twice: first as ShortcutOverride,
            // ending here, then as KeyPress, handled below. The modifiers must be exactly Ctrl, so
            // Ctrl+Shift+Up is left alone.
            event->accept();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Up) {
            // Selecting the first item also switches the stack back to the main page, through the
            // connection made in buildPages.
            tvMain->setCurrentItem(tvMain->topLevelItem(0));
            tvMain->setFocus();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TfrmEditServices::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    // On a read-only card the name is disabled and cannot take the focus.
    if (edName->isEnabled())
        edName->setFocus();
    updateTitle();
    // Cleared after the base handler and the focus change, and before the actions are updated, so
    // that OK starts disabled on an editable card.
    Modified = false;
    ActionListUpdate();
}

// Passes the key now chosen to the pick window; for groups it comes from the picker that belongs
// to the card's type. The answer arrives through WMRefresh. Exceptions end in a message box here,
// since a slot must not let them escape into Qt's event loop.
void TfrmEditServices::openReference(Reference reference)
{
    try {
        if (reference == Reference::Groups) {
            const int current = isGroup() ? edParent->KeyValue() : edGroup->KeyValue();
            ShowModalRef(this, fkServiceGroups, GroupViewType, QStringLiteral("TfmSvcGroup"), OnDate, current, 0);
        } else if (reference == Reference::Measures) {
            ShowModalRef(this, fkMeasures, MeasureViewType, QStringLiteral("TfmMeasures"), OnDate,
                         lcbMeasure->KeyValue(), 0);
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// The list is reopened before the key is set, because the chosen row may have been added in the
// pick window and be absent from the rows loaded earlier.
void TfrmEditServices::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == fkMeasures) {
        cdsMeasures->close();
        cdsMeasures->open();
        lcbMeasure->SetKeyValue(id);
    } else if (refreshCode == fkServiceGroups) {
        cdsGroups->close();
        cdsGroups->open();
        edGroup->SetKeyValue(id);
        edParent->SetKeyValue(id);
        // Kept equal to the picker's text; otherwise checking rbGrpDepend later would make
        // dependChange put an older group name back.
        m_parentText = edParent->text();
    }
}

// The currency card in its rate mode, on the card's date: an existing rate
// of that very date is changed, else a new one is added.
void TfrmEditServices::btnRateClick()
{
    const int currid = lcbCurrency->KeyValue();
    try {
        const QVariant rateDate = cdsCurrency->lookup(QStringLiteral("currid"), {currid}, QStringLiteral("ondate"));
        // The list holds the rate valid on OnDate, which may be from an earlier day. With OnDate
        // on the 5th and a rate from the 3rd, rateId becomes 0 and a new rate is added; with a
        // rate from the 5th, its own rateid is passed and that rate is changed.
        const bool rateOfTheDay = !rateDate.isNull() && rateDate.toDateTime().date() == OnDate.date();
        const int rateId =
            rateOfTheDay ? cdsCurrency->lookup(QStringLiteral("currid"), {currid}, QStringLiteral("rateid")).toInt() : 0;
        // False means there is no new rate to show, so list and choice stay as they are.
        if (!EditCurrencyRate(Connection(), OnDate, currid, rateId))
            return;
        reopenCurrencies();
        // reopenCurrencies has just selected the default currency, so the user's choice must be
        // put back, and the rate button then refreshed for it.
        lcbCurrency->SetKeyValue(currid);
        currencyChange();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// The caption stays empty until SetCaptions looks up the key stored in m_labels. The object name
// matters too: cbTypeChange finds the article label by it.
QLabel *TfrmEditServices::addRow(QFormLayout *form, const char *name, const QString &key, QWidget *input)
{
    auto *label = named(new QLabel(panMain), name);
    label->setBuddy(input);
    m_labels.append({label, key});
    form->addRow(label, input);
    return label;
}

void TfrmEditServices::openLists()
{
    // A connection that is already set means the lists were opened before. Both setid and SetGrpID
    // come here in either order, and a second pass would reset the measure to its default.
    if (cdsGroups->connection())
        return;
    for (TdnClientDataSet *list : {cdsGroups, cdsMeasures}) {
        list->setConnection(&Connection());
        list->open();
    }
    // Preselects the default measure for a new card; loadRecord replaces it when a service is
    // loaded.
    lcbMeasure->SetKeyValue(defaultKey(*cdsMeasures, QStringLiteral("mid")));
}

// Needs a valid OnDate, since the provider returns the rates for that date. It leaves the default
// currency selected, so a caller that wants another must set it afterwards.
void TfrmEditServices::reopenCurrencies()
{
    if (!cdsCurrency->connection())
        cdsCurrency->setConnection(&Connection());
    cdsCurrency->close();
    // The dataset keeps its parameters between openings; without clearing them, each call would
    // add another ondate.
    cdsCurrency->params().clear();
    cdsCurrency->params().createParam(TFieldType::DateTime, QStringLiteral("ondate")).setAsDateTime(OnDate);
    cdsCurrency->open();
    lcbCurrency->SetKeyValue(defaultKey(*cdsCurrency, QStringLiteral("currid")));
    currencyChange();
}

// Id 0 opens an empty card. CopyMode, and OnDate if it is not to be now, must be set before the
// call. The lists come before the record, because loadRecord selects keys in them and relies on
// the default currency being chosen already.
void TfrmEditServices::setid(int id)
{
    if (!OnDate.isValid())
        OnDate = QDateTime::currentDateTime();
    openLists();
    reopenCurrencies();
    // A copy is filled from the source record but does not take over its ID, so the source is not
    // the record being edited.
    if (!CopyMode)
        ID = id;
    if (id != 0) {
        const auto record = OpenProvider(Connection(), QStringLiteral("pSvc_Get"), {{QStringLiteral("svcid"), id}});
        // Another user deleted it: saving the empty card would store nothing of it.
        if (record->isEmpty())
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        loadRecord(*record);
        // An existing record keeps its type: a service cannot be turned into a group or back. A
        // copy may still change it.
        m_typeLocked = !CopyMode;
    }
    cbType->setEnabled(CanModify && !m_typeLocked && cbType->isEnabled());
    // loadRecord may already have run dependChange, but before m_typeLocked was set, so the
    // button's state is worked out again here.
    btnParentRef->setEnabled(rbGrpDepend->isChecked() && CanModify && !m_typeLocked);
    updateTitle();
    Modified = false;
    ActionListUpdate();
}

void TfrmEditServices::loadRecord(const TDataSet &record)
{
    const auto field = [&record](const char16_t *name) { return record.fieldByName(QStringView(name)); };
    const int svcid = field(u"svcid")->asInteger();
    const int pid = field(u"pid")->asInteger();
    // The type goes first, because isGroup() steers the branches below.
    cbType->setCurrentIndex(field(u"isgrp")->asInteger() == 1 ? 1 : 0);
    edName->setText(field(u"name")->asString());
    edArtikul->setText(field(u"artikul")->asString());
    edNotes->setPlainText(field(u"notes")->asString());
    edGroup->SetKeyValue(pid);
    if (!isGroup())
        lcbMeasure->SetKeyValue(field(u"mid")->asInteger());
    edNorm->setValue(field(u"norm")->asFloat());
    chbTransport->setChecked(field(u"istransport")->asInteger() == 1);
    chbNormed->setChecked(field(u"isnormed")->asInteger() == 1);
    if (isGroup()) {
        // A top-level group is stored as its own parent, and pid 0 is accepted as well. Group 12
        // with pid 12 or 0 is top level; with pid 5 it belongs under group 5.
        const bool topLevel = pid == 0 || pid == svcid;
        (topLevel ? rbNoDepend : rbGrpDepend)->setChecked(true);
        // The radio button must be set before the key: its toggled signal runs dependChange, which
        // writes m_parentText into the picker and would overwrite a parent set earlier.
        if (!topLevel)
            edParent->SetKeyValue(pid);
        m_parentText = edParent->text();
    } else {
        edPrice->setValue(field(u"price")->asFloat());
        // A service without a currency keeps the default one chosen by reopenCurrencies.
        if (!field(u"currid")->isNull())
            lcbCurrency->SetKeyValue(field(u"currid")->asInteger());
    }
}

// Preselects the opener's group in both pickers, so it holds whichever type the user chooses. As
// in loadRecord, the radio button is set before the keys, because its signal rewrites the parent's
// text.
void TfrmEditServices::SetGrpID(int groupId)
{
    TBaseDlg::SetGrpID(groupId);
    openLists();
    (groupId != 0 ? rbGrpDepend : rbNoDepend)->setChecked(true);
    edGroup->SetKeyValue(groupId);
    edParent->SetKeyValue(groupId);
    m_parentText = edParent->text();
}

void TfrmEditServices::SetCaptions()
{
    TBaseDlg::SetCaptions();
    for (const auto &[label, key] : std::as_const(m_labels))
        label->setText(GetLangText(Section, key) + u':');
    // The loop has just given lPrice its plain caption. This restores the one for normed services
    // where needed, before the widths are measured.
    normedChange();
    // The rows sit in several forms: one label width keeps their inputs in line.
    int labelWidth = 0;
    for (const auto &labelAndKey : std::as_const(m_labels))
        labelWidth = std::max(labelWidth, labelAndKey.first->sizeHint().width());
    for (const auto &labelAndKey : std::as_const(m_labels))
        labelAndKey.first->setMinimumWidth(labelWidth);
    // On the first call the combo is empty and its index -1 becomes 0, a service.
    const int type = std::max(0, cbType->currentIndex());
    // clear() and addItems() move the index, which would run cbTypeChange and briefly turn a group
    // into a service. The old index is put back before signals are allowed again.
    cbType->blockSignals(true);
    cbType->clear();
    cbType->addItems({GetLangText(Section, QStringLiteral("Svc")), GetLangText(Section, QStringLiteral("SvcGroup"))});
    cbType->setCurrentIndex(type);
    cbType->blockSignals(false);
    rbGrpDepend->setText(GetLangText(Section, QStringLiteral("GrpDepend")));
    rbNoDepend->setText(GetLangText(Section, QStringLiteral("NoDepend")));
    chbTransport->setText(GetLangText(Section, QStringLiteral("IsTrans")));
    chbNormed->setText(GetLangText(Section, QStringLiteral("SvcNormed")));
    btnRate->setToolTip(GetLangText(Section, QStringLiteral("SetRate")));
    btnCopyName->setToolTip(GetLangText(Section, QStringLiteral("CopyName")));
    btnGroupRef->setToolTip(GetLangText(Section, QStringLiteral("SvcGroupRef")));
    btnParentRef->setToolTip(GetLangText(Section, QStringLiteral("SvcGroupRef")));
    btnMeasureRef->setToolTip(GetLangText(Section, QStringLiteral("MeasuresRef")));
    tvMain->topLevelItem(0)->setText(0, GetLangText(Section, QStringLiteral("MainInfoEx")));
    tvMain->topLevelItem(1)->setText(0, GetLangText(Section, QStringLiteral("Notes")));
    gbMain->setTitle(QStringLiteral(" ") + GetLangText(Section, QStringLiteral("MainInfo")) + QStringLiteral(" "));
    normedChange();
    updateTitle();
}

bool TfrmEditServices::isGroup() const
{
    // Relies on the order in which SetCaptions adds the items: service 0, group 1.
    return cbType->currentIndex() == 1;
}

void TfrmEditServices::cbTypeChange()
{
    const bool group = isGroup();
    for (QWidget *serviceOnly : {static_cast<QWidget *>(edArtikul), static_cast<QWidget *>(btnCopyName), panSvc})
        serviceOnly->setVisible(!group);
    // This label has no member of its own, so it is looked up by the name given in addRow.
    if (QWidget *label = findChild<QLabel *>(QStringLiteral("lArtikul")))
        label->setVisible(!group);
    panGrp->setVisible(group);
    updateTitle();
    // Services and groups have different required inputs, so OK may change with the type.
    ActionListUpdate();
}

// Moves the parent's text between the picker and m_parentText: choosing top level stores it and
// empties the picker, and choosing a parent again brings it back. The enabled states also depend
// on CanModify, and the reference button on the type lock.
void TfrmEditServices::dependChange()
{
    const bool depends = rbGrpDepend->isChecked();
    lParent->setEnabled(depends && CanModify);
    edParent->setEnabled(depends && CanModify);
    btnParentRef->setEnabled(depends && CanModify && !m_typeLocked);
    if (depends) {
        edParent->setText(m_parentText);
    } else {
        m_parentText = edParent->text();
        edParent->clear();
    }
}

void TfrmEditServices::normedChange()
{
    const bool normed = chbNormed->isChecked();
    lNorm->setVisible(normed);
    edNorm->setVisible(normed);
    // For a normed service the price has a different caption; the edit and the value sent stay the
    // same.
    lPrice->setText(GetLangText(Section, normed ? QStringLiteral("NormPrice") : QStringLiteral("Price")) + u':');
}

// Shows the chosen currency's rate on the button with four decimals, so 41.5 reads 41.5000, or
// nothing if there is no rate. The row with def 1 is both the preselected currency and the base
// one, whose rate cannot be set, so the button is disabled for it and for an empty choice.
void TfrmEditServices::currencyChange()
{
    const int currid = lcbCurrency->KeyValue();
    const QVariant rate = cdsCurrency->lookup(QStringLiteral("currid"), {currid}, QStringLiteral("onvalue"));
    const bool isBase = cdsCurrency->lookup(QStringLiteral("currid"), {currid}, QStringLiteral("def")).toInt() == 1;
    btnRate->setText(rate.isNull() ? QString() : QString::number(rate.toDouble(), 'f', 4));
    btnRate->setEnabled(CanModify && currid != 0 && !isBase);
    ActionListUpdate();
}

void TfrmEditServices::updateTitle()
{
    setWindowTitle(GetLangText(Section, isGroup() ? QStringLiteral("SvcGroup") : QStringLiteral("Svc")) + QStringLiteral(": ")
                   + edName->text());
}

void TfrmEditServices::DataModified()
{
    Modified = true;
    ActionListUpdate();
}

void TfrmEditServices::ActionListUpdate()
{
    // OK stays enabled on a read-only card because it is the way to close it; FormCloseQuery lets
    // it through without saving.
    if (!CanModify) {
        aOK->setEnabled(true);
        aApply->setEnabled(false);
        ShowOKBlock({});
        return;
    }
    const OKBlock missing = missingInput();
    aOK->setEnabled(Modified && missing.reason.isEmpty());
    aApply->setEnabled(aOK->isEnabled() && Modified);
    // The missing input is reported even while nothing has been changed and OK is disabled for
    // that reason alone.
    ShowOKBlock(missing);
}

// Checks stop at the first gap, and an empty reason means the record can be saved. Text is trimmed
// as in RecordParams, so a name of spaces counts as missing. A group needs only its name.
OKBlock TfrmEditServices::missingInput() const
{
    if (edName->text().trimmed().isEmpty())
        return MissingField(edName);
    if (isGroup())
        return {};
    if (edGroup->text().isEmpty())
        return MissingField(edGroup);
    if (edArtikul->text().trimmed().isEmpty())
        return MissingField(edArtikul);
    // The currency shares the price row and has no label of its own, so its caption is passed
    // explicitly.
    if (lcbCurrency->KeyValue() == 0)
        return MissingField(lcbCurrency, GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("Currency")));
    return {};
}

void TfrmEditServices::SetCanModify(bool value)
{
    // Must be set first: dependChange, currencyChange and ActionListUpdate below all read it.
    CanModify = value;
    for (QWidget *input : std::initializer_list<QWidget *>{cbType, edName, edArtikul, btnCopyName, edGroup, lcbMeasure,
                                                           edPrice, lcbCurrency, btnRate, chbTransport, chbNormed, edNorm,
                                                           rbGrpDepend, rbNoDepend, lParent, edParent, edNotes,
                                                           btnGroupRef, btnParentRef, btnMeasureRef})
        input->setEnabled(value);
    aMIns->setEnabled(value);
    // The loop enabled everything alike. These calls disable again what the type lock, the parent
    // choice or the currency rules out; for a read-only card the loop is enough.
    if (value) {
        cbType->setEnabled(!m_typeLocked);
        dependChange();
        currencyChange();
    }
    btnApply->setVisible(value);
    btnCancel->setVisible(value);
    ActionListUpdate();
}

// The parent key to store. A service in group 7 gives 7, and so does a group under group 7. A
// group saved as 40 with no parent, or with the parent left blank, gives 40, its own id.
int TfrmEditServices::groupOf(int id) const
{
    if (!isGroup())
        return edGroup->KeyValue();
    return rbNoDepend->isChecked() || edParent->text().isEmpty() ? id : edParent->KeyValue();
}

// Inputs that do not apply to the card's type are sent as neutral values, whatever the hidden
// widgets still hold: a group gets no article, measure, transport or norm. Price and currency are
// sent for both types.
ProviderParams TfrmEditServices::RecordParams(int id) const
{
    const bool group = isGroup();
    const bool normed = !group && chbNormed->isChecked();
    // A null of type int, so that an unset currency or measure is stored as no value rather than
    // as key 0.
    const QVariant noInteger(QMetaType::fromType<int>());
    const int currid = lcbCurrency->KeyValue();
    return {{QStringLiteral("svcid"), id},
            {QStringLiteral("name"), edName->text().trimmed()},
            {QStringLiteral("artikul"), group ? QString() : edArtikul->text().trimmed()},
            {QStringLiteral("isgrp"), group ? 1 : 0},
            {QStringLiteral("istransport"), !group && chbTransport->isChecked() ? 1 : 0},
            {QStringLiteral("notes"), edNotes->toPlainText().left(255)},
            {QStringLiteral("currid"), currid != 0 ? QVariant(currid) : noInteger},
            {QStringLiteral("isnormed"), normed ? 1 : 0},
            {QStringLiteral("norm"), normed ? edNorm->Value() : 0.0},
            {QStringLiteral("mid"), !group && lcbMeasure->KeyValue() != 0 ? QVariant(lcbMeasure->KeyValue()) : noInteger},
            {QStringLiteral("price"), edPrice->Value()},
            {QStringLiteral("pid"), groupOf(id)}};
}

// The code is set only after the base class has written the record, so a write that throws leaves
// it unchanged. A service in group 7 yields 17, a group yields -1.
void TfrmEditServices::WriteRecord(int id, bool isNew)
{
    TBaseDlg::WriteRecord(id, isNew);
    RefreshCode = isGroup() ? -1 : groupOf(id) + 10;
}

bool TfrmEditServices::FormCloseQuery(int &modalResult)
{
    // The read-only card only shows the record: confirm closes it unsaved.
    if (!CanModify)
        return true;
    const bool closes = TBaseDlg::FormCloseQuery(modalResult);
    // A save or a refused close may have changed Modified, so the buttons are brought up to date
    // for a card that stays open.
    ActionListUpdate();
    return closes;
}

// Prepares the card for another record while keeping the choices likely to repeat, such as group,
// measure and currency. A copy keeps its texts too. The first page is shown before the name takes
// the focus, because the name sits on that page.
void TfrmEditServices::ClearInputs()
{
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
    if (!CopyMode) {
        edName->clear();
        edArtikul->clear();
        edNotes->clear();
    }
    if (isGroup()) {
        // Reopening the list brings in groups saved since it was loaded, so they can serve as
        // parents. The key is read beforehand and set again, which keeps the chosen parent.
        const int parent = edParent->KeyValue();
        cdsGroups->close();
        cdsGroups->open();
        edParent->SetKeyValue(parent);
    }
    edName->setFocus();
}
