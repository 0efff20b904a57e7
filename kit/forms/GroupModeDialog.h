#pragma once

// An edit dialog that edits an item or, told so, a group of the items (the
// discount card dialog), as the navigation tree opens it by its class name
// for a group node.
class IGroupModeDialog
{
public:
    virtual ~IGroupModeDialog() = default;

    // Group mode on; set before setid.
    virtual void setGroupMode(bool group) = 0;
};
