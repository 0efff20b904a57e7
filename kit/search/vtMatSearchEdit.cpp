/*
 * Searches goods by name, article or barcode and keeps the chosen item's values, with its VAT and
 * taxes when asked for. DoSearch and RepeatSearch both go through searchGoods, which sorts out
 * empty and too short texts and then takes either the ordinary search or the one for weight
 * barcodes. SetID and SetWIDs load an item by ID through loadGoods instead. Both ways fill the
 * values with readValues and then call readTaxesAndVat, which needs the new matid.
 */
#include "kit/search/vtMatSearchEdit.h"

#include "common/LangText.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/dnLabel.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "kit/style/TColor.h"

#include <QLabel>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace {

constexpr int ScannerSize = 16;

// Joins the IDs with commas: 3 and 7 give "3,7", and no IDs give an empty text.
QString listText(const QList<int> &ids)
{
    QStringList items;
    for (const int id : ids)
        items << QString::number(id);
    return items.join(u',');
}

// The digits of `text` at 1-based positions `from` ... `to`; the positions
// past its end count as "0".
QString digitsAt(const QString &text, int from, int to)
{
    QString digits;
    for (int position = from; position <= to; ++position)
        digits += position >= 1 && position <= text.size() ? text.at(position - 1) : u'0';
    return digits;
}

QPixmap scannerPicture()
{
    QPixmap picture(ScannerSize, ScannerSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int widths[] = {1, 2, 1, 1, 3, 1, 2, 1};
    int x = 1;
    for (const int width : widths) {
        painter.fillRect(x, 2, width, ScannerSize - 4, Qt::black);
        x += width + 1;
    }
    return picture;
}

} // namespace

TvtMatSearchEdit::TvtMatSearchEdit(QWidget *parent) : TvtSearchEdit(parent), m_scanner(new QLabel(this))
{
    m_taxes.setObjectName(QStringLiteral("cdsTaxes"));
    m_taxes.setProviderName(QStringLiteral("pMatTaxes_Get"));
    m_scanner->setObjectName(QStringLiteral("imgScanner"));
    m_scanner->setPixmap(scannerPicture());
    m_scanner->resize(ScannerSize, ScannerSize);
    m_scanner->hide();
    setSearchNames({QStringLiteral("Name;name"), QStringLiteral("Article;artikul"), QStringLiteral("Barcode;barcode")});
    SetCaptions();
}

void TvtMatSearchEdit::SetCaptions()
{
    TvtSearchEdit::SetCaptions();
    if (!LangManager())
        return;
    const QString waybill = QStringLiteral("fmWaybill");
    setSearchNames({GetLangText(waybill, QStringLiteral("Name")) + QStringLiteral(";name"),
                    GetLangText(waybill, QStringLiteral("Artikul")) + QStringLiteral(";artikul"),
                    GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("BarCode")) + QStringLiteral(";barcode")});
    setCapRef(GetLangText(waybill, QStringLiteral("MatAdd")));
    m_scanner->setToolTip(GetLangText(waybill, QStringLiteral("BCHint")));
}

void TvtMatSearchEdit::SetRemoteServer(TdnSocketConnection *connection)
{
    TvtSearchEdit::SetRemoteServer(connection);
    // The tax data set has its own connection, so it must follow the one of the edit.
    m_taxes.setConnection(connection);
}

QString TvtMatSearchEdit::searchProvider() const
{
    return m_allowZeroRest ? QStringLiteral("pMaterials_Search") : QStringLiteral("pMaterials_SearchRest");
}

void TvtMatSearchEdit::setSearchParams(TParams &params) const
{
    // The warehouses matter only to the provider that searches goods in stock, so the other one
    // gets no such parameter.
    if (!m_allowZeroRest)
        params.createParam(TFieldType::String, QStringLiteral("wids")).setValue(listText(m_wids));
}

// Cuts the item code and the weight out by the 1-based positions in the settings. With the code at
// 3 to 7, whole units at 8 to 9 and the fraction at 10 to 12, "2212345015004" gives the code
// "12345" and the weight 1 + 500 / 1000 = 1.5. A text ending before the code leaves the code
// empty.
TvtMatSearchEdit::WeightBarcode TvtMatSearchEdit::readWeightBarcode(const QString &text, const ProfileValues &settings)
{
    WeightBarcode read;
    if (settings.BC_CodeFrom <= text.size())
        read.itemCode = text.mid(settings.BC_CodeFrom - 1, settings.BC_CodeTo - settings.BC_CodeFrom + 1);
    const int whole = digitsAt(text, settings.BC_Weight_IntFrom, settings.BC_Weight_IntTo).toInt();
    const QString fraction = digitsAt(text, settings.BC_Weight_FracFrom, settings.BC_Weight_FracTo);
    // Dividing by the number of digits keeps leading zeros: "050" is 50 / 1000 = 0.05.
    read.weight = whole + (fraction.isEmpty() ? 0.0 : fraction.toInt() / std::pow(10.0, fraction.size()));
    return read;
}

