#pragma once

#include "catalog/groups/tree/GroupTreeFrame.h"

// The discount card groups with the cards of the selected group beside them;
// also the picker of a card's group (frame kind 46). Groups are made and
// changed in the card dialog in group mode (TfrmEditDiscCards, by class name);
// a build without it offers no new or properties.
class TfmDCG : public GroupTreeFrame
{
    Q_OBJECT
public:
    explicit TfmDCG(QWidget *parent = nullptr);

    void SetCaptions() override;
};
