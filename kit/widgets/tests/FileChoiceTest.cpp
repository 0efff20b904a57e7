// The file dialogs run through the modal runner, so a test plays the user
// who picks a file to open or to write, or cancels.

#include "kit/widgets/FileChoice.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Chooser = QString (*)(QWidget *, const QString &, const QString &, const QString &);

// One run of a chooser: the function called, the mode its dialog must open in, and what the user
// does there.
struct ChoiceCase
{
    const char *name;
    Chooser choose;
    QFileDialog::AcceptMode mode;
    const char *picked;  // nullptr: the user cancels
    // True makes the test create the file beforehand, since a dialog that opens files expects an
    // existing one.
    bool pickedExists;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(FileChoice, AnswersTheFileTheUserPicksInTheDialog)
{
    const ChoiceCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An empty path stands for cancelling: it tells the answerer to reject, and it is also the
    // answer expected from the chooser.
    const QString path = c.picked ? folder.filePath(QString::fromLatin1(c.picked)) : QString();
    if (c.pickedExists) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString caption;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString chosen;
    {
        // The answerer must stand before the chooser is called, because that call does not return
        // until its dialog is closed. The cast to a reference throws if some other kind of dialog
        // comes up.
        const ModalAnswererScope user([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            caption = files.windowTitle();
            mode = files.acceptMode();
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            files.selectFile(path);
            dialog.accept();
        });
        chosen = c.choose(nullptr, QStringLiteral("Logo"), folder.path(), QStringLiteral("Pictures (*.bmp *.xlsx)"));
    }
    EXPECT_EQ(caption, u"Logo");
    EXPECT_EQ(mode, c.mode);
    // Both sides are cleaned, so a doubled or different separator in the path does not count as
    // another file.
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(path));
}

// The names of the cases contain spaces, which GoogleTest does not allow in test names, so the
// suffix is built from the index: case0, case1, case2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileChoice,
    ::testing::Values(
        ChoiceCase{"an existing file to open", ChooseFileToOpen, QFileDialog::AcceptOpen, "logo.bmp", true},
        ChoiceCase{"a new file to write", ChooseFileToSave, QFileDialog::AcceptSave, "goods.xlsx", false},
        ChoiceCase{"a cancelled choice", ChooseFileToOpen, QFileDialog::AcceptOpen, nullptr, false}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
