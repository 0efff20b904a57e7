#pragma once

#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/PickCaller.h"
#include "platform/data/TDataSource.h"

#include <QKeySequence>
#include <functional>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class TdnDBLookupCombo;
class TdnLabel;
class TdnSpeedButton;
class TvtTextEdit;

enum TvtShowButtonsType { sbtShow, sbtHide, sbtOnlyRef, sbtNoRef };
enum TvtSearchType { stBegin, stConcurr, stSubstr };
enum TvtSearchViewMode { vmSearch, vmList };

// The control with which a dialog picks one record of a reference book or a
// document by typing: while the user types the beginning (or a part) of a
// name, article, barcode or number, the control asks the server for matching
// rows, completes the editor with the first match and walks through further
// matches with the arrow keys. The reference button opens the whole list in
// a pick window. The kinds of record are descendants, which decide what is
// searched and what a hit loads; this base holds the parts, the keyboard, the
// menu of search fields and match rules, the stored settings and the search
// protocol the kinds follow.
//
// A kind's server search is a named provider of the server taking the typed
// text as the bound parameter "text", the search column as the macro "field"
// (one of the columns the provider offers) and the match rule as the macro
// "match", with its own filters as further parameters.
class TvtSearchEdit : public QWidget, public IPickCaller
{
    Q_OBJECT
public:
    explicit TvtSearchEdit(QWidget *parent = nullptr);
    ~TvtSearchEdit() override;

    // Captions of the buttons' hints and of the menu items.
    const QString &CapFind() const { return m_capFind; }
    void setCapFind(const QString &caption);
    const QString &CapFindParams() const { return m_capFindParams; }
    void setCapFindParams(const QString &caption);
    const QString &CapRef() const { return m_capRef; }
    void setCapRef(const QString &caption);
    const QString &CapContextFind() const { return m_capContextFind; }
    void setCapContextFind(const QString &caption);
    const QString &CapFindBegin() const { return m_capFindBegin; }
    void setCapFindBegin(const QString &caption);
    const QString &CapFindConcurr() const { return m_capFindConcurr; }
    void setCapFindConcurr(const QString &caption);
    const QString &CapFindSubstr() const { return m_capFindSubstr; }
    void setCapFindSubstr(const QString &caption);

    // A plain text field: no search while typing, arrows and Backspace as usual.
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool editMode) { m_editMode = editMode; }
    int EditorOffset() const { return m_editorOffset; }
    void setEditorOffset(int offset);
    bool GoNextOnEnter() const { return m_goNextOnEnter; }
    void setGoNextOnEnter(bool goNext) { m_goNextOnEnter = goNext; }
    const QKeySequence &RefShortCut() const { return m_refShortCut; }
    void setRefShortCut(const QKeySequence &shortcut);
    const QKeySequence &LastIDShortCut() const { return m_lastIdShortCut; }
    void setLastIDShortCut(const QKeySequence &shortcut) { m_lastIdShortCut = shortcut; }
    bool ShowCaptions() const { return m_showCaptions; }
    void setShowCaptions(bool show);
    bool ShowLng() const { return m_showLng; }
    void setShowLng(bool show);
    TvtShowButtonsType ShowButtons() const { return m_showButtons; }
    void setShowButtons(TvtShowButtonsType buttons);
    // Entries "<caption>;<column>", one per search field.
    const QStringList &SearchNames() const { return m_searchNames; }
    void setSearchNames(const QStringList &names);
    TvtSearchType SearchType() const { return m_searchType; }
    void setSearchType(TvtSearchType type);
    int SearchIndex() const { return m_searchIndex; }
    bool ContextFind() const { return m_contextFind; }
    QString Text() const;
    // As typed: with context find it searches.
    void setText(const QString &text);

    TdnSocketConnection *RemoteServer() const { return m_remoteServer; }
    virtual void SetRemoteServer(TdnSocketConnection *connection);

    virtual void SetSearchIndex(int index);
    virtual void DoRefresh(int id);
    virtual void DoSearch(bool forward);
    virtual void SearchNameClick(QAction *item);
    virtual void RefButtonClick();
    virtual void FlashError();
    virtual void SetViewMode(TvtSearchViewMode mode);
    TvtSearchViewMode ViewMode() const { return m_viewMode; }
    virtual int GetID() const { return 0; }
    virtual void SetID(int id);
    virtual void RealignControls();
    virtual void SetCaptions();
    virtual void RepeatSearch();

    // The search settings under the user's settings key `key`.
    void LoadFromRegistry(const QString &key);
    void SaveToRegistry(const QString &key) const;
    // The layout label shows the keyboard layout in use.
    void UpdateLng();
    void ClickRef();

    int LastID = 0;
    // True only while OnChange tells of a record set by its id.
    bool SettingID = false;

    // The inner parts, by the names tests find them.
    TvtTextEdit *editor() const { return m_editor; }
    TdnDBLookupCombo *listCombo() const { return m_listCombo; }
    QMenu *searchMenu() const { return m_menu; }
    TdnClientDataSet &searchDataSet() { return m_search; }
    TdnClientDataSet &listDataSet() { return m_list; }

