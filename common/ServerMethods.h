#pragma once

#include <QLatin1StringView>

// The names of the server session's methods as they travel on the wire. The
// server's method table and the client's calls both take them from here.
namespace ServerMethods {

// Transactions, provider calls and error texts.
inline constexpr QLatin1StringView Start{"Start"};
inline constexpr QLatin1StringView Commit{"Commit"};
inline constexpr QLatin1StringView Rollback{"Rollback"};
inline constexpr QLatin1StringView stat_lastError{"stat_lastError"};
inline constexpr QLatin1StringView stat_lastTrErrors{"stat_lastTrErrors"};
inline constexpr QLatin1StringView AS_GetRecords{"AS_GetRecords"};
inline constexpr QLatin1StringView AS_Execute{"AS_Execute"};
// A provider executed once per row of a data packet, in one call.
inline constexpr QLatin1StringView AS_ExecuteRows{"AS_ExecuteRows"};
inline constexpr QLatin1StringView AS_GetParams{"AS_GetParams"};
inline constexpr QLatin1StringView AS_GetProviderNames{"AS_GetProviderNames"};
inline constexpr QLatin1StringView AS_ApplyUpdates{"AS_ApplyUpdates"};
inline constexpr QLatin1StringView AS_DataRequest{"AS_DataRequest"};
inline constexpr QLatin1StringView AS_RowRequest{"AS_RowRequest"};
inline constexpr QLatin1StringView AS_GetMacros{"AS_GetMacros"};
inline constexpr QLatin1StringView AS_SetMacros{"AS_SetMacros"};

// Login, database connection and the client record.
inline constexpr QLatin1StringView SetClientInfo{"SetClientInfo"};
inline constexpr QLatin1StringView Connect{"Connect"};
inline constexpr QLatin1StringView Disconnect{"Disconnect"};
inline constexpr QLatin1StringView CheckLogin{"CheckLogin"};
inline constexpr QLatin1StringView ConfirmPassword{"ConfirmPassword"};
inline constexpr QLatin1StringView Clnt_Check{"Clnt_Check"};

// Stopping a long call from another connection: the session's ticket, and
// the stop of the session's call of a request id, which any connection that
// shows the ticket may ask, logged in or not.
inline constexpr QLatin1StringView CancelTicket{"CancelTicket"};
inline constexpr QLatin1StringView CancelCall{"CancelCall"};

// Reservations, document locks and ids.
inline constexpr QLatin1StringView Rsv_Add{"Rsv_Add"};
inline constexpr QLatin1StringView Rsv_Delete{"Rsv_Delete"};
// Reservations of one dialog: made within its scope, dropped together.
inline constexpr QLatin1StringView Rsv_AddScoped{"Rsv_AddScoped"};
inline constexpr QLatin1StringView Rsv_DeleteScope{"Rsv_DeleteScope"};
// Several reservations of one dialog at once: every one made, or none.
inline constexpr QLatin1StringView Rsv_AddScopedList{"Rsv_AddScopedList"};
inline constexpr QLatin1StringView doclck_Add{"doclck_Add"};
inline constexpr QLatin1StringView doclck_Delete{"doclck_Delete"};
inline constexpr QLatin1StringView doclck_Check{"doclck_Check"};
inline constexpr QLatin1StringView GetMaxID{"GetMaxID"};
// A number of keys in one step: the first of them, the others following it;
// at most MaxIDsPerCall, the lines of the largest document one save writes
// (an inventory of every goods item), so that no one call uses up a table's keys.
inline constexpr QLatin1StringView GetMaxIDs{"GetMaxIDs"};
inline constexpr int MaxIDsPerCall = 100000;

// The database registry and the maintenance schedules.
inline constexpr QLatin1StringView GetDBParams{"GetDBParams"};
inline constexpr QLatin1StringView AddDB{"AddDB"};
inline constexpr QLatin1StringView AddDBParams{"AddDBParams"};
inline constexpr QLatin1StringView DropDB{"DropDB"};
inline constexpr QLatin1StringView NewDB{"NewDB"};
inline constexpr QLatin1StringView GetDBFileName{"GetDBFileName"};
// A new database made from the template, its administrator's password set,
// and registered; or an existing database file registered. Each in one step.
inline constexpr QLatin1StringView db_Create{"db_Create"};
inline constexpr QLatin1StringView db_Register{"db_Register"};
// Their answers besides the id of the database registered.
enum NewDatabaseRefusal { ndFailed = -1, ndFileExists = -2, ndNoSuchFile = -3 };
inline constexpr QLatin1StringView db_TestConnect{"db_TestConnect"};
inline constexpr QLatin1StringView db_Update{"db_Update"};
inline constexpr QLatin1StringView db_SaveBackupInfo{"db_SaveBackupInfo"};
inline constexpr QLatin1StringView db_SaveUpdateStatInfo{"db_SaveUpdateStatInfo"};

// Database administration.
inline constexpr QLatin1StringView db_Backup{"db_Backup"};
inline constexpr QLatin1StringView db_Restore{"db_Restore"};
inline constexpr QLatin1StringView db_Repair{"db_Repair"};
inline constexpr QLatin1StringView db_UpdateStat{"db_UpdateStat"};
inline constexpr QLatin1StringView db_Copy{"db_Copy"};
inline constexpr QLatin1StringView usr_WriteBlob{"usr_WriteBlob"};
inline constexpr QLatin1StringView db_SetDialect{"db_SetDialect"};
inline constexpr QLatin1StringView usrs_Add{"usrs_Add"};
inline constexpr QLatin1StringView usrs_Delete{"usrs_Delete"};
inline constexpr QLatin1StringView usrs_Update{"usrs_Update"};

// Database upgrade and scripts.
inline constexpr QLatin1StringView db_CheckVersion{"db_CheckVersion"};
inline constexpr QLatin1StringView db_DoUpdate{"db_DoUpdate"};
inline constexpr QLatin1StringView db_ExecScript{"db_ExecScript"};

// Provider administration.
inline constexpr QLatin1StringView GetMaxProvID{"GetMaxProvID"};
inline constexpr QLatin1StringView AddProvider{"AddProvider"};
inline constexpr QLatin1StringView DropProvider{"DropProvider"};
inline constexpr QLatin1StringView ModifyProvText{"ModifyProvText"};
inline constexpr QLatin1StringView GetProvText{"GetProvText"};

// Server commands, the server log, notifications and activity.
inline constexpr QLatin1StringView Command{"Command"};
inline constexpr QLatin1StringView stat_GetLog{"stat_GetLog"};
inline constexpr QLatin1StringView q_Add{"q_Add"};
inline constexpr QLatin1StringView Callback_Reg{"Callback_Reg"};
inline constexpr QLatin1StringView usr_SetActivity{"usr_SetActivity"};

// The SQL console of the administrator.
inline constexpr QLatin1StringView sql_Select{"sql_Select"};
inline constexpr QLatin1StringView sql_Script{"sql_Script"};

// Every method above, so that a check can hold the server to the list.
inline constexpr QLatin1StringView all[] = {
    Start, Commit, Rollback, stat_lastError, stat_lastTrErrors, AS_GetRecords, AS_Execute, AS_ExecuteRows, AS_GetParams,
    AS_GetProviderNames, AS_ApplyUpdates, AS_DataRequest, AS_RowRequest, AS_GetMacros, AS_SetMacros,
    SetClientInfo, Connect, Disconnect, CheckLogin, ConfirmPassword, Clnt_Check, CancelTicket, CancelCall,
    Rsv_Add, Rsv_Delete, Rsv_AddScoped, Rsv_DeleteScope, Rsv_AddScopedList, doclck_Add, doclck_Delete, doclck_Check,
    GetMaxID, GetMaxIDs,
    GetDBParams, AddDB, AddDBParams, DropDB, NewDB, GetDBFileName, db_Create, db_Register, db_TestConnect, db_Update,
    db_SaveBackupInfo, db_SaveUpdateStatInfo,
    db_Backup, db_Restore, db_Repair, db_UpdateStat, db_Copy, usr_WriteBlob, db_SetDialect, usrs_Add, usrs_Delete,
    usrs_Update,
    db_CheckVersion, db_DoUpdate, db_ExecScript,
    GetMaxProvID, AddProvider, DropProvider, ModifyProvText, GetProvText,
    Command, stat_GetLog, q_Add, Callback_Reg, usr_SetActivity,
    sql_Select, sql_Script,
};

} // namespace ServerMethods
