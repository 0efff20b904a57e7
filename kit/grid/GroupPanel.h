#pragma once

#include <QStringList>
#include <QWidget>

// The strip above a grid's header that shows the columns the rows are grouped
// by, outermost first, as header buttons; a hint while there are none. A
// button can be dragged: the grid decides what a drop means.
class GroupPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GroupPanel(QWidget *parent = nullptr);

    void setCaptions(const QStringList &captions);
    const QStringList &captions() const { return m_captions; }
    void setHint(const QString &hint);

    int preferredHeight() const;
    QRect buttonRect(int button) const;
    // The place among the buttons where a drop at `globalPos` goes (0 before the
    // first); -1 outside the panel.
    int slotAt(const QPoint &globalPos) const;
    // Marks the place where a drop would go; -1 for none.
    void setDropSlot(int slot);
    int dropSlot() const { return m_dropSlot; }

signals:
    void buttonDragged(int button, const QPoint &globalPos);
    void buttonDropped(int button, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int buttonAt(const QPoint &pos) const;

    QStringList m_captions;
    QString m_hint;
    int m_dropSlot = -1;
    int m_pressedButton = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};
