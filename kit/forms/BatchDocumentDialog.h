#pragma once

#include <QString>

// The editor of a document that the stock view starts from the stock batches
// chosen there (an outgoing waybill, a movement, a write-off), made by its
// class name through the form registry.
class IBatchDocumentDialog
{
public:
    virtual ~IBatchDocumentDialog() = default;

    // Fills the new document (after setid(0)) from the batches `ids`, a comma list.
    virtual void AddMats(const QString &ids) = 0;
};
