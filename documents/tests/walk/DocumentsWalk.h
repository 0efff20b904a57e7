#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class TdnSocketConnection;
class WalkDialogs;
class WalkRecord;
class WalkUser;

// A new user's walk through every document, in the client's main window as
// the user works in it: a section opened by its button, a journal by its
// node in the section's tree, a document by the journal's commands, its
// header and positions typed into its dialog and its position editors. Each
// step leaves pictures of the windows it went through and the figures they
// showed: the dialog's totals and positions, the journal's rows, and the
// stock of every goods item at each warehouse after it.
class DocumentsWalk
{
public:
    DocumentsWalk(WalkRecord &record, WalkUser &user, WalkDialogs &dialogs, QWidget &mainWindow,
                  TdnSocketConnection &connection);

    // The working date the walk sets in the main window; each document is
    // dated on a day of the same month before it.
    static QDate workingDay();

    // Every step in order; stops at the first one the program refuses (WalkStopped).
    void run();

private:
    void receipt();
    void sale();
    void salePosted();
    void movement();
    void writeOff();
    void inventory();
    void writeOffFromInventory();
    void openingBalanceFromInventory();
    void returnFromCustomer();
    void returnToSupplier();
    void contract();

    // The journal of `frameClass` shown by its node (of group type `gtype`
    // when not 0) in section `sectionAction` of the main window, over the
    // month of the working day.
    QWidget &openJournal(const QString &sectionAction, const QString &frameClass, int gtype = 0);
    // Runs `command` of the section window (a button of its tool bar) while
    // `dialog` plays the dialog it opens; stops the walk when none opened.
    void runDocument(const QString &command, const QString &dialog, const std::function<void(QDialog &)> &play);
    // Adds a position: `open` opens `editor`, which `fill` fills, and it is
    // confirmed.
    void addPosition(const std::function<void()> &open, const QString &editor,
                     const std::function<void(QDialog &)> &fill);
    // The same through the dialog's command `aAddMat` (add goods).
    void addGoods(QDialog &document, const QString &editor, const std::function<void(QDialog &)> &fill);
    // Types the amount into a position editor.
    std::function<void(QDialog &)> amount(const QString &typed);
    // The same for goods taken from stock: `goods` is chosen in the stock
    // list that opens first.
    void addStockGoods(QDialog &document, const QString &editor, const QString &goods,
                       const std::function<void(QDialog &)> &fill);
    // Dates the document, as the user types over the date and time it offers.
    void date(QDialog &document, int dayOfMonth, const QTime &time);
    // Pictures the dialog and notes the texts of `totals` and the rows of its
    // positions grid `grid`.
    void noteDocument(QDialog &document, const QStringList &totals, const QString &grid = QStringLiteral("dbgWaybillDet"));
    // Runs the journal's command `action` on its document of number `number`
    // while `dialog` plays the dialog it opens.
    void runFromDocument(QWidget &journal, const QString &number, const QString &action, const QString &dialog,
                         const std::function<void(QDialog &)> &play);
    // Confirms `dialog` with OK; stops the walk when it stays open.
    void confirm(QDialog &dialog);
    // Pictures the section window and notes the journal's rows and footer.
    void noteJournal(QWidget &journal);
    void noteStock();

    WalkRecord &m_record;
    WalkUser &m_user;
    WalkDialogs &m_dialogs;
    QWidget &m_mainWindow;
    TdnSocketConnection &m_connection;
    QWidget *m_section = nullptr;
};
