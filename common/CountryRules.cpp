/*
 * Builds the in-memory country list from a constant table and keeps track of one chosen country.
 * The constructor registers the flag bundle for as long as it takes to read the pictures, and
 * copies each table row into an entry that refers to its picture by index. The two Select methods
 * move the current index; the getters for the chosen country then read through current() and fall
 * back to fixed values while nothing is chosen. Accounting rules can be overridden per entry, with
 * the table's value kept beside the override. A plain global pointer gives the rest of the program
 * access to one such object.
 */
#include "common/CountryRules.h"

#include <QResource>

namespace {

// One row of the constant table. It holds only integers and literal pointers so that the table can
// be constexpr; AddCountry turns the texts into QString when the list is built.
struct CountryRow
{
    // Independent of the row's place in the table: Afghanistan comes first but has id 6, while id
    // 0 belongs to the United States near the end. Look an id up with SelectByID, never by using
    // it as an index.
    int id;
    // Also the base name of the country's flag picture, so changing a code here changes which file
    // is looked for.
    const char *alpha2;
    const char *alpha3;
    const char *name;
    // A position in LangCodes: Russia's 1 means "RUS" and Brazil's 3 means "ESP". Reordering
    // LangCodes would silently change every row.
    int langIndex;
    // The numeric value of an AccRulesCode, later cast back to the enum: Ukraine's 3 becomes
    // arcUkraine, and 0 is arcGeneral.
    int accRules;
};

// Mount point of the flag bundle. Registration, removal and picture paths all use this one
// constant, because Qt finds the pictures only under the root they were registered with.
const QString FlagsRoot = QStringLiteral("/CountryFlags");

// In the order of the country pickers.
constexpr std::array<CountryRow, 243> Countries{{
    {6, "AF", "AFG", "Afghanistan", 0, 0},
    {19, "AX", "ALA", "Aland Islands", 0, 0},
    {9, "AL", "ALB", "Albania", 0, 0},
    {64, "DZ", "DZA", "Algeria", 0, 0},
    {15, "AS", "ASM", "American Samoa", 0, 0},
    {4, "AD", "AND", "Andorra", 0, 0},
    {12, "AO", "AGO", "Angola", 0, 0},
    {8, "AI", "AIA", "Anguilla", 0, 0},
    {13, "AQ", "ATA", "Antarctica", 0, 0},
    {7, "AG", "ATG", "Antigua and Barbuda", 0, 0},
    {14, "AR", "ARG", "Argentina", 0, 0},
    {10, "AM", "ARM", "Armenia", 0, 0},
    {18, "AW", "ABW", "Aruba", 0, 0},
    {17, "AU", "AUS", "Australia", 0, 0},
    {16, "AT", "AUT", "Austria", 0, 0},
    {20, "AZ", "AZE", "Azerbaijan", 0, 0},
    {34, "BS", "BHS", "Bahamas", 0, 0},
    {27, "BH", "BHR", "Bahrain", 0, 0},
    {23, "BD", "BGD", "Bangladesh", 0, 0},
    {22, "BB", "BRB", "Barbados", 0, 0},
    {38, "BY", "BLR", "Belarus", 0, 0},
    {24, "BE", "BEL", "Belgium", 0, 0},
    {39, "BZ", "BLZ", "Belize", 0, 0},
    {29, "BJ", "BEN", "Benin", 0, 0},
    {30, "BM", "BMU", "Bermuda", 0, 0},
    {35, "BT", "BTN", "Bhutan", 0, 0},
    {32, "BO", "BOL", "Bolivia", 0, 0},
    {21, "BA", "BIH", "Bosnia and Herzegovina", 0, 0},
    {37, "BW", "BWA", "Botswana", 0, 0},
    {36, "BV", "BVT", "Bouvet Island", 0, 0},
    {33, "BR", "BRA", "Brazil", 3, 0},
    {105, "IO", "IOT", "British Indian Ocean terr", 0, 0},
    {31, "BN", "BRN", "Brunei Darussalam", 0, 0},
    {26, "BG", "BGR", "Bulgaria", 0, 0},
    {25, "BF", "BFA", "Burkina Faso", 0, 0},
    {28, "BI", "BDI", "Burundi", 0, 0},
    {115, "KH", "KHM", "Cambodia", 0, 0},
    {49, "CM", "CMR", "Cameroon", 0, 0},
    {40, "CA", "CAN", "Canada", 0, 0},
    {55, "CV", "CPV", "Cape Verde", 0, 0},
    {122, "KY", "CYM", "Cayman Islands", 0, 0},
    {43, "CF", "CAF", "Central African Republic", 0, 0},
    {210, "TD", "TCD", "Chad", 0, 0},
    {48, "CL", "CHL", "Chile", 0, 0},
    {50, "CN", "CHN", "China", 0, 0},
    {56, "CX", "CXR", "Christmas Island", 0, 0},
    {41, "CC", "CCK", "Cocos (Keeling) Islands", 0, 0},
    {51, "CO", "COL", "Colombia", 0, 0},
    {117, "KM", "COM", "Comoros", 0, 0},
    {44, "CG", "COG", "Congo", 0, 0},
    {42, "CD", "COD", "Congo, the Democratic Rep", 0, 0},
    {47, "CK", "COK", "Cook Islands", 0, 0},
    {52, "CR", "CRI", "Costa Rica", 0, 0},
    {46, "CI", "CIV", "Cote d'Ivoire", 0, 0},
    {98, "HR", "HRV", "Croatia", 0, 0},
    {54, "CU", "CUB", "Cuba", 0, 0},
    {57, "CY", "CYP", "Cyprus", 0, 0},
    {58, "CZ", "CZE", "Czech Republic", 0, 0},
    {61, "DK", "DNK", "Denmark", 0, 0},
    {60, "DJ", "DJI", "Djibouti", 0, 0},
    {62, "DM", "DMA", "Dominica", 0, 0},
    {63, "DO", "DOM", "Dominican Republic", 0, 0},
    {65, "EC", "ECU", "Ecuador", 0, 0},
    {67, "EG", "EGY", "Egypt", 0, 0},
    {206, "SV", "SLV", "El Salvador", 0, 0},
    {88, "GQ", "GNQ", "Equatorial Guinea", 0, 0},
    {69, "ER", "ERI", "Eritrea", 0, 0},
    {66, "EE", "EST", "Estonia", 0, 0},
    {70, "ET", "ETH", "Ethiopia", 0, 0},
    {73, "FK", "FLK", "Falkland (Malvinas)", 0, 0},
    {75, "FO", "FRO", "Faroe Islands", 0, 0},
    {72, "FJ", "FJI", "Fiji", 0, 0},
    {71, "FI", "FIN", "Finland", 0, 0},
    {76, "FR", "FRA", "France", 0, 0},
    {81, "GF", "GUF", "French Guiana", 0, 0},
    {172, "PF", "PYF", "French Polynesia", 0, 0},
    {211, "TF", "ATF", "French Southern Terr", 0, 0},
    {77, "GA", "GAB", "Gabon", 0, 0},
    {85, "GM", "GMB", "Gambia", 0, 0},
    {80, "GE", "GEO", "Georgia", 0, 0},
    {59, "DE", "DEU", "Germany", 0, 0},
    {82, "GH", "GHA", "Ghana", 0, 0},
    {83, "GI", "GIB", "Gibraltar", 0, 0},
    {89, "GR", "GRC", "Greece", 0, 0},
    {84, "GL", "GRL", "Greenland", 0, 0},
    {79, "GD", "GRD", "Grenada", 0, 0},
    {87, "GP", "GLP", "Guadeloupe", 0, 0},
    {92, "GU", "GUM", "Guam", 0, 0},
    {91, "GT", "GTM", "Guatemala", 0, 0},
    {86, "GN", "GIN", "Guinea", 0, 0},
    {93, "GW", "GNB", "Guinea-Bissau", 0, 0},
    {94, "GY", "GUY", "Guyana", 0, 0},
    {99, "HT", "HTI", "Haiti", 0, 0},
    {96, "HM", "HMD", "Heard and McDonald", 0, 0},
    {97, "HN", "HND", "Honduras", 0, 0},
    {95, "HK", "HKG", "Hong Kong", 0, 0},
    {100, "HU", "HUN", "Hungary", 0, 0},
    {108, "IS", "ISL", "Iceland", 0, 0},
    {104, "IN", "IND", "India", 0, 0},
    {101, "ID", "IDN", "Indonesia", 0, 0},
    {107, "IR", "IRN", "Iran", 0, 0},
    {106, "IQ", "IRQ", "Iraq", 0, 0},
    {102, "IE", "IRL", "Ireland", 0, 0},
    {103, "IL", "ISR", "Israel", 0, 0},
    {109, "IT", "ITA", "Italy", 0, 0},
    {110, "JM", "JAM", "Jamaica", 0, 0},
    {112, "JP", "JPN", "Japan", 0, 0},
    {111, "JO", "JOR", "Jordan", 0, 0},
    {123, "KZ", "KAZ", "Kazakhstan", 1, 0},
    {113, "KE", "KEN", "Kenya", 0, 0},
    {116, "KI", "KIR", "Kiribati", 0, 0},
    {119, "KP", "PRK", "Korea, Democr People's Rep", 0, 0},
    {120, "KR", "KOR", "Korea, Republic of", 0, 0},
    {121, "KW", "KWT", "Kuwait", 0, 0},
    {114, "KG", "KGZ", "Kyrgyzstan", 0, 0},
    {124, "LA", "LAO", "Lao People's Democr Rep", 0, 0},
    {133, "LV", "LVA", "Latvia", 1, 0},
    {125, "LB", "LBN", "Lebanon", 0, 0},
    {130, "LS", "LSO", "Lesotho", 0, 0},
    {129, "LR", "LBR", "Liberia", 0, 0},
    {134, "LY", "LBY", "Libyan Arab Jamahiriya", 0, 0},
    {127, "LI", "LIE", "Liechtenstein", 0, 0},
    {131, "LT", "LTU", "Lithuania", 0, 0},
    {132, "LU", "LUX", "Luxembourg", 0, 0},
    {145, "MO", "MAC", "Macao", 0, 0},
    {141, "MK", "MKD", "Macedonia", 0, 0},
    {139, "MG", "MDG", "Madagascar", 0, 0},
    {153, "MW", "MWI", "Malawi", 0, 0},
    {155, "MY", "MYS", "Malaysia", 0, 0},
    {152, "MV", "MDV", "Maldives", 0, 0},
    {142, "ML", "MLI", "Mali", 0, 0},
    {150, "MT", "MLT", "Malta", 0, 0},
    {140, "MH", "MHL", "Marshall Islands", 0, 0},
    {147, "MQ", "MTQ", "Martinique", 0, 0},
    {148, "MR", "MRT", "Mauritania", 0, 0},
    {151, "MU", "MUS", "Mauritius", 0, 0},
    {239, "YT", "MYT", "Mayotte", 0, 0},
    {154, "MX", "MEX", "Mexico", 3, 0},
    {74, "FM", "FSM", "Micronesia", 0, 0},
    {137, "MD", "MDA", "Moldova", 1, 0},
    {136, "MC", "MCO", "Monaco", 0, 0},
    {144, "MN", "MNG", "Mongolia", 0, 0},
    {138, "ME", "MNE", "Montenegro", 0, 0},
    {149, "MS", "MSR", "Montserrat", 0, 0},
    {135, "MA", "MAR", "Morocco", 0, 0},
    {156, "MZ", "MOZ", "Mozambique", 0, 0},
    {143, "MM", "MMR", "Myanmar", 0, 0},
    {157, "NA", "NAM", "Namibia", 0, 0},
    {166, "NR", "NRU", "Nauru", 0, 0},
    {165, "NP", "NPL", "Nepal", 0, 0},
    {163, "NL", "NLD", "Netherlands", 0, 0},
    {11, "AN", "ANT", "Netherlands Antilles", 0, 0},
    {158, "NC", "NCL", "New Caledonia", 0, 0},
    {168, "NZ", "NZL", "New Zealand", 0, 0},
    {162, "NI", "NIC", "Nicaragua", 0, 0},
    {159, "NE", "NER", "Niger", 0, 0},
    {161, "NG", "NGA", "Nigeria", 0, 0},
    {167, "NU", "NIU", "Niue", 0, 0},
    {160, "NF", "NFK", "Norfolk Island", 0, 0},
    {146, "MP", "MNP", "Northern Mariana Islands", 0, 0},
    {164, "NO", "NOR", "Norway", 0, 0},
    {169, "OM", "OMN", "Oman", 0, 0},
    {175, "PK", "PAK", "Pakistan", 0, 0},
    {182, "PW", "PLW", "Palau", 0, 0},
    {180, "PS", "PSE", "Palestina", 0, 0},
    {170, "PA", "PAN", "Panama", 0, 0},
    {173, "PG", "PNG", "Papua New Guinea", 0, 0},
    {183, "PY", "PRY", "Paraguay", 0, 0},
    {171, "PE", "PER", "Peru", 0, 0},
    {174, "PH", "PHL", "Philippines", 0, 0},
    {178, "PN", "PCN", "Pitcairn", 0, 0},
    {176, "PL", "POL", "Poland", 0, 0},
    {181, "PT", "PRT", "Portugal", 0, 0},
    {179, "PR", "PRI", "Puerto Rico", 0, 0},
    {184, "QA", "QAT", "Qatar", 0, 0},
    {185, "RE", "REU", "Reunion", 0, 0},
    {186, "RO", "ROU", "Romania", 0, 0},
    {1, "RU", "RUS", "Russia", 1, 2},
    {188, "RW", "RWA", "Rwanda", 0, 0},
    {195, "SH", "SHN", "Saint Helena", 0, 0},
    {118, "KN", "KNA", "Saint Kitts and Nevis", 0, 0},
    {126, "LC", "LCA", "Saint Lucia", 0, 0},
    {177, "PM", "SPM", "Saint Pierre and Miquelon", 0, 0},
    {237, "WS", "WSM", "Samoa", 0, 0},
    {200, "SM", "SMR", "San Marino", 0, 0},
    {204, "ST", "STP", "Sao Tome and Principe", 0, 0},
    {189, "SA", "SAU", "Saudi Arabia", 0, 0},
    {201, "SN", "SEN", "Senegal", 0, 0},
    {187, "RS", "SRB", "Serbia(SRB)", 0, 0},
    {53, "CS", "SCG", "Serbia(SCG)", 0, 0},
    {191, "SC", "SYC", "Seychelles", 0, 0},
    {199, "SL", "SLE", "Sierra Leone", 0, 0},
    {194, "SG", "SGP", "Singapore", 0, 0},
    {198, "SK", "SVK", "Slovakia", 0, 0},
    {196, "SI", "SVN", "Slovenia", 0, 0},
    {190, "SB", "SLB", "Solomon Islands", 0, 0},
    {202, "SO", "SOM", "Somalia", 0, 0},
    {240, "ZA", "ZAF", "South Africa", 0, 0},
    {90, "GS", "SGS", "South Georgia and Sandwich", 0, 0},
    {3, "ES", "ESP", "Spain", 0, 4},
    {128, "LK", "LKA", "Sri Lanka", 0, 0},
    {230, "VC", "VCT", "St Vincent and Grenadines", 0, 0},
    {192, "SD", "SDN", "Sudan", 0, 0},
    {203, "SR", "SUR", "Suriname", 0, 0},
    {197, "SJ", "SJM", "Svalbard and Jan Mayen", 0, 0},
    {208, "SZ", "SWZ", "Swaziland", 0, 0},
    {193, "SE", "SWE", "Sweden", 0, 0},
    {45, "CH", "CHE", "Switzerland", 0, 0},
    {207, "SY", "SYR", "Syrian Arab Republic", 0, 0},
    {223, "TW", "TWN", "Taiwan", 0, 0},
    {214, "TJ", "TJK", "Tajikistan", 1, 0},
    {224, "TZ", "TZA", "Tanzania", 0, 0},
    {213, "TH", "THA", "Thailand", 0, 0},
    {216, "TL", "TLS", "Timor-Leste", 0, 0},
    {212, "TG", "TGO", "Togo", 0, 0},
    {215, "TK", "TKL", "Tokelau", 0, 0},
    {219, "TO", "TON", "Tonga", 0, 0},
    {221, "TT", "TTO", "Trinidad and Tobago", 0, 0},
    {218, "TN", "TUN", "Tunisia", 0, 0},
    {220, "TR", "TUR", "Turkey", 0, 0},
    {217, "TM", "TKM", "Turkmenistan", 1, 0},
    {209, "TC", "TCA", "Turks and Caicos Isl", 0, 0},
    {222, "TV", "TUV", "Tuvalu", 0, 0},
    {226, "UM", "UMI", "U.S. Minor Outlying Isl", 0, 1},
    {225, "UG", "UGA", "Uganda", 0, 0},
    {2, "UA", "UKR", "Ukraine", 1, 3},
    {5, "AE", "ARE", "United Arab Emirates", 0, 0},
    {78, "GB", "GBR", "United Kingdom", 0, 0},
    {0, "US", "USA", "United States", 0, 1},
    {227, "UY", "URY", "Uruguay", 0, 0},
    {205, "SU", "SUN", "USSR", 1, 0},
    {228, "UZ", "UZB", "Uzbekistan", 1, 0},
    {235, "VU", "VUT", "Vanuatu", 0, 0},
    {229, "VA", "VAT", "Vatican", 0, 0},
    {231, "VE", "VEN", "Venezuela", 0, 0},
    {234, "VN", "VNM", "Viet Nam", 0, 0},
    {232, "VG", "VGB", "Virgin Islands, British", 0, 0},
    {233, "VI", "VIR", "Virgin Islands, U.S.", 0, 1},
    {236, "WF", "WLF", "Wallis and Futuna", 0, 0},
    {68, "EH", "ESH", "Western Sahara", 0, 0},
    {238, "YE", "YEM", "Yemen", 0, 0},
    {241, "ZM", "ZMB", "Zambia", 0, 0},
    {242, "ZW", "ZWE", "Zimbabwe", 0, 0},
}};

// The bundle's pictures are readable only while it is registered.
class RegisteredBundle
{
public:
    // Remembers whether registration worked instead of failing; without a bundle the picture
    // lookups that follow simply give null images.
    explicit RegisteredBundle(const QString &path)
        : m_path(path), m_registered(QResource::registerResource(path, FlagsRoot))
    {
    }
    ~RegisteredBundle()
    {
        // Qt needs the same file and root that were used to register, hence the stored path.
        // Nothing is removed when registration had failed.
        if (m_registered)
            QResource::unregisterResource(m_path, FlagsRoot);
    }
    // Copying is ruled out because each copy would unregister the same bundle again in its
    // destructor.
    RegisteredBundle(const RegisteredBundle &) = delete;
    RegisteredBundle &operator=(const RegisteredBundle &) = delete;

private:
    QString m_path;
    bool m_registered;
};

// Loads one picture by base name, so "RU" reads ":/CountryFlags/RU.png". The result is a null
// image when the file or the whole bundle is absent, and AddCountry relies on that to detect a
// missing flag.
QImage flagPicture(const QString &name)
{
    return QImage(u':' + FlagsRoot + u'/' + name + QStringLiteral(".png"));
}

// Not owned here: nothing in this code deletes it, so whoever sets it must keep the object alive
// while others use it, or set it back to null first. It is null until SetCountryRules is called.
TCountryRules *programRules = nullptr;

} // namespace

