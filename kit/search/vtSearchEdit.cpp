/*
 * Searches the server while the user types and writes the hit back into the editor with the part
 * after the typed length selected, so that the next key replaces it. Editor changes and the Up and
 * Down keys lead to DoSearch, which by default passes through searchServer, takeCandidate and
 * queryOrMove. m_retyped decides between a new query and a step through the rows already fetched,
 * and m_updating keeps text set through showText from counting as typed. A miss restores the last
 * typed text and hit that worked. Derived classes supply the provider, further parameters and the
 * handling of hits.
 */
#include "kit/search/vtSearchEdit.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/KeyboardLanguage.h"
#include "core/session/ModalOpeners.h"
#include "kit/search/FocusMoves.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtTextEdit.h"
#include "kit/style/TColor.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnLabel.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <stdexcept>

namespace {

constexpr int InitialWidth = 300;
constexpr int InitialHeight = 25;
constexpr int ButtonSize = 23;
constexpr int OffSight = -1000;
constexpr TColor ErrorColor = 0x6365FF;
constexpr TColor HotBorderColor = 0x206B2408;
constexpr TColor HotTrackColor = 0x20D6BEB5;
constexpr int FlashMs = 100;

const QString SearchIndexValue = QStringLiteral("SearchIndex");
const QString SearchTypeValue = QStringLiteral("SearchType");
const QString ContextFindValue = QStringLiteral("ContextFind");

// The word the providers take as the macro "match" for a rule.
QString matchWord(TvtSearchType rule)
{
    switch (rule) {
    case stConcurr:
        return QStringLiteral("=");
    case stSubstr:
        return QStringLiteral("containing");
    case stBegin:
        break;
    }
    return QStringLiteral("starting");
}

// Room that RealignControls keeps for the buttons: 3 * 23 = 69 pixels for sbtShow, 46 for
// sbtNoRef, 23 for sbtOnlyRef and 0 for sbtHide.
int buttonsWidth(TvtShowButtonsType buttons)
{
    switch (buttons) {
    case sbtShow:
        return 3 * ButtonSize;
    case sbtOnlyRef:
        return ButtonSize;
    case sbtNoRef:
        return 2 * ButtonSize;
    case sbtHide:
        break;
    }
    return 0;
}

bool matches(const QKeyEvent *event, const QKeySequence &shortcut)
{
    return !shortcut.isEmpty() && QKeySequence(event->keyCombination()) == shortcut;
}

TdnSpeedButton *flatButton(QWidget *parent, const QString &name, ProgramImage picture)
{
    auto *button = new TdnSpeedButton(parent);
    button->setObjectName(name);
    button->setStyle(dnbsUser);
    button->setHotBorderColor(HotBorderColor);
    button->setHotTrackColor(HotTrackColor);
    button->setImages(ProgramImages());
    button->setImageIndex(picture);
    button->setAlignment(Qt::AlignHCenter);
    button->resize(ButtonSize, ButtonSize);
    return button;
}

} // namespace

TvtSearchEdit::TvtSearchEdit(QWidget *parent) : QWidget(parent)
{
    buildParts();
    buildMenu();
    resize(InitialWidth, qMax(InitialHeight, m_editor->sizeHint().height()));
    UpdateLng();
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this, &TvtSearchEdit::UpdateLng);
    // A virtual call in a constructor stays within this class, so a derived class calls
    // SetCaptions once more in its own constructor to get its texts.
    SetCaptions();
    RealignControls();
}

TvtSearchEdit::~TvtSearchEdit() = default;

