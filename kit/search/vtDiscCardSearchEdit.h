/*
 * Declares the card search on top of ObjectSearchEdit, which is given the card object.
 */
#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtDiscCard.h"
#include "kit/search/ObjectSearchEdit.h"

// Discount cards by number.
class TvtDiscCardSearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int CardsFrameKind = fkDiscountCards;
    static constexpr int CardsViewType = 27;

    explicit TvtDiscCardSearchEdit(QWidget *parent = nullptr);

    TvtDiscCard &DiscCard() const { return *m_card; }

    void SetID(int id) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pDiscCards_Search"); }
    void takeHit(const TDataSet &row) override;

private:
    // Created in the constructor, handed to the base class and found again as a child object, so
    // it is not deleted through this pointer.
    TvtDiscCard *m_card;
};
