/*
 * Shows pictures as a grid of cells in a scroll box, with two sliders that set the cell size. A
 * picture comes in from a stream or a file, is decoded, and goes to appendPicture(), which makes
 * its four labels and keeps the original bytes beside the decoded image. Any change of size or
 * option runs layoutPictures(), which places all cells anew. The labels' mouse events reach the
 * panel through eventFilter(), which turns them into selection, menu or mark clicks. Deleting only
 * marks a picture, so indexes stay valid; an index of -1 means none, and an id of -1 marks a new
 * picture.
 */
#include "kit/widgets/kxImgList.h"

#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "kit/widgets/ModalRunner.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <stdexcept>

namespace {

const QString TextSection = QStringLiteral("kxImgList");
constexpr int BarThickness = 20;
// Cells repeat at icon size plus this spacing. sizeHint(), layoutPictures() and layoutPicture()
// all count with it and must agree.
constexpr int CellSpacing = 10;
constexpr int AreaMargin = 5;
constexpr int MarkSize = 16;

enum class Mark { Default, Deleted, NotDeleted, OnWeb, NotOnWeb };

// The small pictures of the strip, drawn here rather than shipped as files.
QPixmap markPixmap(Mark mark)
{
    QPixmap pixmap(MarkSize, MarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the centre of a one pixel pen in the middle of a pixel, so the
    // antialiased border stays sharp.
    const QRectF box(0.5, 0.5, MarkSize - 1, MarkSize - 1);
    switch (mark) {
    case Mark::Default: {
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.setPen(QColor(40, 130, 40));
        painter.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(3.5, 8.5);
        tick.lineTo(6.5, 11.5);
        tick.lineTo(12.5, 4.5);
        painter.setPen(QPen(QColor(30, 150, 30), 2.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        break;
    }
    case Mark::Deleted:
    case Mark::NotDeleted: {
        // Both states share the cross and differ only in ink: red when marked, grey when not.
        const QColor ink = mark == Mark::Deleted ? QColor(210, 30, 30) : QColor(150, 150, 150);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.setPen(ink);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(QPen(ink, 2));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
    case Mark::OnWeb:
    case Mark::NotOnWeb: {
        // The globe works the same way, blue when posted and grey when not.
        const QColor ink = mark == Mark::OnWeb ? QColor(20, 90, 200) : QColor(150, 150, 150);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.setPen(QPen(ink, 1.2));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(5, 1.5, 6, 13));
        painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        painter.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        painter.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
        break;
    }
    }
    return pixmap;
}

// The selection's veil over a cell.
QPixmap selectionPixmap(const QSize &size, const QPalette &palette)
{
    QPixmap pixmap(size);
    QColor veil = palette.color(QPalette::Highlight);
    // An alpha of 60 out of 255 lets the picture show through.
    veil.setAlpha(60);
    pixmap.fill(veil);
    QPainter painter(&pixmap);
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    // The two pixel pen reaches one pixel to each side of its line, so the rectangle is inset by
    // one to keep the border inside the pixmap.
    painter.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    return pixmap;
}

// The filter is what brings the label's mouse events to the panel. show() is needed because a
// child added to a visible parent stays hidden until told otherwise.
QLabel *newPart(QWidget *parent, const QString &name, QObject *filter)
{
    auto *part = new QLabel(parent);
    part->setObjectName(name);
    part->installEventFilter(filter);
    part->show();
    return part;
}

} // namespace

// applyTexts() comes last, as it writes to the labels and actions made by the two calls before it.
TkxImgList::TkxImgList(QWidget *parent)
    : BevelPanel(parent)
{
    createParts();
    createActions();
    applyTexts();
}

TkxImgList::~TkxImgList() = default;

// Asks for one row of three cells. With icons of 100 by 100 that is 3 * 110 + 5 + 20 = 355 wide
// and 110 + 5 + 20 = 135 high, plus the frame on both sides.
QSize TkxImgList::sizeHint() const
{
    return {3 * (m_iconWidth + CellSpacing) + AreaMargin + BarThickness + 2 * frameInset(),
            m_iconHeight + CellSpacing + AreaMargin + BarThickness + 2 * frameInset()};
}

void TkxImgList::createParts()
{
    m_sbImages = new QScrollArea(this);
    m_sbImages->setObjectName(QStringLiteral("sbImages"));
    m_sbImages->setFrameShape(QFrame::NoFrame);
    m_sbImages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, as setWidget() below hands it to the scroll box, which then owns it.
    m_pictureArea = new QWidget;
    m_pictureArea->setObjectName(QStringLiteral("sbImagesArea"));
    m_pictureArea->installEventFilter(this);
    m_sbImages->setWidget(m_pictureArea);
    m_noImages = new QLabel(m_sbImages->viewport());
    m_noImages->setObjectName(QStringLiteral("lNoImages"));
    m_noImages->setAlignment(Qt::AlignCenter);
    // Mouse presses pass through the text to what lies beneath it.
    m_noImages->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_trackBarW = new QSlider(Qt::Horizontal, this);
    m_trackBarW->setObjectName(QStringLiteral("TrackBarW"));
    m_trackBarH = new QSlider(Qt::Vertical, this);
    m_trackBarH->setObjectName(QStringLiteral("TrackBarH"));
    for (QSlider *bar : {m_trackBarW, m_trackBarH}) {
        bar->setRange(100, 300);
        bar->setSingleStep(10);
        bar->setPageStep(50);
    }
    // A vertical slider has its minimum at the bottom; inverted, dragging down makes the cells
    // higher.
    m_trackBarH->setInvertedAppearance(true);
    // The values are set before the signals are connected. Otherwise the setters would run a
    // layout now, while m_defaultMark does not exist yet.
    m_trackBarW->setValue(m_iconWidth);
    m_trackBarH->setValue(m_iconHeight);
    m_trackBarW->resize(m_trackBarW->width(), BarThickness);
    m_trackBarH->resize(BarThickness, m_trackBarH->height());
    connect(m_trackBarW, &QSlider::valueChanged, this, &TkxImgList::setIconWidth);
    connect(m_trackBarH, &QSlider::valueChanged, this, &TkxImgList::setIconHeight);

    m_defaultMark = new QLabel(m_pictureArea);
    m_defaultMark->setObjectName(QStringLiteral("DefaultMark"));
    m_defaultMark->setPixmap(markPixmap(Mark::Default));
    m_defaultMark->resize(MarkSize, MarkSize);
    m_defaultMark->hide();

    m_openPictureDialog = new QFileDialog(this);
    m_openPictureDialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    m_openPictureDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_openPictureDialog->setFileMode(QFileDialog::ExistingFile);
    m_openPictureDialog->setAcceptMode(QFileDialog::AcceptOpen);
}

// The captions given here last only until applyTexts() replaces them. The panel owns the actions,
// and the menu just lists them.
void TkxImgList::createActions()
{
    m_pmImages = new QMenu(this);
    m_pmImages->setObjectName(QStringLiteral("pmImages"));
    const auto newAction = [this](const char *name, const char *caption) {
        auto *action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        m_pmImages->addAction(action);
        return action;
    };
    m_aImgAdd = newAction("aImgAdd", "Add");
    m_aImgDefault = newAction("aImgDefault", "Default");
    m_aImgDel = newAction("aImgDel", "Del");
    connect(m_aImgAdd, &QAction::triggered, this, &TkxImgList::runAddDialog);
    connect(m_aImgDefault, &QAction::triggered, this, &TkxImgList::setDefaultFromMenu);
    connect(m_aImgDel, &QAction::triggered, this, &TkxImgList::deleteSelected);
}

TxLngManager *TkxImgList::langMan() const
{
    return m_langMan;
}

// Null returns the panel to its built-in texts.
void TkxImgList::setLangMan(TxLngManager *manager)
{
    m_langMan = manager;
    applyTexts();
}

QString TkxImgList::text(const char *key, const char *defaultText) const
{
    return m_langMan ? m_langMan->GetText(TextSection, QString::fromLatin1(key), false)
                     : QString::fromUtf8(defaultText);
}

// Also runs after each added picture, since the new marks need their hints.
void TkxImgList::applyTexts()
{
    m_aImgAdd->setText(text("Add", "Add"));
    m_aImgDel->setText(text("Del", "Del"));
    m_aImgDefault->setText(text("Default", "Default"));
    m_defaultMark->setToolTip(text("DefaultHint", "Default picture"));
    setCaption(text("NoImages", "No pictures"));
    m_noImages->setText(Caption());
    for (const Picture &picture : m_pictures) {
        picture.webSwitch->setToolTip(text("PostToWebHint", "Post to the web shop"));
        picture.deleteMark->setToolTip(text("DeleteHint", "Mark for deletion"));
    }
}

// Called both by code and by the slider. Moving the slider here emits valueChanged, which calls
// this method again; that inner call finds the slider already in place, so it ends there.
void TkxImgList::setIconWidth(int width)
{
    m_iconWidth = width;
    m_trackBarW->setValue(width);
    layoutPictures();
}

void TkxImgList::setIconHeight(int height)
{
    m_iconHeight = height;
    m_trackBarH->setValue(height);
    layoutPictures();
}

void TkxImgList::setShowPostToWeb(bool show)
{
    m_showPostToWeb = show;
    layoutPictures();
}

void TkxImgList::setShowDelete(bool show)
{
    m_showDelete = show;
    layoutPictures();
}

void TkxImgList::setAllowEditing(bool allow)
{
    m_allowEditing = allow;
    layoutPictures();
}

// Narrows only the filter of the file dialog; the two add methods take any format that Qt can
// read.
void TkxImgList::setJPEGsOnly(bool only)
{
    m_jpegsOnly = only;
}

// Returns the index of the new picture, or -1 for empty bytes, and throws std::runtime_error if
// they cannot be decoded. Unlike AddImageFromFile() it emits neither imageFileLoaded() nor
// changed().
int TkxImgList::AddImageFromStream(const QByteArray &bytes, int ImageID)
{
    if (bytes.isEmpty())
        return -1;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        throw std::runtime_error(reader.errorString().toStdString());
    appendPicture(decoded, bytes, ImageID);
    return Count() - 1;
}

// Reports a failure to the user and returns false, with the list unchanged. Success adds the
// picture with id -1, so GetIsNew() holds for it until SetImageID() gives it another.
bool TkxImgList::AddImageFromFile(const QString &fileName)
{
    QFile file(fileName);
    QString reason;
    QImage decoded;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        QImageReader reader(&file);
        decoded = reader.read();
        reason = reader.errorString();
    }
    if (decoded.isNull()) {
        // The three-argument arg() fills all places in one pass, so a file name containing %3 is
        // not taken for a placeholder.
        ShowMessageDlg(QStringLiteral("%1 %2\n%3").arg(text("LoadError", "The picture could not be added:"), fileName,
                                                       reason),
                       mdkError, mdbOk);
        return false;
    }
    // The reader has moved through the file, so it goes back to the start to keep the complete
    // original bytes.
    file.seek(0);
    appendPicture(decoded, file.readAll(), -1);
    emit imageFileLoaded();
    emit changed();
    return true;
}

// Expects an image that has been decoded. The labels belong to m_pictureArea and stack in the
// order they are made: picture, selection veil, then the two marks on top. The current selection
// is dropped.
void TkxImgList::appendPicture(const QImage &decoded, const QByteArray &bytes, int id)
{
    m_defaultMark->raise();
    deselectAll();
    const int index = Count();
    const QString suffix = QString::number(index);
    Picture picture;
    picture.image = newPart(m_pictureArea, QStringLiteral("imgPicture") + suffix, this);
    picture.image->setAlignment(Qt::AlignCenter);
    picture.overlay = newPart(m_pictureArea, QStringLiteral("imgSelection") + suffix, this);
    picture.overlay->hide();
    picture.webSwitch = newPart(m_pictureArea, QStringLiteral("imgWeb") + suffix, this);
    picture.webSwitch->setPixmap(markPixmap(Mark::NotOnWeb));
    picture.deleteMark = newPart(m_pictureArea, QStringLiteral("imgDelete") + suffix, this);
    picture.deleteMark->setPixmap(markPixmap(Mark::NotDeleted));
    picture.decoded = decoded;
    picture.bytes = bytes;
    picture.id = id;
    m_pictures.push_back(std::move(picture));
    // The new labels were made above the older ones, so the default mark is lifted over them
    // again.
    m_defaultMark->raise();
    layoutPictures();
    applyTexts();
}

void TkxImgList::resizeEvent(QResizeEvent *event)
{
    BevelPanel::resizeEvent(event);
    layoutPanel();
}

// The sliders run along the bottom and the right edge and leave the corner between them free. In a
// panel of 400 by 300 with an inset of 2, the lower one is 376 wide at y 278 and the right one 276
// high at x 378.
void TkxImgList::layoutPanel()
{
    const int v = frameInset();
    m_trackBarW->setGeometry(v, height() - BarThickness - v, width() - 2 * v - BarThickness, BarThickness);
    m_trackBarH->setGeometry(width() - BarThickness - v, v, BarThickness, height() - 2 * v - BarThickness);
    m_sbImages->setGeometry(v, v, m_trackBarH->x() - 1, m_trackBarW->y() - 1);
    layoutPictures();
}

void TkxImgList::layoutPictures()
{
    const int w = m_iconWidth;
    const int h = m_iconHeight;
    // A scroll box 355 wide with icons of 100 gives (355 - 5) / 110 = 3 columns. At least one
    // column remains, however narrow the box, which also keeps the divisions below from dividing
    // by zero.
    const int columns = qMax(1, (m_sbImages->width() - AreaMargin) / (w + CellSpacing));
    // Rounds up: 7 pictures in 3 columns need 3 rows.
    const int rows = (Count() + columns - 1) / columns;
    // The viewport of a hidden scroll box is sized only when it shows.
    const QSize viewport = m_sbImages->maximumViewportSize();
    // The area is at least as wide as the viewport, so a press to the right of the last column
    // still lands on it.
    m_pictureArea->resize(qMax(viewport.width(), columns * (w + CellSpacing) + AreaMargin),
                          rows * (h + CellSpacing) + AreaMargin);
    m_noImages->setGeometry(QRect(QPoint(), viewport));
    m_noImages->setVisible(Count() == 0);
    for (int i = 0; i < Count(); ++i)
        layoutPicture(i);
    placeDefaultMark();
}

// Counts columns by the same formula as layoutPictures(); if the two differed, cells would fall
// outside the area. Index 4 in 3 columns with icons of 100 by 80 is column 1, row 1, so its cell
// starts at 115, 95.
void TkxImgList::layoutPicture(int index)
{
    Picture &picture = m_pictures[std::size_t(index)];
    const int w = m_iconWidth;
    const int h = m_iconHeight;
    const int s = qMin(w, h);
    const int columns = qMax(1, (m_sbImages->width() - AreaMargin) / (w + CellSpacing));
    const int cellLeft = (index % columns) * (w + CellSpacing) + AreaMargin;
    const int cellTop = (index / columns) * (h + CellSpacing) + AreaMargin;
    // The picture gets the largest square that fits, centred in the cell: 80 by 80 at 125, 95 in
    // that example.
    picture.image->setGeometry(cellLeft + (w - s) / 2, cellTop + (h - s) / 2, s, s);
    showPictureImage(picture);
    picture.overlay->setGeometry(cellLeft, cellTop, w, h);
    picture.overlay->setPixmap(selectionPixmap({w, h}, palette()));
    // Read only after showPictureImage(), since the rectangle comes from the size of the scaled
    // pixmap.
    const QRect image = shownPictureRect(picture);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 that sets the mark flush
    // with the lower edge.
    picture.webSwitch->setGeometry(image.left(), image.bottom() + 1 - MarkSize, MarkSize, MarkSize);
    picture.deleteMark->setGeometry(picture.webSwitch->geometry().right() + 2, picture.webSwitch->y(), MarkSize,
                                    MarkSize);
    picture.webSwitch->setVisible(m_showPostToWeb);
    picture.deleteMark->setVisible(m_showDelete && m_allowEditing);
}

// Scales from the decoded original each time, so repeated changes of size do not add up to a loss
// of quality.
void TkxImgList::showPictureImage(Picture &picture) const
{
    const QSize size = picture.image->size();
    picture.image->setPixmap(QPixmap::fromImage(
        picture.decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// An image of 200 by 100 in a square of 80 is shown as 80 by 40. The marks are placed by this
// rectangle and not by the square, so they sit on the picture itself.
QRect TkxImgList::shownPictureRect(const Picture &picture) const
{
    // The picture keeps its proportions in the middle of its square.
    QRect shown(QPoint(), picture.image->pixmap().size());
    shown.moveCenter(picture.image->geometry().center());
    return shown;
}

// Called after each layout and each change of m_defaultIndex, so the one shared mark follows its
// picture or hides.
void TkxImgList::placeDefaultMark()
{
    if (!isValidIndex(m_defaultIndex)) {
        m_defaultMark->hide();
        return;
    }
    m_defaultMark->move(shownPictureRect(m_pictures[std::size_t(m_defaultIndex)]).topLeft());
    m_defaultMark->show();
    m_defaultMark->raise();
}

// Gives back the bytes as they were added, without encoding them again; an invalid index gives an
// empty array.
QByteArray TkxImgList::GetImageStream(int Index) const
{
    return isValidIndex(Index) ? m_pictures[std::size_t(Index)].bytes : QByteArray();
}

int TkxImgList::GetImageID(int Index) const
{
    return isValidIndex(Index) ? m_pictures[std::size_t(Index)].id : -1;
}

void TkxImgList::SetImageID(int Index, int ID)
{
    if (isValidIndex(Index))
        m_pictures[std::size_t(Index)].id = ID;
}

bool TkxImgList::GetIsNew(int Index) const
{
    return isValidIndex(Index) && m_pictures[std::size_t(Index)].id == -1;
}

bool TkxImgList::GetPostToWeb(int Index) const
{
    return isValidIndex(Index) && m_pictures[std::size_t(Index)].postToWeb;
}

// Emits nothing; clickOnMark() emits changed() itself for a click by the user.
void TkxImgList::SetPostToWeb(int Index, bool Value)
{
    if (!isValidIndex(Index))
        return;
    Picture &picture = m_pictures[std::size_t(Index)];
    picture.postToWeb = Value;
    picture.webSwitch->setPixmap(markPixmap(Value ? Mark::OnWeb : Mark::NotOnWeb));
}

bool TkxImgList::GetDeleted(int Index) const
{
    return isValidIndex(Index) && m_pictures[std::size_t(Index)].deleted;
}

// Only sets the mark and its picture. The entry stays in the list with its bytes, so a caller
// finds what to delete through GetDeleted().
void TkxImgList::SetDeleted(int Index, bool Value)
{
    if (!isValidIndex(Index))
        return;
    Picture &picture = m_pictures[std::size_t(Index)];
    picture.deleted = Value;
    picture.deleteMark->setPixmap(markPixmap(Value ? Mark::Deleted : Mark::NotDeleted));
    // A picture marked as deleted may not stay the default, so the default is cleared.
    if (Index == m_defaultIndex) {
        m_defaultIndex = -1;
        placeDefaultMark();
    }
    emit imageFileDeleted();
    emit changed();
}

// Does nothing while editing is off, even when called from code. An invalid index clears the
// default without a signal, and a picture marked as deleted is refused.
void TkxImgList::SetDefaultImage(int Index)
{
    if (!m_allowEditing)
        return;
    if (!isValidIndex(Index)) {
        m_defaultIndex = -1;
        placeDefaultMark();
        return;
    }
    if (m_pictures[std::size_t(Index)].deleted)
        return;
    m_defaultIndex = Index;
    placeDefaultMark();
    emit changed();
    emit defaultSet();
}

bool TkxImgList::isSelected(int Index) const
{
    return isValidIndex(Index) && m_pictures[std::size_t(Index)].selected;
}

// Needs a valid index, as it is not checked here. The signal comes once for each picture whose
// state really changes, so clearing three selected pictures emits it three times.
void TkxImgList::setSelected(int index, bool selected)
{
    Picture &picture = m_pictures[std::size_t(index)];
    if (picture.selected == selected)
        return;
    picture.selected = selected;
    picture.overlay->setVisible(selected);
    emit selectionChanged();
}

void TkxImgList::deselectAll()
{
    for (int i = 0; i < Count(); ++i)
        setSelected(i, false);
}

// A selected picture is covered by its veil, which then gets the mouse, so both labels count as
// the picture. The marks give -1.
int TkxImgList::pictureIndexOf(QObject *part) const
{
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        const Picture &picture = m_pictures[i];
        if (part == picture.image || part == picture.overlay)
            return int(i);
    }
    return -1;
}

// Selection acts on the press, the marks on the release. Returning true ends the handling of a
// press on the area or on a picture; a press on a mark finds no index and goes on to the base
// class.
bool TkxImgList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint globalPos = mouse->globalPosition().toPoint();
        if (watched == m_pictureArea) {
            pressOnEmptyArea(mouse->button(), globalPos);
            return true;
        }
        const int index = pictureIndexOf(watched);
        if (index >= 0) {
            pressOnPicture(index, mouse->button(), mouse->modifiers(), globalPos);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *part = qobject_cast<QWidget *>(watched);
        // A release outside the label does nothing, so dragging off a mark cancels the click.
        if (mouse->button() == Qt::LeftButton && part && part->rect().contains(mouse->position().toPoint()))
            clickOnMark(watched);
    }
    return BevelPanel::eventFilter(watched, event);
}

void TkxImgList::pressOnPicture(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                const QPoint &globalPos)
{
    if (button == Qt::RightButton) {
        // A right press on a picture that is already selected keeps the whole selection, so Del in
        // the menu can act on all of it.
        if (!isSelected(index)) {
            deselectAll();
            setSelected(index, true);
        }
        m_anchor = index;
        popupMenu(index, globalPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // Shift adds the range between the anchor and this picture to the selection: anchor 2 and a
    // press on 5 select 2 to 5. Without an anchor the range starts at 0.
    if (modifiers & Qt::ShiftModifier) {
        const int from = m_anchor < 0 ? 0 : m_anchor;
        for (int i = qMin(from, index); i <= qMax(from, index); ++i)
            setSelected(i, true);
    } else if (modifiers & Qt::ControlModifier) {
        setSelected(index, !isSelected(index));
    } else {
        deselectAll();
        setSelected(index, true);
    }
    // Every left press moves the anchor, so the next Shift press counts from here.
    m_anchor = index;
}

void TkxImgList::pressOnEmptyArea(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::LeftButton)
        deselectAll();
    else if (button == Qt::RightButton)
        popupMenu(-1, globalPos);
}

void TkxImgList::clickOnMark(QObject *mark)
{
    if (!m_allowEditing)
        return;
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        const int index = int(i);
        if (mark == m_pictures[i].deleteMark) {
            SetDeleted(index, !GetDeleted(index));
        } else if (mark == m_pictures[i].webSwitch) {
            SetPostToWeb(index, !GetPostToWeb(index));
            // SetDeleted() emits changed() itself, but SetPostToWeb() does not.
            emit changed();
        }
    }
}

// An index of -1 means that the menu was opened on the empty area, where only Add is available.
// popup() returns at once, and the chosen action runs later through its signal.
void TkxImgList::popupMenu(int pictureIndex, const QPoint &globalPos)
{
    m_menuPicture = pictureIndex;
    m_aImgDefault->setEnabled(pictureIndex >= 0);
    m_aImgDel->setEnabled(pictureIndex >= 0);
    m_pmImages->popup(globalPos);
}

// Going forward by index works because SetDeleted() removes no entries.
void TkxImgList::deleteSelected()
{
    for (int i = 0; i < Count(); ++i) {
        if (isSelected(i))
            SetDeleted(i, true);
    }
}

// The right press that opened the menu on a picture has set m_anchor to that picture.
void TkxImgList::setDefaultFromMenu()
{
    SetDefaultImage(m_anchor);
}

// Builds a filter such as "All pictures (*.bmp *.png)" from the formats this Qt installation can
// read.
QString TkxImgList::fileFilter() const
{
    if (m_jpegsOnly)
        return QStringLiteral("JPEG (*.jpg *.jpeg)");
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("%1 (%2)").arg(text("AllPictures", "All pictures"), patterns.join(u' '));
}

void TkxImgList::runAddDialog()
{
    // Set before every run, so a change of the JPEG option or of the language shows the next time
    // the dialog opens.
    m_openPictureDialog->setNameFilter(fileFilter());
    if (RunModal(*m_openPictureDialog) != QDialog::Accepted || m_openPictureDialog->selectedFiles().isEmpty())
        return;
    AddImageFromFile(m_openPictureDialog->selectedFiles().constFirst());
}
