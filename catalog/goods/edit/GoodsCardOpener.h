#pragma once

#include "catalog/goods/edit/GoodsListRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class FormRegistry;
class TdnSocketConnection;

// What the goods list hands the goods card, TfrmEditMaterials, which it opens
// by class name through the form registry. The card's kind box cbType (item 0
// goods, 1 group) is found by its object name.

enum class GoodsCardCommand {
    NewGoods,    // a goods item in the shown group
    NewGroup,    // a goods group under the shown group; the kind is fixed
    Copy,        // a new goods item with the values of the current one
    Properties,  // the current goods item, or several at once
};

// The list's side of an opening.
struct GoodsCardOpening
{
    int grpId = 0;          // the shown group
    QString parentName;     // the list's object name: the card's language section
    QDateTime onDate;
    // The card's save, reported as the list's refresh (id, mode).
    std::function<void(int id, int mode)> onSaved;
    TdnSocketConnection *connection = nullptr;
};

// Opens the card for `command` on the current row `current` with the rows
// `selected` (properties of several goods hand the card all their ids for
// editing them at once). Subgroup rows are never opened nor handed over: the
// properties of a subgroup row do nothing. Answers the card's modal result,
// nothing when no card was shown.
std::optional<int> OpenGoodsCard(GoodsCardCommand command, const GoodsCardOpening &opening,
                                 const GoodsListRow &current, const QList<GoodsListRow> &selected,
                                 const FormRegistry &forms);
