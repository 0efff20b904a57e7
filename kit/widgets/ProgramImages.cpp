/*
 * Turns picture indices into icons by way of a fixed table of theme icon names. An index is looked
 * up in the table, its name is searched for as a PNG file in the theme folder once per drawn size,
 * and the files found become one QIcon. The theme folder, the folder listings and the finished
 * icons are kept in function-local statics for the rest of the run, so a theme installed or
 * changed later is not noticed. These caches have no lock, so the functions belong on the GUI
 * thread.
 */
#include "kit/widgets/ProgramImages.h"

#include "kit/widgets/ImageList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

using namespace Qt::Literals::StringLiterals;

// This is the theme's folder name under "icons" in the data folders, so it must match the name on
// disk.
const QString ThemeName = u"Tango"_s;

// The sizes the theme draws its pictures in, each in a folder per context.
constexpr std::array ThemeSizes{16, 22, 24, 32};

constexpr int SmallSize = 16;

// The size must equal the number of rows: one too many does not compile, while one too few leaves
// an entry with index 0 and an empty name. Rows need no order, and several indices may share an
// icon name. If an index stood here twice, the first row would win.
constexpr std::array<ProgramImageName, 87> Names{{
    {piAddLine, "list-add"_L1},
    {piLineProperties, "document-properties"_L1},
    {piDeleteLine, "list-remove"_L1},
    {piAdd, "document-new"_L1},
    {piProperties, "document-properties"_L1},
    {piDelete, "user-trash"_L1},
    {piRefresh, "view-refresh"_L1},
    {piPrint, "document-print"_L1},
    {piHelp, "help-browser"_L1},
    {piGoods, "package-x-generic"_L1},
    {piEnterprises, "system-users"_L1},
    {piDynamic, "utilities-system-monitor"_L1},
    {piAccount, "application-certificate"_L1},
    {piWebCatalogue, "folder-remote"_L1},
    {piFolder, "folder"_L1},
    {piFolderOpen, "folder-open"_L1},
    {piWarehouse, "go-home"_L1},
    {piFind, "edit-find"_L1},
    {piExcel, "x-office-spreadsheet"_L1},
    {piDown, "go-down"_L1},
    {piUp, "go-up"_L1},
    {piPost, "go-jump"_L1},
    {piDrillDown, "go-bottom"_L1},
    {piPrivatePersons, "face-smile"_L1},
    {piWorkers, "applications-development"_L1},
    {piFirm, "go-home"_L1},
    {piPerson, "contact-new"_L1},
    {piPatternNew, "edit-copy"_L1},
    {piLock, "system-lock-screen"_L1},
    {piCut, "edit-cut"_L1},
    {piPaste, "edit-paste"_L1},
    {piSendErrMessage, "mail-forward"_L1},
    {piCashDesks, "system-file-manager"_L1},
    {piFinances, "accessories-calculator"_L1},
    {piEntAccounts, "application-certificate"_L1},
    {piDiscountCards, "emblem-favorite"_L1},
    {piSingleUserMode, "emblem-readonly"_L1},
    {piUser, "face-smile"_L1},
    {piWebShop, "internet-web-browser"_L1},
    {piReconnect, "network-transmit-receive"_L1},
    {piFindOptions, "preferences-system"_L1},
    {piFindNext, "system-search"_L1},
    {piBack, "go-previous"_L1},
    {piForward, "go-next"_L1},
    {piDocuments, "x-office-document"_L1},
    {piStock, "package-x-generic"_L1},
    {piReports, "x-office-presentation"_L1},
    {piReferenceBooks, "x-office-address-book"_L1},
    {piService, "preferences-system"_L1},
    {piWaybillIn, "mail-reply-sender"_L1},
    {piWaybillOut, "mail-forward"_L1},
    {piMovement, "mail-send-receive"_L1},
    {piShowHidden, "media-seek-forward"_L1},
    {piInvoice, "text-x-generic"_L1},
    {piWriteOff, "edit-delete"_L1},
    {piReturnIn, "edit-undo"_L1},
    {piReturnOut, "edit-redo"_L1},
    {piServices, "preferences-system"_L1},
    {piOpeningBalance, "x-office-spreadsheet-template"_L1},
    {piCustomerOrder, "mail-message-new"_L1},
    {piCurrencies, "application-certificate"_L1},
    {piWaybillRegister, "document-open"_L1},
    {piSupplierOrder, "document-new"_L1},
    {piTaxedInvoice, "x-office-document"_L1},
    {piTaxWaybill, "accessories-text-editor"_L1},
    {piPaymentIn, "list-add"_L1},
    {piPaymentOut, "list-remove"_L1},
    {piContract, "x-office-document-template"_L1},
    {piPriceList, "x-office-spreadsheet"_L1},
    {piInventory, "edit-find-replace"_L1},
    {piMeasures, "applications-accessories"_L1},
    {piBanks, "user-home"_L1},
    {piCountries, "internet-web-browser"_L1},
    {piTaxes, "accessories-calculator"_L1},
    {piChargeTypes, "applications-office"_L1},
    {piEquipment, "computer"_L1},
    {piAccountTypes, "document-properties"_L1},
    {piBundles, "edit-copy"_L1},
    {piOperationLog, "x-office-calendar"_L1},
    {piDatabases, "drive-harddisk"_L1},
    {piSQLConsole, "utilities-terminal"_L1},
    {piOptions, "emblem-system"_L1},
    {piDetails, "x-office-address-book"_L1},
    {piContactPersons, "system-users"_L1},
    {piListEntry, "text-x-generic"_L1},
    {piIdentityDocument, "contact-new"_L1},
    {piDiscounts, "emblem-favorite"_L1},
}};

