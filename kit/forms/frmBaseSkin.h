#pragma once

#include "kit/forms/ActionUpdateThrottle.h"

#include <QDialog>

// The base of every window of the client, forms and dialogs alike: the skin
// colour, the captions from the language texts, and the throttled evaluation
// of the window's actions.
//
// A dialog base, because most windows of the client are dialogs run modally
// and QDialog brings the modal result and the default button; a window that is
// not a dialog (the main window, an MDI child) is simply shown.
//
// Windows keep the desktop's own title bar and frame. A bar drawn by the
// program could not be moved or placed reliably under every window system, and
// the window manager already does what it would do: minimise, maximise, close,
// move, and keep a maximised window inside the work area. So the caption is
// the window title (setWindowTitle), and no colours of a bar exist to set.
class TfrmBaseSkin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseSkin(QWidget *parent = nullptr);
    ~TfrmBaseSkin() override;

    // The class name that rights, settings groups and help topics go by.
    QString ClassName() const;

    // Sets every caption of the window from the language texts; runs before
    // the window is first shown, and again whenever an opener or a change of
    // language asks. Descendants call the one they override, then set their own.
    virtual void SetCaptions();

    // Asks for ActionListUpdate. It runs at once, unless the last run is less
    // than the interval (200 ms) ago: then once when the interval is over.
    // The window asks by itself when it is shown, and after the user released a
    // key or a mouse button in it or moved the focus inside it, once the
    // control has handled that. Descendants ask after other changes.
    void requestActionUpdate();

protected:
    // Colours the window with SkinColor; runs once, before the window is first
    // shown. Descendants colour further panels after calling it.
    virtual void LoadSkin();
    // Enables and disables the window's actions; does nothing here.
    virtual void ActionListUpdate();

    ActionUpdateThrottle &actionUpdates() { return m_actionUpdates; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInside(const QObject *object) const;

    ActionUpdateThrottle m_actionUpdates;
    bool m_skinLoaded = false;
    bool m_inputUpdateQueued = false;
};
