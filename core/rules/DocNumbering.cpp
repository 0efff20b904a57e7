/*
 * Reserves, reads, sets and gives back document numbers by calling server procedures, after
 * checking kinds and sequence names on the client. GetDocNumEx decides between two sources: the
 * counter shared by all documents of a kind, or an enterprise's own counter when its stored
 * parameters switch that on. The counter name it hands out is what GiveBackDocNum later needs to
 * return the number to the right place; an empty name means the kind's counter. Two further calls
 * work differently: GetNextDefNum adds 1 to a stored maximum, and dsNextPosID makes temporary ids
 * from the rows of a local dataset.
 */
#include "core/rules/DocNumbering.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

bool numberingTrace = false;
const int NumberingUnit =
    RegisterUnit(QStringLiteral("DocNumbering"), numberingTrace, QStringLiteral("document numbering"));

// The first field of the first row; null when there is no row.
QVariant firstValue(const TDataSet &dataSet)
{
    return dataSet.isEmpty() ? QVariant() : dataSet.field(0)->value();
}

// Called before a request is built, so an unknown kind fails here and the server is not asked.
void checkKind(int kind)
{
    if (!isDocNumKind(kind))
        throw std::invalid_argument(QStringLiteral("There is no document numbering kind %1").arg(kind).toStdString());
}

void checkEntKind(int kind)
{
    if (!entNumberingWType(kind))
        throw std::invalid_argument(
            QStringLiteral("Documents of kind %1 are not numbered per enterprise").arg(kind).toStdString());
}

// Accepts names that start with a letter and go on with letters, digits or underscores: "GEN_1"
// passes, while "1GEN", "A-B" and an empty name do not. The expression is static, so it is built
// once.
bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// The texts of enterprise entID's own numbering of `kind`, when it has one.
std::optional<EntNumbering> readEntNumbering(TdnSocketConnection &connection, int entID, int kind)
{
    const std::unique_ptr<TdnClientDataSet> rows =
        OpenProvider(connection, QStringLiteral("pEntExParams_Get"), {{QStringLiteral("kaid"), entID}});
    // The texts are returned by value, so they outlive the dataset, which is freed on return.
    return findEntNumbering(*rows, kind);
}

// Walking a dataset leaves its cursor where it was and keeps bound controls quiet.
class CursorWalk
{
public:
    // The bookmark is taken in the initializer list, before the caller moves the cursor. Each
    // construction disables the controls once and each destruction enables them once; this pairing
    // is why copying is deleted.
    explicit CursorWalk(TDataSet &dataSet) : m_dataSet(dataSet), m_bookmark(dataSet.bookmark())
    {
        m_dataSet.disableControls();
    }
    ~CursorWalk()
    {
        // An exception leaving a destructor would end the program, so a failed return to the row
        // is only logged. Enabling the controls comes after the catch, so it also happens when the
        // row could not be found again.
        try {
            if (m_dataSet.bookmarkValid(m_bookmark))
                m_dataSet.gotoBookmark(m_bookmark);
        } catch (const std::exception &e) {
            WriteToLog(QStringLiteral("! dsNextPosID: the row could not be found again: %1")
                           .arg(QString::fromUtf8(e.what())));
        }
        m_dataSet.enableControls();
    }
    CursorWalk(const CursorWalk &) = delete;
    CursorWalk &operator=(const CursorWalk &) = delete;

private:
    TDataSet &m_dataSet;
    const TBookmark m_bookmark;
};

} // namespace

bool isDocNumKind(int kind)
{
    return kind >= 0 && kind < DocNumKindCount;
}

bool isSettableDocNumKind(int kind)
{
    return isDocNumKind(kind) && kind != dnkContractIn && kind != dnkContractOut;
}

std::optional<int> entNumberingWType(int kind)
{
    // The results are the document numbers that the enterprise's rows carry in wtype, not
    // numbering kinds: kind 6 (dnkAccountOut) is looked up as 2. An empty result also serves as
    // the test that a kind has no numbering per enterprise.
    switch (kind) {
    case dnkWaybillOut:
        return -1;
    case dnkAccountOut:
        return 2;
    case dnkInvoice:
        return -9;
    case dnkOrderOut:
        return -16;
    default:
        return std::nullopt;
    }
}