QString bankCodeKey(int accRulesCode)
{
    switch (accRulesCode) {
    case arcRussia:
        return QStringLiteral("BIC");
    case arcUkraine:
        return QStringLiteral("MFO");
    // General, US and Spanish rules all end here, as does any number outside the enum.
    default:
        return QStringLiteral("ABA");
    }
}

// Linear search whose result can be used directly as a LangIndex: "rus" and "RUS" both give 1.
// Callers must check for -1 before indexing LangCodes with it.
int GetLangIndex(const QString &code)
{
    for (std::size_t i = 0; i < LangCodes.size(); ++i) {
        if (code.compare(LangCodes[i], Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

TCountryRules::TCountryRules(const QString &flagsBundlePath)
{
    // Must stay alive until the loop below has finished, since AddCountry reads a picture for each
    // row. The images are decoded into memory, so they remain usable after the bundle is
    // unregistered at the end of the constructor.
    const RegisteredBundle bundle(flagsBundlePath);
    // Appended first so that the generic flag takes index 0, the index AddCountry gives to
    // countries without a picture. It is appended even when null, which keeps index 0 reserved and
    // makes real flags start at 1.
    m_flags.append(flagPicture(QStringLiteral("__")));
    m_items.reserve(Countries.size());
    for (const CountryRow &row : Countries)
        AddCountry(row.id, row.alpha2, row.alpha3, row.name, row.langIndex, row.accRules);
}

// Appends one entry, and its flag if there is one. Only the constructor calls it, while the bundle
// is registered, so the list keeps its size and order from then on.
void TCountryRules::AddCountry(int id, const char *alpha2, const char *alpha3, const char *name, int langIndex,
                               int accRules)
{
    TCountryInfo info;
    info.ID = id;
    info.Alpha2 = QString::fromLatin1(alpha2);
    info.Alpha3 = QString::fromLatin1(alpha3);
    info.Name = QString::fromLatin1(name);
    info.LangIndex = langIndex;
    // Both fields start equal. SetAccRules later changes only AccRules, leaving DefAccRules as the
    // value to return to.
    info.AccRules = accRules;
    info.DefAccRules = accRules;
    const QImage flag = flagPicture(info.Alpha2);
    // The size is read before the append, so it is exactly the index the new picture will get:
    // with only the generic flag stored, the first country that has a picture gets 1. Doing the
    // append first would shift every index by one. Countries without a picture share index 0.
    info.FlagIndex = flag.isNull() ? 0 : int(m_flags.size());
    if (!flag.isNull())
        m_flags.append(flag);
    m_items.push_back(info);
}

// Never fails: a bad index gives a placeholder whose numeric fields keep their -1 defaults and
// whose name carries the index, so the mistake shows up wherever the name is displayed.
TCountryInfo TCountryRules::getItems(int index) const
{
    // The sign is tested before the cast to std::size_t, which would turn a negative index into a
    // huge one.
    if (index >= 0 && index < GetCount())
        return m_items[std::size_t(index)];
    TCountryInfo undefined;
    undefined.Alpha2 = QStringLiteral("--");
    undefined.Alpha3 = QStringLiteral("---");
    undefined.Name = QStringLiteral("TCountryRules.getItems: index %1 out of bounds").arg(index);
    return undefined;
}

// Makes the first entry with this id the current one. When no entry matches, the earlier choice
// stays in place, so callers must look at the result rather than assume the selection was cleared.
bool TCountryRules::SelectByID(int id)
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ID == id) {
            m_currentIndex = int(i);
            return true;
        }
    }
    return false;
}

// As with SelectByID, a failed search keeps the earlier choice.
bool TCountryRules::SelectByCode(const QString &code)
{
    // The length decides which code is compared, so any other length, including an empty text, is
    // refused before the search.
    if (code.size() != 2 && code.size() != 3)
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // "UA" is compared with Alpha2 and "UKR" with Alpha3. The comparison is case-sensitive, so
        // "ua" finds nothing.
        const QString &candidate = code.size() == 2 ? m_items[i].Alpha2 : m_items[i].Alpha3;
        if (candidate == code) {
            m_currentIndex = int(i);
            return true;
        }
    }
    return false;
}

