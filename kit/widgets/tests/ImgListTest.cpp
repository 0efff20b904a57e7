// The picture strip: pictures of several formats added from files, through
// its own file dialog and from the card's bytes; broken files refused with the
// reason; the grid's layout; selection by mouse; the default picture, the
// deletion marks and the web switches; the menu; the language texts.

#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "kit/widgets/kxImgList.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The smallest GIF: one transparent pixel (GIF cannot be written by the desktop's library).
const QByteArray OnePixelGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// Encodes a one-colour picture in memory with Qt's own writer for the format. The buffer writes
// straight into the returned array, which stays empty if there is no writer for that format. The
// default 40 × 30 is deliberately not square, so the layout test can see whether proportions are
// kept.
QByteArray pictureBytes(const char *format, const QSize &size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Holds a strip that is really shown on screen, a folder for picture files, and the texts of the
// messages the strip raised, so a refused file can be checked without a message box waiting for an
// answer.
class PictureStrip : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The handler answers OK at once and keeps the text. It holds a pointer to this fixture,
        // so TearDown has to remove it before the fixture is destroyed.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            m_messages << request.text;
            return mrOk;
        });
        m_strip.setObjectName(QStringLiteral("kxImgList1"));
        // A raised bevel of one pixel and the height bar leave the scroll box 230 wide.
        m_strip.resize(252, 320);
        m_strip.show();
        // Visibility checks and mouse clicks need a window that is on screen, so the tests wait
        // for it here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_strip));
    }
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    // The file is closed on return, so its bytes are on disk before the path is used. A failed
    // open is only an EXPECT because ASSERT cannot be used in a function that returns a value.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Adds pictures with the ids 100, 101 and so on, and checks that each one is appended: the
    // returned index must equal the count before the call. On an empty strip three pictures get
    // the indexes 0, 1 and 2.
    void addPictures(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int expected = m_strip.Count();
            ASSERT_EQ(m_strip.AddImageFromStream(pictureBytes("PNG"), 100 + i), expected);
        }
    }

    // Looks up a child of the strip by object name, a label unless another type is given. The
    // names are therefore part of what these tests rely on, and a missing one is reported by name.
    template <typename T = QLabel>
    T *part(const QString &name)
    {
        T *found = m_strip.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Clicks at (20, 20) within the label. A 40 × 30 picture shown as 100 × 75 begins about 12
    // pixels down its 100-pixel square, so the point lies on the picture itself.
    void clickPicture(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(part(QStringLiteral("imgPicture%1").arg(index)), button, modifiers, {20, 20});
    }

    // Where picture `index` shows inside its square.
    QRect shownPicture(int index)
    {
        const QLabel *picture = part(QStringLiteral("imgPicture%1").arg(index));
        QRect shown(QPoint(), picture->pixmap().size());
        // The label is larger than the pixmap it centres, so the pixmap's rectangle is moved to
        // the label's centre. For a label at (25, 115) of 100 × 100 and a pixmap of 100 × 75 this
        // gives left 25, top 127 and bottom 201.
        shown.moveCenter(picture->geometry().center());
        return shown;
    }

    // Asks for each index in turn, so the list is ascending whatever the order of the clicks.
    QList<int> selected() const
    {
        QList<int> indexes;
        for (int i = 0; i < m_strip.Count(); ++i) {
            if (m_strip.isSelected(i))
                indexes << i;
        }
        return indexes;
    }

    QTemporaryDir m_dir;
    QStringList m_messages;
    // Declared last and so destroyed first, while the folder and the message list still exist.
    TkxImgList m_strip;
};

// A file name and the bytes to store under it. The two are independent, so a name can disagree
// with its content.
struct FormatCase
{
    const char *fileName;
    QByteArray bytes;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.fileName;
}

// Adds the parameter to the existing fixture, so the plain tests of PictureStrip need none.
class PictureFormats : public PictureStrip, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(PictureFormats, AreAddedFromFilesWithTheirBytes)
{
    const QString path = writeFile(QString::fromLatin1(GetParam().fileName), GetParam().bytes);
    // The spies are made before the file is added, so each must count exactly one signal for one
    // picture.
    QSignalSpy loaded(&m_strip, &TkxImgList::imageFileLoaded);
    QSignalSpy changed(&m_strip, &TkxImgList::changed);