public slots:
    // The pick window chose record `wParam` (of frame kind `lParam`).
    void WMRefresh(int wParam, int lParam) override;

signals:
    void OnChange();
    void OnFailSearch();
    void OnKeyDown(QKeyEvent *event);
    void OnStartSearch();
    void OnEndSearch();
    void OnEditorChange();
    void OnRefButtonClick();
    void OnTypeChanged();

protected:
    virtual bool EditorKeyDown(QKeyEvent *event);
    virtual bool EditorKeyPress(QKeyEvent *event);
    virtual bool ComboKeyPress(QKeyEvent *event);
    virtual void ComboChange();

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The search protocol, in steps a kind may use on its own.
    // A kind's server search: its provider, match rule and own parameters.
    virtual QString searchProvider() const { return {}; }
    virtual TvtSearchType matchRule() const { return stBegin; }
    virtual void setSearchParams(TParams &params) const;
    // Takes the record of the hit on the search dataset's current row.
    virtual void takeHit(const TDataSet &row);
    // The typed text was emptied: no record is chosen.
    virtual void clearChoice();
    // Runs the whole protocol on the kind's provider; answers whether it hit.
    bool searchServer(bool forward);
    // The candidate of the typed text, shown and taken as the chosen record;
    // without one the last good state comes back. Answers whether it hit.
    bool takeCandidate(bool forward);
    bool hasConnectedServer() const;
    // The connection loads go through; throws std::logic_error without one.
    TdnSocketConnection &server() const;
    // The column part of the current search field; empty without one.
    QString searchColumn() const;
    // The typed text as the next search takes it; `trimmed` drops leading
    // blanks (trailing ones stay: they part the words of a name being typed).
    void takeTypedText(bool trimmed = false);
    // A new query for the typed text (when retyped or none is open), or the
    // next or previous row of the last one; answers whether a row is the candidate.
    bool queryOrMove(bool forward);
    void queryFor(const QString &text, const QString &column, TvtSearchType rule);
    // Step back to the last good texts and tell that nothing was found.
    void failSearch();
    // Shows `value` in the editor, the part beyond the typed text selected,
    // and keeps both as the last good texts.
    void showCandidate(const QString &value);
    void clearLastGood();
    // Runs `work` while the control itself changes the editor.
    void whileUpdating(const std::function<void()> &work);
    // Shows `text` in the editor without searching.
    void showText(const QString &text);
    // Raises SettingID while OnChange fires.
    void changeBySettingId();
    // The pick window of the kind's list, preselecting the current record.
    void pickFromList(int frameKind, int viewType, const QString &section, int param = 0);
    bool hasRefButtonHandler() const;
    // Runs a slot's work; an error is reported, never passed to the event loop.
    void reporting(const std::function<void()> &work);

    TdnLabel *m_captionLabel;
    TdnLabel *m_lngLabel;
    TdnSpeedButton *m_refButton;
    TdnSpeedButton *m_findButton;
    TdnSpeedButton *m_findParamsButton;
    TvtTextEdit *m_editor;
    TdnDBLookupCombo *m_listCombo;
    TdnClientDataSet m_search;
    TdnClientDataSet m_list;
    TDataSource m_listSource;
    QMenu *m_menu;

    QString m_typedText;
    QString m_lastGoodSearch;
    QString m_lastGoodEditor;
    bool m_retyped = false;
    bool m_shortened = false;
    bool m_updating = false;

private:
    void buildParts();
    void buildMenu();
    void rebuildSearchMenu();
    void showFieldCaption();
    void editorChanged();
    void searchTypeClicked(QAction *item);
    void contextFindClicked(bool checked);
    void focusInner();
    void restoreEditorColor();

    QString m_capFind;
    QString m_capFindParams;
    QString m_capRef;
    QString m_capContextFind;
    QString m_capFindBegin;
    QString m_capFindConcurr;
    QString m_capFindSubstr;
    bool m_editMode = false;
    int m_editorOffset = 80;
    bool m_goNextOnEnter = true;
    QKeySequence m_refShortCut{Qt::CTRL | Qt::Key_Insert};
    QKeySequence m_lastIdShortCut{Qt::CTRL | Qt::Key_L};
    bool m_showCaptions = true;
    bool m_showLng = true;
    TvtShowButtonsType m_showButtons = sbtShow;
    QStringList m_searchNames;
    TvtSearchType m_searchType = stBegin;
    int m_searchIndex = -1;
    bool m_contextFind = true;
    TvtSearchViewMode m_viewMode = vmSearch;
    QPointer<TdnSocketConnection> m_remoteServer;

    QAction *m_separator = nullptr;
    QActionGroup *m_fieldGroup = nullptr;
    QActionGroup *m_typeGroup = nullptr;
    QAction *m_beginItem = nullptr;
    QAction *m_concurrItem = nullptr;
    QAction *m_substrItem = nullptr;
    QAction *m_contextItem = nullptr;
};