// Null until a Select call has succeeded; every getter for the chosen country goes through this
// check. The pointer leads into m_items, so it sees later changes made by SetAccRules and must not
// outlive this object.
const TCountryInfo *TCountryRules::current() const
{
    return m_currentIndex < 0 ? nullptr : &m_items[std::size_t(m_currentIndex)];
}

int TCountryRules::GetCountryID() const
{
    // -1 is distinct from every id in the table, where 0 is a real country.
    return current() ? current()->ID : -1;
}

QString TCountryRules::GetAlpha3() const
{
    return current() ? current()->Alpha3 : QStringLiteral("---");
}

QString TCountryRules::GetCountryName() const
{
    return current() ? current()->Name : QStringLiteral("*UNDEF*");
}

int TCountryRules::GetDefLangIndex() const
{
    return current() ? current()->LangIndex : -1;
}

// Rules in force for the chosen country. An override wins over the default: with Russia chosen the
// result is arcRussia, after SetAccRules(1) it is arcUSA, and after SetAccRules(-1) it is
// arcRussia again.
AccRulesCode TCountryRules::GetAccRules() const
{
    const TCountryInfo *country = current();
    if (!country)
        return arcGeneral;
    return AccRulesCode(country->AccRules == -1 ? country->DefAccRules : country->AccRules);
}

// Does nothing while no country is chosen. The value is stored in the country's own entry, so it
// survives choosing another country and coming back, but lasts only as long as this object. It is
// not checked against the enum, and GetAccRules casts it as it is.
void TCountryRules::SetAccRules(int value)
{
    if (m_currentIndex >= 0)
        m_items[std::size_t(m_currentIndex)].AccRules = value;
}

// Ignores any override, so comparing it with GetAccRules shows whether the rules in force differ
// from the country's default.
AccRulesCode TCountryRules::GetDefAccRules() const
{
    return current() ? AccRulesCode(current()->DefAccRules) : arcGeneral;
}

// Takes the FlagIndex of an entry. The -1 of the placeholder from getItems fails the range check
// and gives a null image instead of reading outside the list.
QImage TCountryRules::Flag(int flagIndex) const
{
    return flagIndex >= 0 && flagIndex < m_flags.size() ? m_flags[flagIndex] : QImage();
}

// Replaces the pointer without deleting the previous object; passing null withdraws it.
void SetCountryRules(TCountryRules *rules)
{
    programRules = rules;
}

// Callers have to allow for null, which is what they get before the first SetCountryRules call.
TCountryRules *CountryRules()
{
    return programRules;
}
