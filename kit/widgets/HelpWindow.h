#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

// The window of the help pages: a plain text browser with back, forward and
// the main page, captioned in the interface language. Escape closes it. The
// program installs ShowHelpWindow as its help viewer (SetHelpViewer,
// core/session/ReportFiles.h).
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    void showPage(const QUrl &page);

    QTextBrowser *tbHelp;
    QPushButton *btnBack;
    QPushButton *btnForward;
    QPushButton *btnContents;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setCaptions();
};

// Shows `page` in the program's one help window, opened over the window in
// front; a modal dialog in front owns it, so that the page can be read and
// closed while the dialog waits.
void ShowHelpWindow(const QUrl &page);