void TvtSearchEdit::buildParts()
{
    m_captionLabel = new TdnLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("lCaption"));
    m_captionLabel->setText(QStringLiteral("Name"));
    m_captionLabel->setDisabledDraw(ddUser);
    m_captionLabel->setDisabledColor(TColors::clBtnShadow);
    m_lngLabel = new TdnLabel(this);
    m_lngLabel->setObjectName(QStringLiteral("lLng"));
    m_lngLabel->setText(QStringLiteral("EN"));
    QFont bold = m_lngLabel->font();
    bold.setBold(true);
    m_lngLabel->setFont(bold);
    m_refButton = flatButton(this, QStringLiteral("btnRef"), piReferenceBooks);
    m_findButton = flatButton(this, QStringLiteral("btnFind"), piFind);
    m_findParamsButton = flatButton(this, QStringLiteral("btnFindParams"), piFindOptions);
    connect(m_refButton, &TdnSpeedButton::clicked, this, [this] { reporting([this] { RefButtonClick(); }); });
    connect(m_findParamsButton, &TdnSpeedButton::clicked, this, [this] {
        m_menu->popup(m_findParamsButton->mapToGlobal(QPoint(0, m_findParamsButton->height())));
    });

    m_editor = new TvtTextEdit(this);
    m_editor->setObjectName(QStringLiteral("edText"));
    // With a delay the change would be reported after whileUpdating has ended, and text put in by
    // showText would be taken for typed text.
    m_editor->setChangeDelay(0);
    m_editor->installEventFilter(this);
    connect(m_editor, &TvtTextEdit::OnDelayedChange, this, [this] { reporting([this] { editorChanged(); }); });
    setFocusProxy(m_editor);

    m_listSource.setDataSet(&m_list);
    m_listCombo = new TdnDBLookupCombo(this);
    m_listCombo->setObjectName(QStringLiteral("lcbList"));
    m_listCombo->setListSource(&m_listSource);
    m_listCombo->installEventFilter(this);
    m_listCombo->hide();
    connect(m_listCombo, &TdnDBLookupCombo::OnChange, this, [this] { reporting([this] { ComboChange(); }); });
    m_search.setObjectName(QStringLiteral("cdsSearch"));
    m_list.setObjectName(QStringLiteral("cdsList"));
}

void TvtSearchEdit::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmSearch"));
    m_fieldGroup = new QActionGroup(this);
    m_separator = m_menu->addSeparator();
    m_typeGroup = new QActionGroup(this);
    m_beginItem = m_menu->addAction(QStringLiteral("Begin"));
    m_concurrItem = m_menu->addAction(QStringLiteral("Exact"));
    m_substrItem = m_menu->addAction(QStringLiteral("Substring"));
    for (QAction *item : {m_beginItem, m_concurrItem, m_substrItem}) {
        item->setCheckable(true);
        m_typeGroup->addAction(item);
    }
    m_beginItem->setChecked(true);
    connect(m_typeGroup, &QActionGroup::triggered, this, &TvtSearchEdit::searchTypeClicked);
    m_menu->addSeparator();
    m_contextItem = m_menu->addAction(QStringLiteral("Context find"));
    m_contextItem->setCheckable(true);
    m_contextItem->setChecked(true);
    connect(m_contextItem, &QAction::triggered, this, &TvtSearchEdit::contextFindClicked);
    connect(m_fieldGroup, &QActionGroup::triggered, this, [this](QAction *item) { SearchNameClick(item); });
}

// Entries have the form caption;column, as in "Payment number;docnum", and the menu shows the
// first part. The new items go above the separator in the order of the names, which
// SearchNameClick needs to turn an item into an index.
void TvtSearchEdit::rebuildSearchMenu()
{
    for (QAction *item : m_fieldGroup->actions()) {
        m_fieldGroup->removeAction(item);
        m_menu->removeAction(item);
        delete item;
    }
    for (const QString &entry : m_searchNames) {
        auto *item = new QAction(entry.section(u';', 0, 0), m_menu);
        item->setCheckable(true);
        m_fieldGroup->addAction(item);
        m_menu->insertAction(m_separator, item);
    }
    if (!m_fieldGroup->actions().isEmpty())
        m_fieldGroup->actions().first()->setChecked(true);
    // SetSearchIndex returns at once when the index is unchanged; -2 makes sure that 0 differs, so
    // the caption is shown anew. With no names the result is -1.
    m_searchIndex = -2;
    SetSearchIndex(0);
}

