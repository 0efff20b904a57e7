#pragma once

#include "kit/widgets/BevelPanel.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QScrollArea;
class QSlider;
class TxLngManager;

// The pictures of an article on the goods card: a scrolling grid with a
// selection, a default picture, a switch per picture for posting it to the web
// shop and a deletion mark, two sliders for the picture size, and a menu with
// Add, Default and Delete. It keeps each picture's bytes as loaded and its
// database id for the card to store; it never talks to the server. Any picture
// type the desktop reads can be added; a file that cannot be read is refused
// with a message that says why.
class TkxImgList : public BevelPanel
{
    Q_OBJECT
public:
    explicit TkxImgList(QWidget *parent = nullptr);
    ~TkxImgList() override;

    // Setting it applies the language texts.
    TxLngManager *langMan() const;
    void setLangMan(TxLngManager *manager);
    int iconWidth() const { return m_iconWidth; }
    void setIconWidth(int width);
    int iconHeight() const { return m_iconHeight; }
    void setIconHeight(int height);
    bool showPostToWeb() const { return m_showPostToWeb; }
    void setShowPostToWeb(bool show);
    bool showDelete() const { return m_showDelete; }
    void setShowDelete(bool show);
    // The switches, the marks and the default may be changed.
    bool allowEditing() const { return m_allowEditing; }
    void setAllowEditing(bool allow);
    // The file dialog offers only JPEG files.
    bool JPEGsOnly() const { return m_jpegsOnly; }
    void setJPEGsOnly(bool only);

    int Count() const { return int(m_pictures.size()); }
    int DefaultIndex() const { return m_defaultIndex; }
    // The index of the last clicked picture; -1 before any click.
    int anchorIndex() const { return m_anchor; }

    // Appends the picture held in `bytes` with its database id; -1 for no
    // bytes. Throws std::runtime_error saying why when they hold no picture.
    int AddImageFromStream(const QByteArray &bytes, int ImageID);
    // Adds a picture file as a new one (id -1); a file that cannot be read adds
    // nothing and shows a message with the reason. True when it was added.
    bool AddImageFromFile(const QString &fileName);
    // The picture's bytes as loaded; empty for an index out of range.
    QByteArray GetImageStream(int Index) const;
    // -1 for an index out of range.
    int GetImageID(int Index) const;
    // A picture counts as new exactly when its id is -1.
    void SetImageID(int Index, int ID);
    bool GetIsNew(int Index) const;
    bool GetPostToWeb(int Index) const;
    void SetPostToWeb(int Index, bool Value);
    bool GetDeleted(int Index) const;
    void SetDeleted(int Index, bool Value);
    // Only while editing is allowed; an index out of range removes the default,
    // a picture marked for deletion cannot become it.
    void SetDefaultImage(int Index);
    bool isSelected(int Index) const;

    QSize sizeHint() const override;

signals:
    // Any change the card must save (onChange).
    void changed();
    void defaultSet();
    void selectionChanged();
    void imageFileLoaded();
    void imageFileDeleted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Picture
    {
        QLabel *image = nullptr;
        QLabel *overlay = nullptr;
        QLabel *deleteMark = nullptr;
        QLabel *webSwitch = nullptr;
        QImage decoded;
        QByteArray bytes;
        int id = -1;
        bool deleted = false;
        bool postToWeb = false;
        bool selected = false;
    };

    void createParts();
    void createActions();
    void appendPicture(const QImage &decoded, const QByteArray &bytes, int id);
    void layoutPanel();
    void layoutPictures();
    void layoutPicture(int index);
    void showPictureImage(Picture &picture) const;
    QRect shownPictureRect(const Picture &picture) const;
    void placeDefaultMark();
    void applyTexts();
    QString text(const char *key, const char *defaultText) const;
    QString fileFilter() const;
    void runAddDialog();

    int pictureIndexOf(QObject *part) const;
    void pressOnPicture(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &globalPos);
    void pressOnEmptyArea(Qt::MouseButton button, const QPoint &globalPos);
    void clickOnMark(QObject *mark);
    void setSelected(int index, bool selected);
    void deselectAll();
    void popupMenu(int pictureIndex, const QPoint &globalPos);
    void deleteSelected();
    void setDefaultFromMenu();
    bool isValidIndex(int index) const { return index >= 0 && index < Count(); }

    QPointer<TxLngManager> m_langMan;
    int m_iconWidth = 100;
    int m_iconHeight = 100;
    bool m_showPostToWeb = true;
    bool m_showDelete = true;
    bool m_allowEditing = true;
    bool m_jpegsOnly = false;

    std::vector<Picture> m_pictures;
    int m_defaultIndex = -1;
    int m_anchor = -1;
    int m_menuPicture = -1;

    QMenu *m_pmImages = nullptr;
    QAction *m_aImgAdd = nullptr;
    QAction *m_aImgDel = nullptr;
    QAction *m_aImgDefault = nullptr;
    QFileDialog *m_openPictureDialog = nullptr;
    QSlider *m_trackBarW = nullptr;
    QSlider *m_trackBarH = nullptr;
    QScrollArea *m_sbImages = nullptr;
    QWidget *m_pictureArea = nullptr;
    QLabel *m_noImages = nullptr;
    QLabel *m_defaultMark = nullptr;
};
