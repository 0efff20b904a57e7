#pragma once

#include <QComboBox>

// A flat combo box of the settings dialog: a one-pixel frame that takes the
// hot colour while the box is active, and a drop button filled with the hot
// colour while the mouse is over it.
class TvtComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TvtComboBox(QWidget *parent = nullptr);

    bool isHot() const { return m_hot; }
    QRect dropButtonRect() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int dropButtonWidth() const;
    bool isActive() const;
    void setHot(bool hot);
    void paintDropButton(QPainter &painter) const;
    void paintText(QPainter &painter) const;

    bool m_hot = false;
    bool m_droppedDown = false;
};