    ASSERT_TRUE(m_strip.AddImageFromFile(path)) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(m_messages.isEmpty());
    ASSERT_EQ(m_strip.Count(), 1);
    EXPECT_EQ(m_strip.GetImageStream(0), GetParam().bytes) << "the card stores the file as it was";
    // A picture from a file has no id yet; -1 stands for that and makes it count as new.
    EXPECT_EQ(m_strip.GetImageID(0), -1);
    EXPECT_TRUE(m_strip.GetIsNew(0));
    EXPECT_FALSE(m_strip.GetPostToWeb(0));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(part(QStringLiteral("imgPicture0"))->pixmap().isNull());
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFormats,
                         testing::Values(FormatCase{"photo.jpg", pictureBytes("JPEG")},
                                         FormatCase{"photo.png", pictureBytes("PNG")},
                                         FormatCase{"photo.bmp", pictureBytes("BMP")},
                                         FormatCase{"photo.ppm", pictureBytes("PPM")},
                                         FormatCase{"photo.ico", pictureBytes("ICO", {32, 32})},
                                         FormatCase{"photo.gif", OnePixelGif},
                                         // The content decides, not the name.
                                         FormatCase{"photo-named.jpg", pictureBytes("PNG")}),
                         [](const testing::TestParamInfo<FormatCase> &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // photo-named.jpg becomes photo_named_jpg.
                             return QString::fromLatin1(info.param.fileName).replace(u'.', u'_').replace(u'-', u'_')
                                 .toStdString();
                         });