void TvtSearchEdit::setCapFind(const QString &caption)
{
    m_capFind = caption;
    m_findButton->setToolTip(caption);
}

void TvtSearchEdit::setCapFindParams(const QString &caption)
{
    m_capFindParams = caption;
    m_findParamsButton->setToolTip(caption);
}

// m_capRef keeps the bare caption, so that setRefShortCut can build the hint again: "Orders" with
// F3 gives "Orders (F3)".
void TvtSearchEdit::setCapRef(const QString &caption)
{
    m_capRef = caption;
    QString hint = caption;
    if (!m_refShortCut.isEmpty())
        hint += QStringLiteral(" (") + m_refShortCut.toString(QKeySequence::NativeText) + u')';
    m_refButton->setToolTip(hint);
}

void TvtSearchEdit::setRefShortCut(const QKeySequence &shortcut)
{
    m_refShortCut = shortcut;
    setCapRef(m_capRef);
}

void TvtSearchEdit::setCapContextFind(const QString &caption)
{
    m_capContextFind = caption;
    m_contextItem->setText(caption);
}

void TvtSearchEdit::setCapFindBegin(const QString &caption)
{
    m_capFindBegin = caption;
    m_beginItem->setText(caption);
}

void TvtSearchEdit::setCapFindConcurr(const QString &caption)
{
    m_capFindConcurr = caption;
    m_concurrItem->setText(caption);
}

void TvtSearchEdit::setCapFindSubstr(const QString &caption)
{
    m_capFindSubstr = caption;
    m_substrItem->setText(caption);
}

void TvtSearchEdit::setEditorOffset(int offset)
{
    m_editorOffset = offset;
    RealignControls();
}

void TvtSearchEdit::setShowCaptions(bool show)
{
    m_showCaptions = show;
    m_captionLabel->setVisible(show);
}

void TvtSearchEdit::setShowLng(bool show)
{
    m_showLng = show;
    RealignControls();
}

void TvtSearchEdit::setShowButtons(TvtShowButtonsType buttons)
{
    m_showButtons = buttons;
    m_findButton->setVisible(buttons == sbtShow || buttons == sbtNoRef);
    m_findParamsButton->setVisible(buttons == sbtShow || buttons == sbtNoRef);
    m_refButton->setVisible(buttons == sbtShow || buttons == sbtOnlyRef);
    RealignControls();
}

void TvtSearchEdit::setSearchNames(const QStringList &names)
{
    // Saved because the rebuild goes back to 0. With index 2 and three new names, 2 is chosen
    // again; with only two names it is out of range and becomes -1, and the steps below then
    // change nothing.
    const int oldIndex = m_searchIndex;
    m_searchNames = names;
    rebuildSearchMenu();
    SetSearchIndex(oldIndex == -1 ? 0 : oldIndex);
    const QList<QAction *> items = m_fieldGroup->actions();
    if (m_searchIndex >= 0 && m_searchIndex < items.size())
        items.at(m_searchIndex)->setChecked(true);
    // The field may stay while its name changed (another language).
    if (m_searchIndex >= 0 && m_searchIndex < m_searchNames.size())
        showFieldCaption();
}

void TvtSearchEdit::setSearchType(TvtSearchType type)
{
    m_searchType = type;
    const QList<QAction *> items{m_beginItem, m_concurrItem, m_substrItem};
    // The type serves as the index, so the list has to keep the order of the TvtSearchType values
    // and the type must be one of the three.
    items.at(int(type))->setChecked(true);
}

QString TvtSearchEdit::Text() const
{
    return m_editor->text();
}

// Outside whileUpdating, unlike showText: the new text counts as typed and can start a search when
// context find is on.
void TvtSearchEdit::setText(const QString &text)
{
    m_editor->setText(text);
}

