#pragma once

#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

// A lookup combo over a private copy of its list dataset, so that choosing an
// item never moves the cursor of the dataset that other controls share. A
// field of the list (DefFieldName) may mark the default row with 1, which the
// combo then chooses.
class TdnDBComboBox : public TdnDBLookupCombo
{
    Q_OBJECT
public:
    explicit TdnDBComboBox(QWidget *parent = nullptr);

    TDataSource *ListSource() const override { return m_source; }
    void setListSource(TDataSource *source) override;
    const QString &DefFieldName() const { return m_defFieldName; }
    void setDefFieldName(const QString &name);

    // The private copy the items come from.
    const TDataSet &listCopy() const { return m_copy; }

private:
    TDataSet *sourceDataSet() const;
    void sourceStateChanged();
    // Copies the list dataset and chooses the default row.
    void Synchronize();
    void chooseDefaultRow();

    QPointer<TDataSource> m_source;
    TMemoryDataSet m_copy;
    TDataSource m_copySource;
    QString m_defFieldName;
    bool m_sourceActive = false;
    bool m_synchronizing = false;
};
