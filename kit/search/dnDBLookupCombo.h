#pragma once

#include <QComboBox>
#include <QPointer>

class TDataSet;
class TDataSource;

// A drop-down list of the rows of a dataset: each item shows a row's ListField
// and carries its KeyField as the item's id; the form reads the chosen id as
// KeyValue. An optional first item (DisplayEmpty) stands for "nothing chosen"
// with the id EmptyValue. The list is filled again whenever the dataset opens
// or closes.
class TdnDBLookupCombo : public QComboBox
{
    Q_OBJECT
    // What the user chose is the key, whatever text the list shows for it.
    Q_PROPERTY(int KeyValue READ KeyValue USER true)
public:
    explicit TdnDBLookupCombo(QWidget *parent = nullptr);

    virtual TDataSource *ListSource() const { return m_listSource; }
    virtual void setListSource(TDataSource *source);
    const QString &KeyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    const QString &ListField() const { return m_listField; }
    void setListField(const QString &name);
    const QString &DisplayEmpty() const { return m_displayEmpty; }
    void setDisplayEmpty(const QString &text);
    int EmptyValue() const { return m_emptyValue; }
    void setEmptyValue(int id);

    int KeyValue() const { return m_keyValue; }
    // Selects the item of `id`; an id no item carries selects the empty item
    // (or nothing) and gives EmptyValue.
    void SetKeyValue(int id);

    void showPopup() override;

signals:
    // The shown item changed, by the user or by the program.
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Builds the items from the list dataset; the combo keeps its shown text
    // when it had items before.
    virtual void FillList();

private:
    TDataSet *listDataSet() const;
    void sourceStateChanged();
    void itemChosen(int index);
    void locateListRow(int id);
    void openListDataSet();
    int indexOfId(int id) const;
    void addRowsOf(TDataSet &dataSet);

    QPointer<TDataSource> m_listSource;
    QString m_keyField;
    QString m_listField;
    QString m_displayEmpty;
    int m_emptyValue = 0;
    int m_keyValue = 0;
    bool m_listActive = false;
    bool m_filling = false;
};