void TvtSearchEdit::SetRemoteServer(TdnSocketConnection *connection)
{
    if (connection == m_remoteServer)
        return;
    m_remoteServer = connection;
    m_search.setConnection(connection);
    m_list.setConnection(connection);
}

void TvtSearchEdit::SetSearchIndex(int index)
{
    if (index == m_searchIndex)
        return;
    // Out of range means no field is chosen: the caption stays as it was and searchColumn gives an
    // empty string.
    if (index < 0 || index >= m_searchNames.size()) {
        m_searchIndex = -1;
        return;
    }
    m_searchIndex = index;
    showFieldCaption();
}

void TvtSearchEdit::showFieldCaption()
{
    m_captionLabel->setText(m_searchNames.at(m_searchIndex).section(u';', 0, 0) + u':');
    m_captionLabel->adjustSize();
    RealignControls();
}

void TvtSearchEdit::DoRefresh(int) {}

// A derived class that names no provider gets no search from here. True asks for the next row and
// false for the previous one, which matters only while the typed text is unchanged.
void TvtSearchEdit::DoSearch(bool forward)
{
    if (!searchProvider().isEmpty())
        searchServer(forward);
}

void TvtSearchEdit::SearchNameClick(QAction *item)
{
    item->setChecked(true);
    SetSearchIndex(int(m_fieldGroup->actions().indexOf(item)));
}

bool TvtSearchEdit::hasRefButtonHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TvtSearchEdit::OnRefButtonClick));
}

void TvtSearchEdit::RefButtonClick()
{
    emit OnRefButtonClick();
}

void TvtSearchEdit::pickFromList(int frameKind, int viewType, const QString &section, int param)
{
    ShowModalRef(this, frameKind, viewType, section, QDateTime::currentDateTime(), GetID(), param);
}

void TvtSearchEdit::FlashError()
{
    QPalette flash = m_editor->palette();
    flash.setColor(QPalette::Base, fromTColor(ErrorColor));
    m_editor->setPalette(flash);
    QApplication::beep();
    // The timer is tied to this object, so nothing is called if the edit is deleted within the 100
    // ms.
    QTimer::singleShot(FlashMs, this, &TvtSearchEdit::restoreEditorColor);
}

void TvtSearchEdit::restoreEditorColor()
{
    QPalette normal = m_editor->palette();
    // Sets the fixed window colour and not a remembered one, since a second flash may begin while
    // the error colour is still on.
    normal.setColor(QPalette::Base, fromTColor(TColors::clWindow));
    m_editor->setPalette(normal);
}

void TvtSearchEdit::ComboChange()
{
    emit OnChange();
}

void TvtSearchEdit::SetViewMode(TvtSearchViewMode mode)
{
    m_viewMode = mode;
    m_editor->setVisible(mode == vmSearch);
    m_listCombo->setVisible(mode == vmList);
    // Focus given to the whole edit has to land on the control that is visible in this mode.
    setFocusProxy(mode == vmSearch ? static_cast<QWidget *>(m_editor) : m_listCombo);
}

void TvtSearchEdit::SetID(int) {}