void TvtMatSearchEdit::DoSearch(bool forward)
{
    searchGoods(forward);
}

// Marking the text as retyped makes the search query the server instead of moving on in the rows
// it has. Only a miss drops the current goods; a text that is too short or a missing connection
// leaves them.
void TvtMatSearchEdit::RepeatSearch()
{
    m_retyped = true;
    const Outcome outcome = searchGoods(true);
    if (outcome == Outcome::Miss)
        clearGoods();
}

TvtMatSearchEdit::Outcome TvtMatSearchEdit::searchGoods(bool forward)
{
    if (!hasConnectedServer())
        return Outcome::NoServer;
    Outcome outcome = Outcome::Miss;
    // A return inside the block leaves only the block, so each early exit sets the outcome first.
    whileUpdating([&] {
        takeTypedText(true);
        if (m_typedText.isEmpty()) {
            FlashError();
            clearGoods();
            clearLastGood();
            outcome = Outcome::Cleared;
            return;
        }
        const bool tooShort = m_typedText.size() < ShortestSearch;
        // Called for long texts as well, to bring the normal colour back.
        setTooShortLook(tooShort);
        if (tooShort) {
            outcome = Outcome::TooShort;
            return;
        }
        const BusyCursor busy;
        if (isWeightBarcodeSearch())
            outcome = searchWeightBarcode(forward);
        else
            outcome = takeCandidate(forward) ? Outcome::Hit : Outcome::Miss;
    });
    return outcome;
}

bool TvtMatSearchEdit::isWeightBarcodeSearch() const
{
    return searchColumn() == u"barcode" && SearchType() != stSubstr && Profile().BC_Enabled
           && m_typedText.startsWith(WeightBarcodeDigit);
}

// Takes the weight from the typed barcode, then looks for the item code alone. The weight is
// reported first, so it reaches listeners even when the item stays the same or is not found.
TvtMatSearchEdit::Outcome TvtMatSearchEdit::searchWeightBarcode(bool forward)
{
    const ProfileValues &settings = Profile();
    const WeightBarcode read = readWeightBarcode(m_typedText, settings);
    if (read.weight != m_weight) {
        m_weight = read.weight;
        emit OnWeightChanged();
    }
    // The same item weighed again, or a code not typed yet, needs no query: the text counts as
    // good and the goods stay.
    if (read.itemCode.isEmpty() || read.itemCode == m_values.barcode) {
        m_lastGoodSearch = m_typedText;
        m_lastGoodEditor = m_editor->text();
        return Outcome::Hit;
    }
    const int length = settings.BC_CodeTo - settings.BC_CodeFrom + 1;
    bool found = false;
    // A new text queries the server; the same text again steps through the rows already fetched.
    if (m_retyped || !m_search.isActive()) {
        queryFor(read.itemCode, QStringLiteral("barcode"), SearchType());
        // The query may also return barcodes longer than the code part, so only one of exactly
        // that length counts.
        found = firstBarcodeOfLength(length);
    } else {
        found = moveToBarcodeOfLength(forward, length);
    }
    if (!found) {
        failSearch();
        return Outcome::Miss;
    }
    // Happens when the code is incomplete. With the code at 3 to 7, "22123" may find "12345"; the
    // editor then shows "2212345" with "12345" selected, so further typing replaces it.
    if (read.itemCode != m_search.fieldByName(u"barcode")->asString()) {
        const QString prefix = m_typedText.left(settings.BC_CodeFrom - 1);
        const QString value = m_search.fieldByName(searchColumn())->asString();
        showText(prefix + value);
        m_editor->setSelection(int(prefix.size()), int(value.size()));
    }
    m_lastGoodSearch = m_typedText;
    // Read after showText, so it holds the completed text.
    m_lastGoodEditor = m_editor->text();
    takeHit(m_search);
    emit OnChange();
    return Outcome::Hit;
}

bool TvtMatSearchEdit::firstBarcodeOfLength(int length)
{
    for (m_search.first(); !m_search.eof(); m_search.next()) {
        if (m_search.fieldByName(u"barcode")->asString().size() == length)
            return true;
    }
    return false;
}

// Steps before it looks, so the current row is not found again. Running past either end returns
// false.
bool TvtMatSearchEdit::moveToBarcodeOfLength(bool forward, int length)
{
    while (true) {
        if (forward)
            m_search.next();
        else
            m_search.prior();
        if (forward ? m_search.eof() : m_search.bof())
            return false;
        if (m_search.fieldByName(u"barcode")->asString().size() == length)
            return true;
    }
}