int GetDocNum(TdnSocketConnection &connection, int kind, int step)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.GetDocNum");
    checkKind(kind);
    const std::unique_ptr<TdnClientDataSet> number = OpenProvider(
        connection, QStringLiteral("pDocNum_Get"), {{QStringLiteral("kind"), kind}, {QStringLiteral("step"), step}});
    // An answer without a row, or with a null value, becomes 0 here, because a null QVariant
    // converts to 0.
    return firstValue(*number).toInt();
}

void SetDocNum(TdnSocketConnection &connection, int kind, int value)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.SetDocNum");
    // This check comes first so that a number outside 0..18 is reported as unknown; only 13 and 14
    // can reach the refusal below.
    checkKind(kind);
    if (!isSettableDocNumKind(kind))
        throw std::invalid_argument(QStringLiteral("The numbers of kind %1 cannot be set").arg(kind).toStdString());
    ProviderDataSet(connection, QStringLiteral("pDocNum_Set"),
                    {{QStringLiteral("kind"), kind}, {QStringLiteral("value"), value}})
        ->execute();
}

int Gen_ID(TdnSocketConnection &connection, const QString &genName, int step)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.Gen_ID");
    if (!isPlainIdentifier(genName))
        throw std::invalid_argument(QStringLiteral("\"%1\" cannot name a number sequence").arg(genName).toStdString());
    const std::unique_ptr<TdnClientDataSet> number =
        OpenProvider(connection, QStringLiteral("pDocNum_GenID"),
                     {{QStringLiteral("genname"), genName}, {QStringLiteral("step"), step}});
    return firstValue(*number).toInt();
}

std::optional<EntNumbering> findEntNumbering(TDataSet &rows, int kind)
{
    const std::optional<int> wtype = entNumberingWType(kind);
    // A successful locate leaves the cursor on the matching row, and the field reads below depend
    // on that. The kind is tested first, so an unsuitable kind does not move the cursor.
    if (!wtype || !rows.locate(QStringLiteral("wtype"), {*wtype}))
        return std::nullopt;
    if (rows.fieldByName(u"autonum")->asInteger() != 1)
        return std::nullopt;
    return EntNumbering{rows.fieldByName(u"preffix")->asString(), rows.fieldByName(u"suffix")->asString()};
}

// Note that suffix comes before prefix: both are QString references, so exchanged arguments would
// compile unnoticed.
int GetDocNumEx(TdnSocketConnection &connection, int kind, int step, int entID, QString &genName, QString &suffix,
                QString &prefix)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.GetDocNumEx");
    // A kind outside 0..18 also takes this branch, and GetDocNum then throws for it.
    if (entID <= 0 || !entNumberingWType(kind))
        return GetDocNum(connection, kind, step);
    // The parameters are read before any counter is stepped, so exactly one of the two counters
    // moves. For kind 6 a row with wtype 2 and autonum 1 leads to the enterprise's counter; with
    // autonum 0 the kind's counter is used.
    const std::optional<EntNumbering> own = readEntNumbering(connection, entID, kind);
    if (!own)
        return GetDocNum(connection, kind, step);
    const EntCounter counter = StepEntDocNum(connection, kind, entID, step);
    // The outputs are assigned only after the step has succeeded, so an exception from the server
    // leaves all three texts as the caller set them.
    genName = counter.genName;
    prefix = own->prefix;
    suffix = own->suffix;
    return counter.number;
}

EntCounter StepEntDocNum(TdnSocketConnection &connection, int kind, int entID, int step)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.StepEntDocNum");
    checkEntKind(kind);
    const std::unique_ptr<TdnClientDataSet> counter = OpenProvider(
        connection, QStringLiteral("pDocNum_StepEnt"),
        {{QStringLiteral("kind"), kind}, {QStringLiteral("kaid"), entID}, {QStringLiteral("step"), step}});
    return {counter->fieldByName(u"genname")->asString(), counter->fieldByName(u"num")->asInteger()};
}

