#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>

class JournalHost;
class QComboBox;
class QLabel;
class QToolButton;
class TDataSet;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TvtPeriod;

// The filter panel above a journal's list: the period, the partner (or the
// warehouse) with its picker, and the posting status. It tells the list what
// to ask for while it shows, and when the user changed any of them.
class JournalFilterPanel : public QFrame
{
    Q_OBJECT
public:
    // The status filter's items.
    enum StatusFilter { sfAll = 0, sfPosted = 1, sfUnposted = 2 };
    // An item of the status filter: its text and the documents' checked it
    // lists (-1 all).
    struct StatusItem
    {
        const char *section;
        const char *key;
        int checked;
    };
    // Where the status stays when the panel has no partner.
    enum class StatusPlace { RightEdge, BesidePeriod };

    JournalFilterPanel(JournalHost &host, QWidget *frame);

    TvtPeriod *const prdMain;
    QLabel *const lKAgent;
    TdnDBLookupCombo *const lcbKAgent;
    QToolButton *const btnKagent;
    QLabel *const lStatus;
    QComboBox *const cbChecked;
    // The partners (or warehouses) the combo lists.
    TdnClientDataSet *const cdsKAgent;

    // The combo lists warehouses (key wid) instead of partners.
    void ListWarehouses();
    // The button opens the warehouses' picker instead of the partners'.
    void PickWarehouses();
    // The status filter offers `items` in place of all, posted and not posted.
    void SetStatusItems(QList<StatusItem> items);
    // A journal of documents without a partner shows none to choose.
    void HidePartner(StatusPlace status);

    // When the frame opens: the period is kept under `settingsKey`, read
    // (RestorePeriod) once the frame is open and saved when it closes.
    void Prepare(const QString &settingsKey);
    void RestorePeriod();
    void SavePeriod();
    void SetOnDate(const QDateTime &date);
    void SetCaptions();

    // What the list asks for. While the panel is hidden the list shows every
    // date and partner, and only the status still counts.
    bool IsApplied() const;
    // The first moment and the end of the last day of the period.
    QDateTime ListFromDate() const;
    QDateTime ListToDate() const;
    // The checked of the documents listed (1 posted, 0 not posted), -1 all.
    int ListChecked() const;
    // The partner (or warehouse) chosen; 0 for all.
    int ListPartner() const;

    // Chooses partner (or warehouse) `id`, reading the list of them first.
    void SetPartner(int id);
    // A picker answered `id`: the list of them is read again to have it.
    void Picked(int id);
    // Makes the filters show `document`: its day as the period when it lies
    // outside it, its partner when another is chosen, its status when only
    // others are shown.
    void WidenFor(const TDataSet &document);

signals:
    // The user changed the period, the partner or the status.
    void Changed();

private:
    // The picker the button opens.
    struct Picker
    {
        int frameKind;
        int viewType;
        const char *className;
    };

    void layOut();
    void pick();

    JournalHost &m_host;
    Picker m_picker;
    QList<StatusItem> m_statusItems{
        {"Common", "All", -1}, {"fmWaybill", "Checked", 1}, {"fmWaybill", "NoChecked", 0}};
};