// Lays the parts out from the left, the editor taking what the others leave. At width 300, offset
// 100 and all buttons without the language label, the editor gets 300 - 100 - 1 - 69 = 130 pixels
// and ends at 230; the reference button starts at 231 and ends at 254, where the find button
// begins.
void TvtSearchEdit::RealignControls()
{
    const auto centred = [this](QWidget *child) { return (height() - child->height()) / 2; };
    m_editor->resize(m_editor->width(), m_editor->sizeHint().height());
    m_captionLabel->move(0, centred(m_captionLabel));
    m_lngLabel->adjustSize();
    const bool showLng = m_showLng && IsKnownKbdLangCode(m_lngLabel->text());
    m_lngLabel->setVisible(showLng);
    int editorWidth = width() - m_editorOffset - 1 - buttonsWidth(m_showButtons);
    if (showLng)
        editorWidth -= m_lngLabel->width() + 2;
    m_editor->setGeometry(m_editorOffset, centred(m_editor), qMax(0, editorWidth), m_editor->height());
    const int editorRight = m_editor->x() + m_editor->width();
    m_lngLabel->move(editorRight + 2, centred(m_lngLabel));
    const int afterEditor = showLng ? m_lngLabel->x() + m_lngLabel->width() + 1 : editorRight + 1;
    const int buttonTop = (height() - ButtonSize) / 2;
    m_refButton->setGeometry(m_showButtons == sbtNoRef ? OffSight : afterEditor, buttonTop, ButtonSize, ButtonSize);
    m_findParamsButton->setGeometry(width() - ButtonSize, buttonTop, ButtonSize, ButtonSize);
    m_findButton->setGeometry(width() - 2 * ButtonSize, buttonTop, ButtonSize, ButtonSize);
    m_listCombo->setGeometry(m_editor->x(), m_editor->y(), m_editor->width(), m_editor->height());
}

void TvtSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    const QString common = QStringLiteral("Common");
    setCapFindBegin(GetLangText(common, QStringLiteral("FindBegin")));
    setCapFindConcurr(GetLangText(common, QStringLiteral("FindConcurr")));
    setCapFindSubstr(GetLangText(common, QStringLiteral("FindSubst")));
    setCapContextFind(GetLangText(common, QStringLiteral("FindContext")));
    setCapFindParams(GetLangText(common, QStringLiteral("FindParams")));
    setCapFind(GetLangText(common, QStringLiteral("Find")));
}

void TvtSearchEdit::RepeatSearch() {}

// A value absent from the registry leaves its setting alone. The search names have to be set
// before, since an index outside them is turned into -1.
void TvtSearchEdit::LoadFromRegistry(const QString &key)
{
    int value = 0;
    if (ReadFromRegInt(key, SearchIndexValue, value, RegRoot::HKCU)) {
        SetSearchIndex(value);
        const QList<QAction *> items = m_fieldGroup->actions();
        if (value >= 0 && value < items.size())
            items.at(value)->setChecked(true);
        emit OnTypeChanged();
    }
    if (ReadFromRegInt(key, SearchTypeValue, value, RegRoot::HKCU) && value >= stBegin && value <= stSubstr)
        setSearchType(TvtSearchType(value));
    if (ReadFromRegInt(key, ContextFindValue, value, RegRoot::HKCU)) {
        m_contextFind = value == 1;
        m_contextItem->setChecked(m_contextFind);
    }
}

