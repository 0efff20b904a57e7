/*
 * Archives goods or takes them out, one server call per item, after a single confirmation.
 * ArchiveGoods filters the selection, asks, then sorts the handled ids into changed or kept by the
 * stock the server answers.
 */
#include "catalog/goods/edit/GoodsArchive.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProgressScope.h"

namespace {

const QString GoodsArchiveSection = QStringLiteral("fmMaterials");

// The text for one item has no number; the text for several gets the count. Closing the question
// without Yes counts as a refusal.
bool confirmed(GoodsArchiveMode mode, int count)
{
    const bool archiving = mode == gamArchive;
    const QString text =
        count == 1 ? GetLangText(GoodsArchiveSection, archiving ? QStringLiteral("ArchiveConfirm") : QStringLiteral("UnArchiveConfirm"))
                   : GetLangText(GoodsArchiveSection, archiving ? QStringLiteral("ArchiveConfirmEx")
                                                    : QStringLiteral("UnArchiveConfirmEx"))
                         .arg(count);
    return ShowMessageDlg(text, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

// The stock that kept goods `matid` as it was; 0 when it was changed.
double archive(TdnSocketConnection &connection, int matid, GoodsArchiveMode mode)
{
    const auto answer = OpenProvider(connection, QStringLiteral("pMat_Archive"),
                                     {{QStringLiteral("matid"), matid}, {QStringLiteral("archived"), int(mode)}});
    return answer->fieldByName(u"remain")->asFloat();
}

int askAboutStock(const GoodsListRow &row, double stock)
{
    const QString text = GetLangText(GoodsArchiveSection, QStringLiteral("ArchiveError"))
                             .arg(row.name.trimmed(), formatNumber(stock, CurrentDisplayFormats().AmountFormat));
    return ShowMessageDlg(text, mdkError, mdbYes | mdbNo | mdbSkip);
}

} // namespace

GoodsArchiveMode ArchiveModeFor(const GoodsListRow &current)
{
    return current.archived ? gamExtract : gamArchive;
}

GoodsArchiveResult ArchiveGoods(TdnSocketConnection &connection, const QList<GoodsListRow> &selected,
                                GoodsArchiveMode mode)
{
    GoodsArchiveResult result;
    const QList<GoodsListRow> goods = GoodsRowsOnly(selected);
    // The count is taken after filtering: two goods and one subgroup ask about 2. With no goods
    // the user is not asked and confirmed stays false.
    if (goods.isEmpty() || !confirmed(mode, int(goods.size())))
        return result;
    result.confirmed = true;
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Processing")), int(goods.size()));
    bool asking = true;
    for (const GoodsListRow &row : goods) {
        progress.step(row.name);
        const double stock = archive(connection, row.matid, mode);
        if (stock == 0) {
            result.changed.append(row.matid);
        } else {
            result.keptForStock.append(row.matid);
            // Skip silences later questions but the loop goes on; an answer other than Yes or Skip
            // ends it. If the second of three goods has stock 5 and the user says No, the first is
            // in changed, the second in keptForStock and the third in neither.
            if (mode == gamArchive && asking) {
                const int answer = askAboutStock(row, stock);
                if (answer == mrSkip)
                    asking = false;
                else if (answer != mrYes)
                    break;
            }
        }
    }
    return result;
}
