/*
 * Decides on plain values, so that windows can ask here instead of repeating the conditions. Apart
 * from attachmentState, which looks at the disk, the answers depend on the arguments alone.
 * Unknown statuses and filter items fall to a refusing or neutral default.
 */
#include "partners/contracts/ContractRules.h"

#include "core/rules/Rounding.h"

#include <QFileInfo>
#include <QStringList>

ContractSumMode contractSumMode(bool manualSumm, bool manualAmount)
{
    const bool amountTyped = manualSumm && manualAmount;
    return {.summTyped = manualSumm,
            .amountTyped = amountTyped,
            .allAmountEnabled = manualSumm,
            .lineAmountEditable = !amountTyped,
            .linePriceEditable = !manualSumm};
}

bool isFulfilled(const ContractFigures &figures)
{
    // Negative digits count decimals, so a rest of 0.004 counts as none. Paid money has the
    // opposite sign: -100 paid matches 100 shipped.
    return RoundToDigits(-2, figures.rest) == 0 && RoundToDigits(-2, figures.summrest) == 0
        && RoundToDigits(-2, figures.paidsumm) == RoundToDigits(-2, -figures.shippedsumm);
}

bool statusChangeAllowed(int from, int to)
{
    if (from == to)
        return false;
    // A contract leaves the draft, broken or fulfilled status only by way of csInForce.
    switch (from) {
    case csDraft:
        return to == csInForce;
    case csInForce:
        return to == csDraft || to == csBroken || to == csFulfilled;
    case csBroken:
    case csFulfilled:
        return to == csInForce;
    default:
        return false;
    }
}

bool isContractEditable(int status)
{
    return status == csDraft;
}

int pickedContractID(int status, int docid)
{
    return status == csInForce ? docid : 0;
}

int statusOfFilterItem(int itemValue)
{
    // The item values are not the statuses: item 2 asks for drafts, which are status 0.
    switch (itemValue) {
    case 2:
        return csDraft;
    case 1:
        return csInForce;
    case 3:
        return csBroken;
    case 4:
        return csFulfilled;
    default:
        return -1;
    }
}

AttachmentState attachmentState(const QString &path)
{
    static const QStringList documentTypes = {
        QStringLiteral("pdf"), QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("rtf"), QStringLiteral("txt"),  QStringLiteral("xls"),  QStringLiteral("xlsx"),
        QStringLiteral("ods"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("tif"), QStringLiteral("tiff")};
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return AttachmentState::Blank;
    const QFileInfo file(trimmed);
    if (!file.exists())
        return AttachmentState::Missing;
    if (!file.isFile())
        return AttachmentState::NotAFile;
    if (file.isExecutable())
        return AttachmentState::Executable;
    // suffix() is what follows the last dot, so Act.2.PDF is looked up as pdf.
    if (!documentTypes.contains(file.suffix().toLower()))
        return AttachmentState::NotADocument;
    return AttachmentState::Openable;
}