void TvtSearchEdit::SaveToRegistry(const QString &key) const
{
    WriteToRegInt(key, SearchIndexValue, m_searchIndex, RegRoot::HKCU);
    WriteToRegInt(key, ContextFindValue, m_contextFind ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(key, SearchTypeValue, int(m_searchType), RegRoot::HKCU);
}

void TvtSearchEdit::UpdateLng()
{
    m_lngLabel->setText(GetKbdLangCode());
    RealignControls();
}

void TvtSearchEdit::ClickRef()
{
    RefButtonClick();
}

void TvtSearchEdit::WMRefresh(int wParam, int)
{
    reporting([this, wParam] { DoRefresh(wParam); });
    focusInner();
}

void TvtSearchEdit::focusInner()
{
    (m_viewMode == vmSearch ? static_cast<QWidget *>(m_editor) : m_listCombo)->setFocus(Qt::OtherFocusReason);
}

void TvtSearchEdit::searchTypeClicked(QAction *item)
{
    item->setChecked(true);
    m_searchType = item == m_concurrItem ? stConcurr : item == m_substrItem ? stSubstr : stBegin;
}

void TvtSearchEdit::contextFindClicked(bool checked)
{
    m_contextFind = checked;
}

// In edit mode the text is free: no search starts and m_typedText is left alone, but
// OnEditorChange is still sent. With context find off, typing only raises m_retyped, and the query
// waits for the Down key.
void TvtSearchEdit::editorChanged()
{
    if (!m_editMode) {
        if (m_editor->text().isEmpty())
            m_typedText.clear();
        if (!m_updating) {
            m_retyped = true;
            if (m_contextFind)
                DoSearch(true);
        }
    }
    emit OnEditorChange();
}

// Returns true when the key is used up here; the editor and EditorKeyPress then do not get it.
bool TvtSearchEdit::EditorKeyDown(QKeyEvent *event)
{
    emit OnKeyDown(event);
    if (matches(event, m_refShortCut)) {
        RefButtonClick();
        return true;
    }
    if (matches(event, m_lastIdShortCut)) {
        if (LastID > 0)
            SetID(LastID);
        return true;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (ctrl) {
        focusNextControl(this, key == Qt::Key_Down);
        return true;
    }
    if (m_editMode)
        return false;
    // After typing there are no rows for the new text to step back through; Down is let through
    // and starts the query.
    if (key == Qt::Key_Up && m_retyped)
        return false;
    DoSearch(key == Qt::Key_Down);
    return true;
}

bool TvtSearchEdit::EditorKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_goNextOnEnter) {
        focusNextControl(this);
        m_shortened = false;
        return true;
    }
    if (key == Qt::Key_Backspace && !m_editMode && !m_editor->text().isEmpty()) {
        // The editor only drops the selected tail, so the typed text is shortened here. For "ab"
        // shown as "abcd", Backspace leaves "ab" in the editor while the search goes on with "a";
        // m_shortened stops takeTypedText from reading the editor.
        m_typedText.chop(1);
        m_shortened = true;
    }
    return false;
}

bool TvtSearchEdit::ComboKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_goNextOnEnter) {
        focusNextControl(this);
        return true;
    }
    return false;
}

// The filter sees a key before the editor does, which is why EditorKeyPress can still test the old
// text.
bool TvtSearchEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    bool handled = false;
    if (watched == m_editor)
        reporting([&] { handled = EditorKeyDown(key) || EditorKeyPress(key); });
    else if (watched == m_listCombo)
        reporting([&] { handled = ComboKeyPress(key); });
    return handled || QWidget::eventFilter(watched, event);
}

void TvtSearchEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RealignControls();
}

void TvtSearchEdit::setSearchParams(TParams &) const {}

void TvtSearchEdit::takeHit(const TDataSet &) {}

void TvtSearchEdit::clearChoice() {}

bool TvtSearchEdit::hasConnectedServer() const
{
    return m_remoteServer && m_remoteServer->Connected();
}

TdnSocketConnection &TvtSearchEdit::server() const
{
    if (!m_remoteServer)
        throw std::logic_error("the search edit has no connection to the server");
    return *m_remoteServer;
}

QString TvtSearchEdit::searchColumn() const
{
    if (m_searchIndex < 0 || m_searchIndex >= m_searchNames.size())
        return {};
    return m_searchNames.at(m_searchIndex).section(u';', 1).trimmed();
}

// Calls may nest: showText runs inside searchServer, and putting back the old value keeps the flag
// up until the outer work ends. The guard does it also when the work throws.
void TvtSearchEdit::whileUpdating(const std::function<void()> &work)
{
    const bool wasUpdating = std::exchange(m_updating, true);
    const auto done = qScopeGuard([this, wasUpdating] { m_updating = wasUpdating; });
    work();
}

void TvtSearchEdit::showText(const QString &text)
{
    whileUpdating([&] { m_editor->setText(text); });
}

// After Backspace m_typedText is already right, and the editor may still hold one character more.
// Without either flag, as on a step through the rows, the editor shows a hit and not what was
// typed, so m_typedText stays.
void TvtSearchEdit::takeTypedText(bool trimmed)
{
    static const QRegularExpression leadingBlanks(QStringLiteral("^\\s+"));
    if (m_shortened)
        m_shortened = false;
    else if (m_retyped)
        m_typedText = trimmed ? m_editor->text().remove(leadingBlanks) : m_editor->text();
}

