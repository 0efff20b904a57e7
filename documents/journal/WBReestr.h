#pragma once

#include "documents/journal/BaseWBDoc.h"

// What a payment dialog opens the register with: the kind of the documents
// it may pay (0: every kind) and the partner they are of (0: any).
struct TdnFrameParam
{
    int docKind = 0;
    int kaid = 0;
};

// The register of waybills: the documents of every trade kind over a period,
// with their sums, payments and balances, to read and print, not to change.
// It also serves as a picker: a double click or Enter answers the host with
// the chosen document (WMSelectItem, CurrentID).
class TfmWBReestr : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWBReestr(QWidget *parent = nullptr);
    ~TfmWBReestr() override;

    using TfmBaseWBDoc::SetParam;
    // Lists only `param`'s kind and preselects its partner; the host's title
    // names the kind.
    void SetParam(const TdnFrameParam &param);
    void DoActivate() override;
    void DoOpen(const QVariant &param) override;
    void DoPrint(int param) override;
    void DoShowFilter() override;
    // Choosing a row answers the host with it: the register edits nothing.
    void DoProperties() override;
    void SetCaptions() override;
    void UpdateActionList() override;

    // The title of the register of documents of `docKind` (0: every kind).
    static QString RegisterTitle(int docKind);
    // The printed form of a document of `docKind`; nothing for a kind without one.
    static std::optional<int> PrintKindOf(int docKind);

protected:
    // Picks the row: the journals' unposting to edit has no place here.
    void grdMainDblClick() override;
    const DocKindInfo *Kind() const override;
    int PrintKind() const override;
    QList<GridColumn> ListColumns() const override;

private:
    void cdsMainBeforeOpen() override;

    TdnFrameParam m_param;
    bool m_activated = false;
};