bool GiveBackDocNum(TdnSocketConnection &connection, int kind, const QString &genName, int number)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.GiveBackDocNum");
    // Without a name the kind selects the counter and must be valid; with a name, the name is
    // checked instead. An empty name is sent as null, not as an empty string.
    if (genName.isEmpty())
        checkKind(kind);
    else if (!isPlainIdentifier(genName))
        throw std::invalid_argument(QStringLiteral("\"%1\" cannot name a number sequence").arg(genName).toStdString());
    const std::unique_ptr<TdnClientDataSet> answer =
        OpenProvider(connection, QStringLiteral("pDocNum_GiveBack"),
                     {{QStringLiteral("kind"), kind},
                      {QStringLiteral("genname"), genName.isEmpty() ? QVariant() : QVariant(genName)},
                      {QStringLiteral("num"), number}});
    // Only an answer of 1 counts as given back; a missing row converts to 0 and so gives false.
    return firstValue(*answer).toInt() == 1;
}

QString SetEntDocNum(TdnSocketConnection &connection, int kind, int entID, int value)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.SetEntDocNum");
    checkEntKind(kind);
    const std::unique_ptr<TdnClientDataSet> answer = OpenProvider(
        connection, QStringLiteral("pDocNum_SetEnt"),
        {{QStringLiteral("kind"), kind}, {QStringLiteral("kaid"), entID}, {QStringLiteral("value"), value}});
    return answer->fieldByName(u"genname")->asString();
}

std::optional<DefNumSource> defNumSource(int docType)
{
    const QString waybills = QStringLiteral("pWayBill_Max_DefNum");
    // These types are not the numbers of DocKind: 3 reads pTaxWB_Max_DefNum here but is PayDocIn
    // there. Types -1, 1, 4 and 5 are passed on as wtype unchanged, 6 is sent as wtype 2, and -2
    // and 2 are halved to conttype -1 and 1.
    switch (docType) {
    case -1:
    case 1:
    case 4:
    case 5:
        return DefNumSource{waybills, QStringLiteral("wtype"), docType};
    case 6:
        return DefNumSource{waybills, QStringLiteral("wtype"), 2};
    case 3:
        return DefNumSource{QStringLiteral("pTaxWB_Max_DefNum"), {}, 0};
    case -2:
    case 2:
        return DefNumSource{QStringLiteral("pContr_Max_DefNum"), QStringLiteral("conttype"), docType / 2};
    default:
        return std::nullopt;
    }
}

int GetNextDefNum(TdnSocketConnection &connection, int docType)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.GetNextDefNum");
    const std::optional<DefNumSource> source = defNumSource(docType);
    if (!source)
        throw std::invalid_argument(QStringLiteral("No document list keeps default numbers of type %1")
                                        .arg(docType)
                                        .toStdString());
    ProviderParams params;
    if (!source->paramName.isEmpty())
        params.append({source->paramName, source->paramValue});
    const std::unique_ptr<TdnClientDataSet> largest = OpenProvider(connection, source->provider, params);
    const QVariant value = firstValue(*largest);
    // Null covers both a missing row and an empty maximum, and starts the count at 1; a stored
    // maximum of 41 gives 42. No counter is stepped here.
    return value.isNull() ? 1 : value.toInt() + 1;
}

int dsNextPosID(TDataSet &dataSet)
{
    TDEBUG_SCOPE(numberingTrace, NumberingUnit, "DocNumbering.dsNextPosID");
    // Declared outside the try block, so the cursor is restored and the controls enabled after
    // either return, the one in the catch included.
    const CursorWalk walk(dataSet);
    try {
        const TField *posID = dataSet.fieldByName(u"posid");
        int largest = 0;
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            largest = std::max(largest, std::abs(posID->asInteger()));
        // Stored ids may be positive and temporary ones negative, hence the magnitude: rows with
        // 10 and -12 give -13, which equals neither an id nor its negation. Normal answers start
        // at -1, which leaves 0 free to signal failure.
        return -(largest + 1);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! dsNextPosID: %1").arg(QString::fromUtf8(e.what())));
        return 0;
    }
}