void TvtSearchEdit::clearLastGood()
{
    m_lastGoodSearch.clear();
    m_lastGoodEditor.clear();
}

bool TvtSearchEdit::searchServer(bool forward)
{
    if (!hasConnectedServer())
        return false;
    bool hit = false;
    whileUpdating([&] {
        takeTypedText();
        // Empty text is no miss: the choice is dropped and reported without a flash, and the last
        // good pair is cleared so that a later miss cannot bring it back.
        if (m_typedText.isEmpty()) {
            clearChoice();
            clearLastGood();
            emit OnChange();
            return;
        }
        hit = takeCandidate(forward);
    });
    return hit;
}

bool TvtSearchEdit::takeCandidate(bool forward)
{
    if (!queryOrMove(forward)) {
        failSearch();
        return false;
    }
    // The column searched is also the one shown, so the provider has to return it. The editor and
    // takeHit come before OnChange, whose handlers then find the new values.
    showCandidate(m_search.fieldByName(searchColumn())->asString());
    takeHit(m_search);
    emit OnChange();
    return true;
}

// Steps through the open rows while the text is unchanged, otherwise queries. Back from the first
// row still counts as a hit as long as there are rows, whereas running past the last one is a
// miss.
bool TvtSearchEdit::queryOrMove(bool forward)
{
    if (!m_retyped && m_search.isActive()) {
        if (!forward) {
            m_search.prior();
            return !m_search.isEmpty();
        }
        m_search.next();
        return !m_search.eof();
    }
    queryFor(m_typedText, searchColumn(), matchRule());
    return !m_search.isEmpty();
}

void TvtSearchEdit::queryFor(const QString &text, const QString &column, TvtSearchType rule)
{
    m_search.close();
    m_search.setProviderName(searchProvider());
    m_search.params().clear();
    m_search.params().createParam(TFieldType::String, QStringLiteral("text")).setValue(text);
    setSearchParams(m_search.params());
    m_search.Macros().clear();
    m_search.Macros().createParam(TFieldType::String, QStringLiteral("field")).setValue(column);
    m_search.Macros().createParam(TFieldType::String, QStringLiteral("match")).setValue(matchWord(rule));
    emit OnStartSearch();
    m_search.open();
    emit OnEndSearch();
    // Reached only when opening did not throw, so a failed query is sent again next time.
    m_retyped = false;
}

// Say "ab" showed "abcd" and "abx" finds nothing: m_typedText goes back to "ab", the editor to
// "abcd" with "cd" selected. m_typedText is restored first because the selection length is taken
// from it.
void TvtSearchEdit::failSearch()
{
    FlashError();
    m_typedText = m_lastGoodSearch;
    showText(m_lastGoodEditor);
    m_editor->setSelection(int(m_lastGoodEditor.size()), int(m_typedText.size() - m_lastGoodEditor.size()));
    emit OnFailSearch();
}

void TvtSearchEdit::showCandidate(const QString &value)
{
    showText(value);
    // A negative length selects backwards from the end and leaves the cursor after the typed part:
    // "ab" and "abcd" give start 4 and length -2, which selects "cd".
    m_editor->setSelection(int(value.size()), int(m_typedText.size() - value.size()));
    m_lastGoodSearch = m_typedText;
    m_lastGoodEditor = value;
}

// SettingID is raised for the time of OnChange, so that handlers can tell a record loaded by id
// from a search hit.
void TvtSearchEdit::changeBySettingId()
{
    SettingID = true;
    const auto done = qScopeGuard([this] { SettingID = false; });
    emit OnChange();
}

// Handlers run by Qt pass their work through here, as an exception must not leave them for the
// event loop; server() is one place that throws.
void TvtSearchEdit::reporting(const std::function<void()> &work)
{
    runReporting(this, work);
}
