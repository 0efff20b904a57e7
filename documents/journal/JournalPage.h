#pragma once

#include <QWidget>

class JournalHost;

// A page below a journal's list, about the list's current document. What it
// shows from the server is read only while it is the page shown, and then
// once per document: the journal marks every page stale when the current
// document changes or the list is read again.
class JournalPage : public QWidget
{
    Q_OBJECT
public:
    explicit JournalPage(JournalHost &host);

    void MarkStale() { m_stale = true; }
    // Reads the page when it is stale, and then holds it read, also when
    // there is no document to read.
    void ReadIfStale();

protected:
    JournalHost &host() const { return m_host; }
    // Reads what the page shows of the current document.
    virtual void Read() = 0;

private:
    JournalHost &m_host;
    bool m_stale = true;
};
