#pragma once

class DocModel;
class DocState;
class QWidget;
class TdnSocketConnection;

// A document dialog as its sections see it: the header, the positions and
// the totals. TfrmBaseWBDocDlg implements it; a section never reaches
// another section or the dialog's own controls.
class DocDialogHost
{
public:
    virtual ~DocDialogHost() = default;

    // The dialog: the owner of the sections' commands and the window their
    // messages belong to.
    virtual QWidget &Dialog() = 0;
    virtual TdnSocketConnection &Connection() const = 0;
    virtual DocModel &Document() = 0;
    virtual DocState &State() = 0;
    // The stored document's id; 0 for a new one and a copy.
    virtual int DocumentId() const = 0;

    // The document's hooks: a position's sums, the totals afresh, a new rate.
    virtual void UpdatePos() = 0;
    virtual void GetSummAll() = 0;
    virtual void RateChanged() = 0;
    // The dialog brings its commands up to date.
    virtual void UpdateActions() = 0;
};