TEST_F(PictureStrip, ABrokenFileIsRefusedWithTheReason)
{
    // One good picture is already there, to show that a refusal leaves it alone. The spy comes
    // after it and so counts only what the refused files cause.
    addPictures(1);
    QSignalSpy changed(&m_strip, &TkxImgList::changed);
    const QString broken
        = writeFile(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 this is no picture", 26));
    const QString missing = m_dir.filePath(QStringLiteral("missing.png"));

    EXPECT_FALSE(m_strip.AddImageFromFile(broken));
    EXPECT_FALSE(m_strip.AddImageFromFile(missing));

    EXPECT_EQ(m_strip.Count(), 1);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(m_messages.size(), 2);
    // Messages are kept in the order they were raised: the broken file first, then the missing
    // one. Each must have two lines, the first ending with the path and the second giving the
    // reason.
    for (const auto &[message, path] : {std::pair{m_messages[0], broken}, std::pair{m_messages[1], missing}}) {
        const QStringList lines = message.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << message.toStdString();
        EXPECT_TRUE(lines[0].endsWith(path)) << message.toStdString();
        EXPECT_FALSE(lines[1].trimmed().isEmpty()) << "the reason is given";
    }
}

TEST_F(PictureStrip, BytesFromTheCardKeepTheirIdAndBrokenBytesSayWhy)
{
    // Empty bytes are no error: they add nothing and answer -1. Bytes that cannot be read as a
    // picture throw instead, further down, and leave the count as it was.
    EXPECT_EQ(m_strip.AddImageFromStream(QByteArray(), 7), -1);
    EXPECT_EQ(m_strip.AddImageFromStream(pictureBytes("JPEG"), 55), 0);
    EXPECT_EQ(m_strip.GetImageID(0), 55);
    EXPECT_FALSE(m_strip.GetIsNew(0));
    EXPECT_THROW(m_strip.AddImageFromStream(QByteArray("no picture at all"), 56), std::runtime_error);
    EXPECT_EQ(m_strip.Count(), 1);

    // Being new follows from the id alone, so setting it to -1 turns a stored picture into a new
    // one.
    m_strip.SetImageID(0, -1);
    EXPECT_TRUE(m_strip.GetIsNew(0));
    // Only index 0 exists here. An index out of range answers -1 or empty bytes instead of
    // failing.
    EXPECT_EQ(m_strip.GetImageID(7), -1);
    EXPECT_TRUE(m_strip.GetImageStream(7).isEmpty());
}

TEST_F(PictureStrip, TheAddCommandAddsTheFilePickedInItsDialog)
{
    const QString path = writeFile(QStringLiteral("chosen.png"), pictureBytes("PNG"));
    auto *dialog = part<QFileDialog>(QStringLiteral("OpenPictureDialog1"));
    QStringList offered;
    // Triggering the command blocks until the dialog closes, so the user's part is queued
    // beforehand and runs once the dialog's event loop is going.
    QTimer::singleShot(0, dialog, [&] {
        offered = dialog->nameFilters();
        dialog->selectFile(path);
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    part<QAction>(QStringLiteral("aImgAdd"))->trigger();
    EXPECT_EQ(m_strip.Count(), 1);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].contains(QStringLiteral("*.png")) && offered[0].contains(QStringLiteral("*.gif")))
        << "every picture type is offered";

    // The same dialog is used again, so the filters must be set anew at each opening. This time
    // the user cancels, and the count stays at 1.
    m_strip.setJPEGsOnly(true);
    QTimer::singleShot(0, dialog, [&] {
        offered = dialog->nameFilters();
        dialog->reject();
    });
    part<QAction>(QStringLiteral("aImgAdd"))->trigger();
    EXPECT_EQ(offered, QStringList{QStringLiteral("JPEG (*.jpg *.jpeg)")});
    EXPECT_EQ(m_strip.Count(), 1);
}

TEST_F(PictureStrip, PicturesFlowInRowsOfTheScrollBoxWidth)
{
    addPictures(3);
    ASSERT_EQ(part<QScrollArea>(QStringLiteral("sbImages"))->width(), 230);
    // Cells are 100 wide with a gap of 10, starting at 5. The second begins at 115 and ends within
    // the 230 pixels; a third would begin at 225 and not fit, so it starts the next row at y =
    // 115.
    EXPECT_EQ(part(QStringLiteral("imgPicture0"))->geometry(), QRect(5, 5, 100, 100));
    EXPECT_EQ(part(QStringLiteral("imgPicture1"))->geometry(), QRect(115, 5, 100, 100));
    EXPECT_EQ(part(QStringLiteral("imgPicture2"))->geometry(), QRect(5, 115, 100, 100));

    // With cells of 140 a second column would begin at 155 and end near 295, past the 230
    // available, so one column is left. The square of 100 is centred by (140 - 100) / 2 = 20.
    m_strip.setIconWidth(140);
    EXPECT_EQ(part(QStringLiteral("imgPicture1"))->geometry(), QRect(5 + 20, 115, 100, 100))
        << "one column; the square picture centred in its wider cell";
    EXPECT_EQ(part(QStringLiteral("imgSelection1"))->geometry(), QRect(5, 115, 140, 100));
    const QRect shown = shownPicture(1);
    EXPECT_EQ(shown.size(), QSize(100, 75)) << "the 40 × 30 picture keeps its proportions";
    EXPECT_EQ(part(QStringLiteral("imgWeb1"))->geometry().bottomLeft(), shown.bottomLeft());
    // The right edge of a QRect is its last pixel inside, so adding 2 leaves a gap of one pixel
    // between the marks.
    EXPECT_EQ(
        part(QStringLiteral("imgDelete1"))->geometry().left(), part(QStringLiteral("imgWeb1"))->geometry().right() + 2);
}

TEST_F(PictureStrip, ShiftAndCtrlClicksSelectAsInAList)
{
    addPictures(6);
    QSignalSpy selections(&m_strip, &TkxImgList::selectionChanged);
    clickPicture(2);
    // The plain click on 2 sets the start of the range, and Shift extends it to 5. Ctrl then
    // switches 3 alone, and a later plain click replaces the whole selection.
    clickPicture(5, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<int>{2, 3, 4, 5}));
    clickPicture(3, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<int>{2, 4, 5}));
    EXPECT_GT(selections.count(), 0);
    clickPicture(0);
    EXPECT_EQ(selected(), QList<int>{0});
    // The second column ends at x = 214, so this point lies beside the pictures, on the bare area.
    QTest::mouseClick(part<QWidget>(QStringLiteral("sbImagesArea")), Qt::LeftButton, Qt::NoModifier, {225, 300});
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(part(QStringLiteral("imgSelection0"))->isVisible());
}

