#pragma once

#include <QIcon>
#include <QLatin1StringView>
#include <QString>

#include <span>

class ImageList;
class QAction;
class QObject;

// The program-wide picture list: forms, the navigation tree and the toolbars
// name their pictures by an index of this list, and each index is drawn by an
// icon of the Tango icon theme, read from the installed theme's folder. Where
// the theme is not installed every picture is null and the program shows none.

// The indices that the shared list gives a meaning.
enum ProgramImage : int {
    piAddLine = 0,
    piLineProperties = 1,
    piDeleteLine = 2,
    piAdd = 3,
    piProperties = 4,
    piDelete = 5,
    piRefresh = 6,
    piPrint = 9,
    piHelp = 10,
    piGoods = 14,
    piEnterprises = 18,
    piDynamic = 20,
    piAccount = 23,
    piDetails = 24,
    piContactPersons = 25,
    piCurrencies = 33,
    piListEntry = 41,
    piWebCatalogue = 45,
    piFolder = 48,
    piFolderOpen = 49,
    piWarehouse = 50,
    piWaybillIn = 51,
    piFind = 52,
    piExcel = 54,
    piDown = 55,
    piUp = 56,
    piPost = 59,
    piDrillDown = 60,
    piWaybillOut = 62,
    piPrivatePersons = 67,
    piIdentityDocument = 68,
    piWorkers = 70,
    piFirm = 75,
    piPerson = 76,
    piPatternNew = 87,
    piLock = 90,
    piMovement = 98,
    // A two-state button that shows the inputs it stands for while it is down.
    piShowHidden = 104,
    piDiscounts = 108,
    piCut = 109,
    piPaste = 110,
    piInvoice = 112,
    piWriteOff = 125,
    piReturnIn = 127,
    piReturnOut = 128,
    piSendErrMessage = 129,
    piServices = 132,
    piOpeningBalance = 133,
    piCashDesks = 167,
    piFinances = 169,
    piEntAccounts = 170,
    piDiscountCards = 185,
    piCustomerOrder = 190,
    piSingleUserMode = 197,
    piUser = 198,
    piWebShop = 210,
    // Pictures of commands that the shared list gives no index of their own.
    piReconnect = 300,
    piFindOptions,
    piFindNext,
    piBack,
    piForward,
    piDocuments,
    piStock,
    piReports,
    piReferenceBooks,
    piService,
    // Pictures of navigation nodes that the shared list gives no index of their
    // own. The navigation rows of the databases hold these numbers.
    piWaybillRegister = 310,
    piSupplierOrder = 311,
    piTaxedInvoice = 312,
    piTaxWaybill = 313,
    piPaymentIn = 314,
    piPaymentOut = 315,
    piContract = 316,
    piPriceList = 317,
    piInventory = 318,
    piMeasures = 319,
    piBanks = 320,
    piCountries = 321,
    piTaxes = 322,
    piChargeTypes = 323,
    piEquipment = 324,
    piAccountTypes = 325,
    piBundles = 326,
    piOperationLog = 327,
    piDatabases = 328,
    piSQLConsole = 329,
    piOptions = 330,
};

struct ProgramImageName
{
    int index;
    QLatin1StringView iconName;
};

// Every index of the list with the name of the theme icon that draws it.
std::span<const ProgramImageName> ProgramImageNames();

// The folder of the installed theme; empty when it is not installed.
QString ProgramIconThemeFolder();
// The theme's file of `iconName` drawn `size` pixels square; empty when the
// theme has none.
QString ProgramIconFile(QLatin1StringView iconName, int size);

// The picture of `index` in every size the theme draws it; null for an index
// the list does not hold.
QIcon ProgramIcon(int index);

// Gives `action` the picture of `index`: as its icon, and as the index that
// the controls linked to it draw from the program's list.
void SetActionProgramImage(QAction *action, int index);

// The pictures of the list, `size` pixels square, at their indices.
ImageList *NewProgramImageList(int size, QObject *parent);
// The program's list of 16-pixel pictures, made on first use.
ImageList *ProgramImages();
