#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// The session's settings that every form reads: loaded once per login from
// the user's profile, the database's common and program parameters, the base
// currency and this computer's switches. The members start with the values
// that hold before the first load.

// Settings of one document type of the profile (ProfDocType 1 to 16).
struct ProfileDocSettings
{
    bool AllowZero = false;
    double DefAmount = 1;
    bool Checked = true;
    bool AutoNum = true;
    QString Prefix;
    QString Suffix;
};

// A font of the client's windows as vt_client.ini gives it; the shell applies it.
struct ClientFont
{
    static constexpr int DefaultCharset = 1;

    QString Name = QStringLiteral("Tahoma");
    int Size = 10;
    int Color = 0;  // BGR, black
    int Charset = DefaultCharset;
};

// The requisites of the current own enterprise that documents and prints use.
struct EntRequisites
{
    QString ShortName;
    QString FullName;
    QString Address;
    QString AccountNumber;
    QString BankCode;  // "mfo"
    QString CorrAccount;
    QString BankName;
    QString Phone;
    QString TaxNumber;  // "inn"
    QString OKPO;
    QString KPP;
    QString CertNum;
    bool VATPayer = false;
};

// The kinds of documents that the profile keeps settings of (numbering,
// default amount, posting box).
enum ProfDocType : int {
    pdtNone = 0,  // a kind the profile keeps no settings of
    pdtWaybillIn = 1,
    pdtWaybillOut = 2,
    pdtAccountOut = 3,
    pdtMovement = 4,
    pdtTaxWaybill = 5,
    pdtPayDocIn = 6,
    pdtPayDocOut = 7,
    pdtOpeningBalance = 8,
    pdtWriteOff = 9,
    pdtPayDocCharge = 10,
    pdtInventory = 11,
    pdtReturnOut = 12,
    pdtReturnIn = 13,
    pdtTaxedInvoice = 14,
    pdtOrderIn = 15,
    pdtOrderOut = 16,
};

struct ProfileValues
{
    static constexpr int ProfDocTypeCount = 16;

    // The user's profile.
    int ProfID = 0;
    int TreeID = 0;
    int IStyle = 2;
    int OddColor = 16250871;

    // Switches of this computer.
    bool FilterOnSearch = true;
    bool NextCtrlOnEnter = true;
    bool ShowCalcOnKeyPress = true;
    bool ShowRetNDS = true;

    // Common parameters of the database.
    double NDS = 20;
    int ChargeType = 0;
    int POType = 0;
    int PrintType = 1;
    bool DelToBin = false;

    // Common settings of the profile.
    bool CheckCurrency = true;
    bool WBOutAutoWH = true;
    bool AccOutAutoWH = true;
    int RPType = 0;

    // Document settings, index ProfDocType - 1; opening balances (8) start with no amount.
    std::array<ProfileDocSettings, ProfDocTypeCount> DocSettings = [] {
        std::array<ProfileDocSettings, ProfDocTypeCount> settings{};
        settings[pdtOpeningBalance - 1].DefAmount = 0;
        return settings;
    }();
    ProfileDocSettings &docSettings(int profDocType) { return DocSettings.at(size_t(profDocType - 1)); }

    QByteArray EntLogo;

    // Program parameters.
    int WBOutDefAction = 0;
    int WBInDefAction = 0;
    bool WBInAutoPrice = false;
    int WBInAutoPriceType = 0;
    int WBInPriceType = 0;
    int WBOutPriceType = 0;
    int WBOutAutoPrice = 0;
    bool WBOutCheckDC = false;
    int Torg13PriceType = -1;
    bool CheckMoney = true;
    int PricePrecision = 2;
    int MatPrecision = -4;  // negated: -4 keeps four decimals
    bool WMatHLNeeded = true;
    int WMatHLColor = 15786495;
    bool WMatShowAll = true;
    int AONPColor = 15786495;
    bool AOSelectNP = false;
    int OONPColor = 15786495;
    bool OOSelectNP = false;
    int OINPColor = 15786495;
    bool OISelectNP = false;
    int MEViewType = 0;
    bool BC_Enabled = false;
    int BC_CodeFrom = 2;
    int BC_CodeTo = 8;
    int BC_Weight_IntFrom = 9;
    int BC_Weight_IntTo = 9;
    int BC_Weight_FracFrom = 10;
    int BC_Weight_FracTo = 12;
    int PriceRoundFrac = 6;
    int PriceRoundInt = 0;
    int WBInShowModel = 0;
    int WBOutShowModel = 0;
    int WBMoveShowModel = 0;
    int WBInRepSortField = 0;
    bool WBInRepSortDesc = true;
    int WBOutRepSortField = 0;
    bool WBOutRepSortDesc = true;
    bool OptMultiCurrency = true;

    // Base currency.
    QString BaseCurrShortName;
    int BaseCurrID = 0;
    QString BaseCurrRepShortName;
    QString BaseCurrRepFracName;
    int BaseCurrType = 0;

    // The session user, as the last login left it; no password is kept.
    QString UserLogin;
    QString UserFullName;
    bool SingleMode = false;

    // Rights of the session user.
    int UserID = -1;
    QString WHFilter;  // "*" all warehouses, "-1" none, else ids joined by ","
    // The same as a list: nothing is visible until the rights are loaded.
    bool WHLimited = true;
    QList<int> WHAllowedIDs;
    bool ShowPrices = true;
    bool ShowBalance = true;

    EntRequisites CurrentEntInfo;

    // Fonts of this computer (vt_client.ini).
    QString EditsFont;
    ClientFont UserMainFont;
    ClientFont UserGridFont;

    // The language of amounts in words on reports.
    QString InWordsRepLang = QStringLiteral("RUS");
};

// The values of the running client's session (ClientSession).
ProfileValues &Profile();