void TvtMatSearchEdit::readValues(const TDataSet &row)
{
    m_values.matid = row.fieldByName(u"matid")->asInteger();
    m_values.name = row.fieldByName(u"name")->asString();
    m_values.artikul = row.fieldByName(u"artikul")->asString();
    m_values.producer = row.fieldByName(u"producer")->asString();
    m_values.msrname = row.fieldByName(u"msrname")->asString();
    m_values.serials = row.fieldByName(u"serials")->asInteger() == 1;
    m_values.barcode = row.fieldByName(u"barcode")->asString();
    m_values.grpname = row.fieldByName(u"grpname")->asString();
    m_values.country = row.fieldByName(u"country")->asString();
    m_values.wid = row.fieldByName(u"wid")->asInteger();
}

void TvtMatSearchEdit::readTaxesAndVat()
{
    if (m_loadNds) {
        const auto vat = OpenProvider(server(), QStringLiteral("pMaterials_GetNDS"),
                                      {{QStringLiteral("matid"), m_values.matid}});
        // An answer without rows and a rate of -1 both end as a VAT of 0.
        const double nds = vat->isEmpty() ? -1 : vat->fieldByName(u"nds")->asFloat();
        m_values.nds = nds == -1 ? 0 : nds;
    }
    if (m_loadTaxes) {
        // The rows belong to the previous item, so the set is closed and opened again with the new
        // matid.
        m_taxes.close();
        m_taxes.params().clear();
        m_taxes.params().createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(m_values.matid);
        m_taxes.open();
    }
}

void TvtMatSearchEdit::takeHit(const TDataSet &row)
{
    // Must come before readValues, which overwrites the current ID.
    LastID = GetID();
    readValues(row);
    readTaxesAndVat();
}

// Emits nothing; callers that must report the change do so themselves, as clearGoods does.
void TvtMatSearchEdit::clearChoice()
{
    m_values = {};
    m_taxes.close();
}

void TvtMatSearchEdit::clearGoods()
{
    clearChoice();
    emit OnChange();
}

void TvtMatSearchEdit::SetID(int id)
{
    if (id == GetID())
        return;
    // Only a real item is remembered: going from 5 to 0 and then to 9 leaves LastID at 5.
    if (GetID() > 0)
        LastID = GetID();
    loadGoods(id);
}

void TvtMatSearchEdit::loadGoods(int id)
{
    // Cleared first, so an ID of zero or less, or one the provider does not return, ends with
    // matid 0 and no old values.
    clearChoice();
    if (id > 0) {
        const bool inWarehouses = !m_wids.isEmpty();
        ProviderParams params{{QStringLiteral("MatId"), id}};
        if (inWarehouses)
            params.append({QStringLiteral("wids"), listText(m_wids)});
        const auto goods = OpenProvider(
            server(), inWarehouses ? QStringLiteral("GetMatBy_ID_and_WH") : QStringLiteral("GetMatBy_ID"), params);
        if (!goods->isEmpty()) {
            readValues(*goods);
            readTaxesAndVat();
        }
    }
    if (m_values.matid == 0)
        clearLastGood();
    showCurrentField();
    emit OnChange();
}

void TvtMatSearchEdit::SetWIDs(const QList<int> &wids)
{
    m_wids = wids;
    // Loads the current item again for the new warehouses, and clears it if it is not found there.
    // SetID would return at once for the same ID.
    if (GetID() > 0)
        loadGoods(GetID());
}

void TvtMatSearchEdit::showCurrentField()
{
    // The order must match the names given to setSearchNames; an index outside it shows the name.
    const QString shown[] = {m_values.name, m_values.artikul, m_values.barcode};
    showText(SearchIndex() >= 0 && SearchIndex() <= BarcodeField ? shown[SearchIndex()] : m_values.name);
}

void TvtMatSearchEdit::SetSearchIndex(int index)
{
    TvtSearchEdit::SetSearchIndex(index);
    // The index is read back after the base class has set it, and the field shown follows that
    // value.
    showScanner(SearchIndex() == BarcodeField);
    showCurrentField();
    emit OnTypeChanged();
}

void TvtMatSearchEdit::showScanner(bool shown)
{
    m_scanner->setVisible(shown);
    RealignControls();
}

void TvtMatSearchEdit::RealignControls()
{
    // The base class places the editor first, because the scanner picture is put 2 pixels to its
    // right.
    TvtSearchEdit::RealignControls();
    if (!m_scanner || !m_scanner->isVisibleTo(this))
        return;
    // Hidden while the scanner picture is shown.
    m_lngLabel->hide();
    const int right = m_editor->x() + m_editor->width();
    m_scanner->move(right + 2, (height() - m_scanner->height()) / 2);
}

void TvtMatSearchEdit::setTooShortLook(bool tooShort)
{
    QPalette look = m_editor->palette();
    look.setColor(QPalette::Text, fromTColor(tooShort ? TColors::clInactiveCaption : TColors::clWindowText));
    m_editor->setPalette(look);
}