TEST_F(PictureStrip, TheMenuOffersDefaultAndDeleteOnlyOnAPicture)
{
    addPictures(2);
    auto *menu = part<QMenu>(QStringLiteral("pmImages"));
    auto *asDefault = part<QAction>(QStringLiteral("aImgDefault"));
    auto *toDelete = part<QAction>(QStringLiteral("aImgDel"));

    // The right click selects the picture as well as opening the menu, and it returns while the
    // menu is still open.
    clickPicture(1, Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(asDefault->isEnabled() && toDelete->isEnabled());
    EXPECT_EQ(selected(), QList<int>{1});
    menu->close();
    // The action works on the selection, which outlasts the closing of the menu.
    asDefault->trigger();
    EXPECT_EQ(m_strip.DefaultIndex(), 1);
    toDelete->trigger();
    EXPECT_TRUE(m_strip.GetDeleted(1));

    QTest::mouseClick(part<QWidget>(QStringLiteral("sbImagesArea")), Qt::RightButton, Qt::NoModifier, {225, 300});
    ASSERT_TRUE(menu->isVisible());
    EXPECT_FALSE(asDefault->isEnabled() || toDelete->isEnabled());
    menu->close();
}

TEST_F(PictureStrip, TheDefaultGoesWithADeletionMarkAndDoesNotComeBack)
{
    addPictures(3);
    QSignalSpy defaults(&m_strip, &TkxImgList::defaultSet);
    m_strip.SetDefaultImage(1);
    EXPECT_EQ(m_strip.DefaultIndex(), 1);
    EXPECT_EQ(defaults.count(), 1);
    auto *mark = part(QStringLiteral("DefaultMark"));
    EXPECT_TRUE(mark->isVisible());
    // Both positions are in the same parent's coordinates. The mark sits on the corner of the
    // visible picture, here (115, 17), and not on the corner of its square at (115, 5).
    EXPECT_EQ(mark->pos(), shownPicture(1).topLeft());

    // The same mark works as a switch: the first click marks the picture and takes the default
    // away, the second only removes the mark.
    QTest::mouseClick(part(QStringLiteral("imgDelete1")), Qt::LeftButton);
    EXPECT_TRUE(m_strip.GetDeleted(1));
    EXPECT_EQ(m_strip.DefaultIndex(), -1);
    EXPECT_FALSE(mark->isVisible());
    QTest::mouseClick(part(QStringLiteral("imgDelete1")), Qt::LeftButton);
    EXPECT_FALSE(m_strip.GetDeleted(1));
    EXPECT_EQ(m_strip.DefaultIndex(), -1) << "unmarking does not restore the default";

    m_strip.SetDeleted(2, true);
    m_strip.SetDefaultImage(2);
    EXPECT_EQ(m_strip.DefaultIndex(), -1) << "a picture marked for deletion cannot become the default";
    // Picture 0 becomes the default first, so that the index out of range has something to remove.
    m_strip.SetDefaultImage(0);
    m_strip.SetDefaultImage(9);
    EXPECT_EQ(m_strip.DefaultIndex(), -1) << "an index out of range removes the default";
    // Only setting 1 and setting 0 announced a default. The deletion mark, the refused picture 2
    // and the removal through index 9 did not.
    EXPECT_EQ(defaults.count(), 2);
}

TEST_F(PictureStrip, WithoutEditingMarksSwitchesAndTheDefaultStayAsTheyAre)
{
    addPictures(2);
    // The click is tried with editing allowed first, so the same click having no effect later is
    // due to the setting.
    QTest::mouseClick(part(QStringLiteral("imgWeb0")), Qt::LeftButton);
    EXPECT_TRUE(m_strip.GetPostToWeb(0)) << "with editing the switch toggles";

    m_strip.setAllowEditing(false);
    QSignalSpy changed(&m_strip, &TkxImgList::changed);
    EXPECT_FALSE(part(QStringLiteral("imgDelete1"))->isVisible());
    QTest::mouseClick(part(QStringLiteral("imgWeb1")), Qt::LeftButton);
    // The mark is hidden by now but is clicked all the same, so the refusal does not rest on its
    // being out of sight.
    QTest::mouseClick(part(QStringLiteral("imgDelete1")), Qt::LeftButton);
    m_strip.SetDefaultImage(1);
    EXPECT_FALSE(m_strip.GetPostToWeb(1));
    EXPECT_FALSE(m_strip.GetDeleted(1));
    EXPECT_EQ(m_strip.DefaultIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PictureStrip, TakesItsTextsFromTheLanguageManager)
{
    TxLngManager manager;
    // The real language files are read from the staged client folder, so VT_STAGE_DIR must name
    // the stage for this test to pass.
    manager.setCfgFile(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/LNG/lng.ini")));
    manager.setActive(true);
    manager.setActiveLngDesc(QStringLiteral("RUS"));
    // The picture is added before the manager is set, so texts of parts that already exist have to
    // change too.
    addPictures(1);
    m_strip.setLangMan(&manager);
    EXPECT_EQ(part<QAction>(QStringLiteral("aImgAdd"))->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(part(QStringLiteral("imgDelete0"))->toolTip(), QStringLiteral("Пометить изображение на удаление"));
    EXPECT_EQ(part(QStringLiteral("lNoImages"))->text(), QStringLiteral("Нет изображений"));

    const QString broken = writeFile(QStringLiteral("broken.png"), QByteArray("broken"));
    m_strip.AddImageFromFile(broken);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Не удалось добавить изображение: ")))
        << m_messages[0].toStdString();
}

} // namespace
