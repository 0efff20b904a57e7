#pragma once

#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"

#include <QObject>

// The client's session with the application server: the connection, the
// profile of the logged-in user, the user's rights and the language selection.
// The program makes one before the data module and any form, and only one
// exists at a time; the free functions of the session (Profile(),
// UserAccess(), CurrentLangSelection(), CurrentDisplayFormats()) are thin
// calls into it. Connection events are the connection's signals.
class ClientSession : public QObject
{
    Q_OBJECT
public:
    // Throws std::logic_error while another session exists.
    explicit ClientSession(QObject *parent = nullptr);
    ~ClientSession() override;
    ClientSession(const ClientSession &) = delete;
    ClientSession &operator=(const ClientSession &) = delete;

    // The program's session; throws std::logic_error when there is none.
    static ClientSession &current();
    static bool exists();

    TdnSocketConnection &connection() { return m_connection; }
    ProfileValues &profile() { return m_profile; }
    // The rights rows of the session user, one per function.
    TdnClientDataSet &userAccess() { return m_userAccess; }
    LangSelection &language() { return m_language; }
    DisplayFormats &displayFormats() { return m_displayFormats; }

    // Tells the receivers of profileLoaded; InitProfile calls it at its end.
    void announceProfileLoaded() { emit profileLoaded(); }

signals:
    // The profile, the program parameters and the rights of the session user
    // are loaded (again).
    void profileLoaded();

private:
    TdnSocketConnection m_connection;
    ProfileValues m_profile;
    TdnClientDataSet m_userAccess;
    LangSelection m_language;
    DisplayFormats m_displayFormats;
};
