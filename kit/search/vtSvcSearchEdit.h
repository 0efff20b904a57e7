/*
 * Declares the search control for services, whose current record is a plain Values copy. The id
 * has no field of its own in this class: GetID reads it from that copy, so replacing or resetting
 * the values changes the chosen id with them.
 */
#pragma once

#include "core/session/FrameKinds.h"
#include "kit/search/vtSearchEdit.h"

// Services by name or article.
class TvtSvcSearchEdit : public TvtSearchEdit
{
    Q_OBJECT
public:
    static constexpr int ServicesFrameKind = fkServices;
    static constexpr int ServicesViewType = 16;

    struct Values
    {
        // Zero stands for no chosen service; clearChoice returns to it by assigning a default
        // Values.
        int svcid = 0;
        QString name;
        QString artikul;
        QString msrname;
        double price = 0;
        int currid = 0;
        double norm = 0;
        bool istransport = false;
        bool isnormed = false;
    };

    explicit TvtSvcSearchEdit(QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    int GetID() const override { return m_values.svcid; }
    void SetID(int id) override;
    void DoRefresh(int id) override { SetID(id); }
    void SearchNameClick(QAction *item) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pServices_Search"); }
    void takeHit(const TDataSet &row) override;
    void clearChoice() override;

private:
    void readValues(const TDataSet &row);
    void showNameOrArticle();

    Values m_values;
};
