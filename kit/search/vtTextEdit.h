#pragma once

#include <QLineEdit>

class QLabel;
class QTimer;

// A text edit that reports a burst of typing once, after the typing has
// stopped for ChangeDelay milliseconds, and that can show the code of the
// keyboard layout at its top-left corner.
class TvtTextEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int DefaultChangeDelay = 500;

    explicit TvtTextEdit(QWidget *parent = nullptr);

    // 0: OnDelayedChange fires at every change.
    int ChangeDelay() const { return m_changeDelay; }
    void setChangeDelay(int milliseconds);

    bool ShowLang() const { return m_showLang; }
    void setShowLang(bool show);
    QLabel *langIndicator() const { return m_indicator; }

public slots:
    // The keyboard layout changed: the indicator shows the new one.
    void WMLayoutChanged();

signals:
    void OnDelayedChange();

private:
    void textWasChanged();
    void fire();
    bool hasDelayedHandler() const;

    QTimer *m_timer;
    QLabel *m_indicator;
    int m_changeDelay = DefaultChangeDelay;
    bool m_showLang = false;
};

// Shows the keyboard layout's `code` on `indicator`, which stays hidden where
// it is not `wanted` or the layout's language has no code.
void ShowKbdLangCode(QLabel &indicator, const QString &code, bool wanted = true);
