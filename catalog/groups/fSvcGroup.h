#pragma once

#include "catalog/groups/tree/GroupTreeFrame.h"

// The service groups with the services of the selected group beside them;
// also the service-group picker (frame kind 27). Groups are made and changed
// in the service card as groups; a new group goes under the selected one.
class TfmSvcGroup : public GroupTreeFrame
{
    Q_OBJECT
public:
    explicit TfmSvcGroup(QWidget *parent = nullptr);

    void SetCaptions() override;
};
