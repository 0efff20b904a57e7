#pragma once

#include "catalog/card/MatCardPage.h"
#include "catalog/card/pages/MultiEditUpdate.h"

#include <QList>
#include <functional>

class QLabel;
class QWidget;

// The goods card opened for several goods at once: ten fields of the main page
// start empty, entering one offers the focused item's value, and only the
// fields the user changed are written, into every goods handed over, with one
// update. Nothing marked, nothing is written.
class CardMultiEdit : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardMultiEdit(TfrmEditMaterials &card);

    bool isActive() const { return m_active; }
    bool isChanged(MultiEditField field) const;

    void SetCaptions() override;
    void IDsSet(const QString &ids) override;
    bool SaveSeveral(const MatCardSave &save) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        MultiEditField field;
        QWidget *input;
        QLabel *label;
        std::function<bool()> hasProposal;
        std::function<void()> showProposal;
        std::function<void()> empty;
        std::function<QVariant()> value;
        bool changed = false;
    };

    void describeFields();
    void watch(Field &field);
    Field *fieldOf(QObject *input);
    void inputChanged(Field &field);
    void markChanged(Field &field);
    void quietly(const std::function<void()> &fill);
    void filterAheadOfTheCard();
    void disableLabels();
    QLabel *cardLabel(const char *name) const;

    QList<Field> m_fields;
    QList<int> m_ids;
    bool m_active = false;
    bool m_markers = false;
};
