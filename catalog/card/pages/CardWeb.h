#pragma once

#include "catalog/card/MatCardPage.h"

// The web node of the goods card: one node per web shop that publishes in at
// least one language, with a node per such language under it. Without such a
// shop the web node is removed.
class CardWeb : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardWeb(TfrmEditMaterials &card);

    void Load(const MatCardLoad &load) override;

private:
    void LoadWebShops();
};
