#pragma once

#include "documents/tests/walk/WarehouseStock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

class QDialog;
class QWidget;
class TdnSocketConnection;
class WalkDialogs;
class WalkRecord;
class WalkUser;

// How the walk's user works in the client's main window: opens a journal by
// the section's button and its node in the section's tree, makes documents
// through the journal's commands and fills them through their dialogs and
// position editors, and notes what each window shows: pictures of the
// dialogs and journals, the dialogs' totals and positions, the journals'
// rows and footers, and the stock of every goods item at each warehouse.
class WalkWindows
{
public:
    using Play = std::function<void(QDialog &dialog)>;

    WalkWindows(WalkRecord &record, WalkUser &user, WalkDialogs &dialogs, QWidget &mainWindow,
                TdnSocketConnection &connection);

    WalkUser &user() const { return m_user; }

    // The main window's working date, whose month the journals show.
    void setWorkingDay(const QDate &day);

    // The journal of `frameClass` shown by its node (of group type `gtype`
    // when not 0) in the section of the main window's command
    // `sectionCommand`, over the month of the working day.
    QWidget &openJournal(const QString &sectionCommand, const QString &frameClass, int gtype = 0);
    // Clicks `button` of the section window shown.
    void clickInSection(const QString &button);

    // Makes a document with the journal's New: `fill` fills the dialog
    // `dialog`, which is noted with the texts of `totals` and confirmed.
    void saveNew(const QString &dialog, const QStringList &totals, const Play &fill);
    // The same with the command `command` of `journal` on its document of
    // number `number`.
    void saveFromDocument(QWidget &journal, const QString &number, const QString &command, const QString &dialog,
                          const QStringList &totals, const Play &fill);

    // Runs `open` while `play` plays the dialog `dialog`; stops the walk
    // when none opened.
    void expect(const QString &dialog, const Play &play, const std::function<void()> &open);
    // Adds a position: `open` opens `editor`, which `fill` fills; it is
    // pictured and confirmed.
    void addPosition(const std::function<void()> &open, const QString &editor, const Play &fill);
    // The same through the document's command aAddMat (add goods).
    void addGoods(QDialog &document, const QString &editor, const Play &fill);
    // The same for goods taken from stock: `goods` is chosen in the stock
    // list that opens first.
    void addStockGoods(QDialog &document, const QString &editor, const QString &goods, const Play &fill);
    // A filler that types `amount` into a position editor.
    Play typeAmount(const QString &amount) const;

    // Dates the document on day `dayOfMonth` of the working month, as the
    // user types over the date and time it offers.
    void date(QDialog &document, int dayOfMonth, const QTime &time);
    // Confirms `dialog` with OK; stops the walk when it stays open.
    void confirm(QDialog &dialog);

    // Pictures the section window and notes the journal's rows and footer.
    void noteJournal(QWidget &journal);
    // Notes the stock of every goods item at each of `warehouses`.
    void noteStock(const QList<Warehouse> &warehouses);

private:
    void noteDocument(QDialog &document, const QStringList &totals);
    void noteThenConfirm(QDialog &document, const QStringList &totals, const Play &fill);

    WalkRecord &m_record;
    WalkUser &m_user;
    WalkDialogs &m_dialogs;
    QWidget &m_mainWindow;
    TdnSocketConnection &m_connection;
    QWidget *m_section = nullptr;
    QDate m_day;
};
