#pragma once

#include <QFrame>
#include <QPointer>

class ImageList;

// One panel of the main window's status bar: a text on one line, with a
// picture in front of it when it has one.
class StatusPanel : public QFrame
{
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // No picture for an index below 0.
    void setPicture(ImageList *images, int index);
    int textWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QPointer<ImageList> m_images;
    int m_pictureIndex = -1;
};
