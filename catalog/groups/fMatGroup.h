#pragma once

#include "catalog/groups/tree/GroupTreeFrame.h"

// The goods groups with the goods of the selected group beside them; also the
// goods-group picker (frame kind 3). Groups are made and changed in the goods
// card in group mode; a new group goes under the selected one.
class TfmMatGroup : public GroupTreeFrame
{
    Q_OBJECT
public:
    explicit TfmMatGroup(QWidget *parent = nullptr);

    void SetCaptions() override;
};
