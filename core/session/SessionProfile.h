#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariant>

class TDataSet;
class TdnClientDataSet;
class TdnSocketConnection;
struct ProfileValues;

// The session's profile and rights: loaded once per login into Profile() from
// the user's profile, the database's common and program parameters, the base
// currency and this computer's settings; the right checks that shape the
// screens (the server checks rights itself); the storage of one program
// parameter. The values belong to the program's session (ClientSession); the
// calls read them from the connection they are given.

// The rights of a function, as the client numbers them.
enum AccessRight { arView = 0, arInsert = 1, arModify = 2, arDelete = 3, arPost = 4 };

// Loads everything the session needs, in order: base currency, own
// enterprises, profile, switches, common and profile parameters, document
// settings, logo, program parameters and the rights of Profile().UserID.
// A provider error stops the load and reaches the caller; a finished load
// emits the session's profileLoaded.
void InitProfile(TdnSocketConnection &connection);

// The warehouses and function rights of `userID` (0: the administrator).
void InitUserAccess(TdnSocketConnection &connection, int userID);
// The rights rows of the session user, one per function; the session's.
TdnClientDataSet &UserAccess();
bool IsUserAccessLoaded();

// One row of the warehouse permissions of a user.
struct WarehousePermission
{
    int wid = 0;
    bool allowed = false;
};
// Sets the warehouse values of `values` (WHFilter, WHLimited, WHAllowedIDs)
// from the user's rows; the administrator sees every warehouse.
void ApplyWarehousePermissions(int userID, const QList<WarehousePermission> &rows, ProfileValues &values);

// " and <fieldName> in (<ids>)" that limits a query to the session user's
// warehouses; empty when every warehouse is allowed. `fieldName` is a column,
// optionally with its table alias; anything else throws std::invalid_argument.
QString GetWHFilter(const QString &fieldName);

// "fmWaybill" also finds the row of "TfmWaybill"; an unknown class is denied.
bool GetUserAccessByClass(const QString &className, AccessRight right);
bool GetUserAccessByFunID(int funID, AccessRight right);
// The words of a refused right, and the message box that shows them.
QString AccessDeniedText();
void ShowAccessDenied();

// Program parameters from rows of parname and parvalue, by the table of their kinds.
void LoadPrgParams(TDataSet &rows, ProfileValues &values);
// Document settings from rows of doctype and the settings of that type.
void LoadProfDocParams(TDataSet &rows, ProfileValues &values);

// How a program parameter is stored: a Boolean as "1" or "0", else its text.
QString PrgParamText(const QVariant &value);
// Replaces the program parameter `name` in one client transaction.
void SavePrgParam(TdnSocketConnection &connection, const QString &name, const QVariant &value);

// Tells the server in which function the user works now.
void SetUserActivity(TdnSocketConnection &connection, int funID);
// Reads the base currency into Profile() and answers its short name.
QString GetBaseCurrName(TdnSocketConnection &connection);

// Fonts and the language of amounts in words from an ini file like vt_client.ini.
void ReadClientIni(const QString &fileName, ProfileValues &values);
// At program start: the language settings, then vt_client.ini of the program folder.
void InitRes(const QString &programFolder = QCoreApplication::applicationDirPath());
