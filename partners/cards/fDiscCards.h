#pragma once

#include "kit/forms/fmBaseRef.h"
#include "kit/widgets/DragStart.h"


struct GoodsDragRecord;

// The discount cards of one card group, as the navigation window shows them
// under its cards node (the root: every card) and its card-group nodes, and as
// the pick list of the card search edit. New, properties and copy open the
// card dialog; the list also makes card groups, deletes cards each in a
// transaction of its own, opens a card's turnover, and lets the user drag
// cards onto a card group of the navigation tree.
class TfmDiscCards : public TfmBaseRef
{
    Q_OBJECT
public:
    // What a refresh's parameter says of its id; any other code is a saved
    // card's group + 10.
    enum RefreshCode {
        rcLocate = 0,         // stand on card id
        rcGroup = 1,          // show group id
        rcRoot = 2,           // the navigation root: every card
        rcNoGroup = 3,        // a node without a group
        rcGroupCreated = -1,  // the card dialog made group id
        rcGroupEdited = -2,   // the card dialog changed group id
    };
    static constexpr int CardGroupsOffset = 10;

    explicit TfmDiscCards(QWidget *parent = nullptr);
    ~TfmDiscCards() override;

    QAction *aDiscCardInfo;
    QAction *aNewGrp;

    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoRefresh(int id, int param) override;
    void DoDelete() override;
    void DoGrpInsert() override;
    void DoFunctionNode(int nodeId, bool made) override;
    void SetCurrentID(int id) override;
    void SetCaptions() override;
    void UpdateActionList() override;

    // What a drag of the selected cards carries to the navigation tree.
    GoodsDragRecord dragRecord() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Card
    {
        int cardid;
        QString num;
    };
    QList<Card> SelectedCards() const;
    int selectedCount() const;
    void showGroup(int group, bool tellTree);
    void aDiscCardInfoExecute();
    void aNewGrpExecute();
    void fitColumns();
    bool handleDrag(QEvent *event);

    DragStart m_dragStart;
};