QIcon loadIcon(QLatin1StringView iconName)
{
    QIcon icon;
    for (const int size : ThemeSizes) {
        // A size the theme lacks is skipped, and the icon scales from the sizes it has. With no
        // file at all the icon stays null.
        const QString file = ProgramIconFile(iconName, size);
        if (!file.isEmpty())
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

std::span<const ProgramImageName> ProgramImageNames()
{
    return Names;
}

QString ProgramIconThemeFolder()
{
    // The desktop's data folders, not the platform's icon search paths: those
    // are empty on platforms without a desktop theme.
    static const QString folder = [] {
        const QString index =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"icons/%1/index.theme"_s.arg(ThemeName));
        // The answer is kept even when it is empty, so a missing theme costs one search per run.
        return index.isEmpty() ? QString() : QFileInfo(index).absolutePath();
    }();
    return folder;
}

QString ProgramIconFile(QLatin1StringView iconName, int size)
{
    const QString theme = ProgramIconThemeFolder();
    if (theme.isEmpty())
        return {};
    // Both %2 marks take the size: 16 gives "<theme>/16x16", whose subfolders are the contexts.
    const QDir sized(u"%1/%2x%2"_s.arg(theme).arg(size));
    // Every icon looks through the same few folders: list them once per size.
    static QHash<int, QStringList> contextsBySize;
    // A size with no folder is stored as an empty list, so it is not listed again either.
    auto contexts = contextsBySize.constFind(size);
    if (contexts == contextsBySize.cend())
        contexts = contextsBySize.insert(size, sized.entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    // The first context that holds the file wins; entryList sorts by name unless told otherwise,
    // so that is the first in name order.
    for (const QString &context : *contexts) {
        const QString file = sized.filePath(u"%1/%2.png"_s.arg(context, iconName));
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

QIcon ProgramIcon(int index)
{
    // Null icons are kept too, so an index without a row or a file is searched for only once.
    static QHash<int, QIcon> loaded;
    const auto found = loaded.constFind(index);
    if (found != loaded.cend())
        return *found;
    const auto *name = std::find_if(Names.begin(), Names.end(), [index](const auto &entry) { return entry.index == index; });
    const QIcon icon = name == Names.end() ? QIcon() : loadIcon(name->iconName);
    loaded.insert(index, icon);
    return icon;
}

void SetActionProgramImage(QAction *action, int index)
{
    action->setIcon(ProgramIcon(index));
    setActionImageIndex(action, index);
}

ImageList *NewProgramImageList(int size, QObject *parent)
{
    auto *images = new ImageList(size, size, parent);
    // The highest index in the table, not its number of rows, sets the length of the list. The
    // table must not be empty, as the result is dereferenced.
    const int last = std::max_element(Names.begin(), Names.end(), [](const auto &a, const auto &b) {
                         return a.index < b.index;
                     })->index;
    // Pictures go in by ascending index, and an index without a row adds a null pixmap instead of
    // being skipped. Skipping it would move every later picture one place down, and the controls
    // would draw the wrong one.
    for (int index = 0; index <= last; ++index)
        images->add(ProgramIcon(index).pixmap(size, size));
    return images;
}

ImageList *ProgramImages()
{
    // The list is handed the application as its parent. Should the list be destroyed, the QPointer
    // reads null and the next call builds another instead of answering a dangling pointer.
    static QPointer<ImageList> images;
    if (!images)
        images = NewProgramImageList(SmallSize, qApp);
    return images;
}
