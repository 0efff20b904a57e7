#pragma once

// The supply request editor as the stock view opens it on its current goods
// item, made by its class name through the form registry when the build has it.
class ISupplyRequestDialog
{
public:
    virtual ~ISupplyRequestDialog() = default;

    // A new request (after setid(0)) starts with goods item `matId`.
    virtual void SetMatID(int matId) = 0;
};
