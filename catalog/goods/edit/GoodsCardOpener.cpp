/*
 * Turns a goods list command into a dialog request and opens the goods card with it. requestFor
 * copies the shared opening data, then sets the action, the id and the callbacks that the command
 * needs. The callbacks run while the dialog is being opened, so they carry their data by value.
 */
#include "catalog/goods/edit/GoodsCardOpener.h"

#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"

#include <QComboBox>
#include <QStringList>

namespace {

const QString GoodsCardClass = QStringLiteral("TfrmEditMaterials");
// The object name of the card's language section for a new group, whoever opens it.
const QString GroupParentName = QStringLiteral("fmMaterials");

// The values are used as indexes into the cbType combo box, so they must match the order of its
// entries.
enum CardKind { ckGoods = 0, ckGroup = 1 };

// Chooses the card's kind before it loads; only a new goods item may change it.
void chooseKind(TBaseDlg &card, CardKind kind)
{
    // A card without this combo box is left as it is.
    auto *cbType = card.findChild<QComboBox *>(QStringLiteral("cbType"));
    if (!cbType)
        return;
    cbType->setCurrentIndex(kind);
    cbType->setEnabled(kind == ckGoods);
}

// The ids of the goods among `selected`, in selection order, as the card's
// multi-edit takes them; empty for fewer than two.
QString multiEditIds(const QList<GoodsListRow> &selected)
{
    // Subgroup rows are dropped before counting: goods 5, a subgroup and goods 9 give "5,9", while
    // goods 5 and a subgroup give an empty string.
    const QList<GoodsListRow> goods = GoodsRowsOnly(selected);
    if (goods.size() < 2)
        return {};
    QStringList ids;
    for (const GoodsListRow &row : goods)
        ids.append(QString::number(row.matid));
    return ids.join(u',');
}

DialogRequest requestFor(GoodsCardCommand command, const GoodsCardOpening &opening, const GoodsListRow &current,
                         const QList<GoodsListRow> &selected)
{
    DialogRequest request;
    request.grpId = opening.grpId;
    request.parentName = opening.parentName;
    request.onDate = opening.onDate;
    request.onSaved = opening.onSaved;
    request.connection = opening.connection;
    switch (command) {
    case GoodsCardCommand::NewGoods:
        request.action = faNew;
        request.beforeLoad = [](TBaseDlg &card) { chooseKind(card, ckGoods); };
        break;
    case GoodsCardCommand::NewGroup:
        request.action = faNew;
        // Replaces the opener's parentName copied above.
        request.parentName = GroupParentName;
        request.beforeLoad = [](TBaseDlg &card) { chooseKind(card, ckGroup); };
        break;
    case GoodsCardCommand::Copy:
        request.action = faPatternInsert;
        request.id = current.matid;
        break;
    case GoodsCardCommand::Properties:
        request.action = faProperties;
        // The current row is loaded first even for a multi-edit; the id list follows in afterLoad,
        // once the card is filled.
        request.id = current.matid;
        if (const QString ids = multiEditIds(selected); !ids.isEmpty())
            request.afterLoad = [ids](TBaseDlg &card) { card.SetIDs(ids); };
        break;
    }
    return request;
}

bool actsOnGoods(GoodsCardCommand command)
{
    return command == GoodsCardCommand::Copy || command == GoodsCardCommand::Properties;
}

} // namespace

std::optional<int> OpenGoodsCard(GoodsCardCommand command, const GoodsCardOpening &opening,
                                 const GoodsListRow &current, const QList<GoodsListRow> &selected,
                                 const FormRegistry &forms)
{
    // Copy and Properties need a goods row to load, so nothing opens on a subgroup; the two New
    // commands do not look at the current row.
    if (actsOnGoods(command) && !current.isGoods())
        return std::nullopt;
    DialogRequest request = requestFor(command, opening, current, selected);
    request.dialogClass = dialogClassOf(GoodsCardClass, forms);
    return OpenEditDialog(request);
}
