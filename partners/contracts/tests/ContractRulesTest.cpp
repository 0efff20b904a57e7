// The rules of contracts that need no server: the sum and amount modes, the
// status transitions, fulfilment compared in cents, what a pick answers, the
// journal's status filter, and which attached files may be opened.

#include "partners/contracts/ContractFile.h"
#include "partners/contracts/ContractRules.h"

#include "common/MessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The table below fills these members and the nested ContractSumMode by position. Every value
// there is a plain true or false, so reordering the members would still compile while the rows
// came to mean something else.
struct SumModeCase
{
    bool manualSumm;
    bool manualAmount;
    ContractSumMode expected;
};

class ContractSumModes : public ::testing::TestWithParam<SumModeCase>
{};

// Compares the mode flag by flag, so a failure names the flag that differs rather than only the
// row.
TEST_P(ContractSumModes, DecideWhichEditsTheUserTypesAndWhichFollowTheLines)
{
    const SumModeCase &c = GetParam();
    const ContractSumMode mode = contractSumMode(c.manualSumm, c.manualAmount);
    EXPECT_EQ(mode.summTyped, c.expected.summTyped);
    EXPECT_EQ(mode.amountTyped, c.expected.amountTyped);
    EXPECT_EQ(mode.allAmountEnabled, c.expected.allAmountEnabled);
    EXPECT_EQ(mode.lineAmountEditable, c.expected.lineAmountEditable);
    EXPECT_EQ(mode.linePriceEditable, c.expected.linePriceEditable);
}

// The four rows are all the combinations of the two boxes. The first two expect the same mode,
// which pins the rule that the amount box has no effect until the sum box is ticked.
INSTANTIATE_TEST_SUITE_P(
    Table, ContractSumModes,
    ::testing::Values(
        // Both follow the lines; the lines are edited whole.
        SumModeCase{false, false, {false, false, false, true, true}},
        // A ticked amount box without the sum box counts as unticked.
        SumModeCase{false, true, {false, false, false, true, true}},
        // The sum is typed, the amount follows; the lines keep no prices.
        SumModeCase{true, false, {true, false, true, true, false}},
        // Both typed: the lines have neither prices nor amounts.
        SumModeCase{true, true, {true, true, true, false, false}}));

// One requested change. The statuses are kept as plain ints so that the table can also hold values
// outside the four known ones.
struct StatusCase
{
    int from;
    int to;
    bool allowed;
};

class ContractStatusChanges : public ::testing::TestWithParam<StatusCase>
{};

TEST_P(ContractStatusChanges, FollowTheFixedTransitions)
{
    const StatusCase &c = GetParam();
    EXPECT_EQ(statusChangeAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// Every allowed change starts or ends at status 1: 0 and 1 lead to each other, and 2 and 3 are
// reached from 1 and lead back only to it. Staying at 0 or 1 is refused as a change, and so is a
// start from an unknown status such as 4 or -1.
INSTANTIATE_TEST_SUITE_P(Table, ContractStatusChanges,
                         ::testing::Values(StatusCase{0, 0, false}, StatusCase{0, 1, true}, StatusCase{0, 2, false},
                                           StatusCase{0, 3, false}, StatusCase{1, 0, true}, StatusCase{1, 1, false},
                                           StatusCase{1, 2, true}, StatusCase{1, 3, true}, StatusCase{2, 0, false},
                                           StatusCase{2, 1, true}, StatusCase{2, 3, false}, StatusCase{3, 0, false},
                                           StatusCase{3, 1, true}, StatusCase{3, 2, false}, StatusCase{4, 1, false},
                                           StatusCase{-1, 0, false}));

// The nested braces fill the figures by position: first the two remainders, then the paid and the
// shipped sums. Payment and shipment carry opposite signs, so a fully paid shipment of 100 reads
// -100 and 100.
struct FulfilmentCase
{
    ContractFigures figures;
    bool fulfilled;
};

class ContractFulfilment : public ::testing::TestWithParam<FulfilmentCase>
{};

TEST_P(ContractFulfilment, NeedsNothingLeftAndThePaidSumAsLargeAsTheShippedInCents)
{
    EXPECT_EQ(isFulfilled(GetParam().figures), GetParam().fulfilled);
}

// In doubles 0.1 + 0.2 is slightly more than 0.3, yet both are 30 cents, so that row is fulfilled.
// Likewise 100.004 rounds to 10000 cents and matches 100, while 100.01 is 10001 cents and does
// not. Remainders as small as 0.00001 count as nothing left, whichever their sign.
INSTANTIATE_TEST_SUITE_P(
    Table, ContractFulfilment,
    ::testing::Values(FulfilmentCase{{0, 0, -100, 100}, true}, FulfilmentCase{{0, 0, -90, 100}, false},
                      FulfilmentCase{{1, 0, -100, 100}, false}, FulfilmentCase{{0, 5, -100, 100}, false},
                      // Sums that differ only below a cent, as doubles add up.
                      FulfilmentCase{{0, 0, -(0.1 + 0.2), 0.3}, true},
                      FulfilmentCase{{0.00001, -0.00001, -100.004, 100}, true},
                      FulfilmentCase{{0, 0, -100.01, 100}, false},
                      // The same sign on both sides is not a payment of the shipment.
                      FulfilmentCase{{0, 0, 100, 100}, false}));

TEST(ContractJournalRules, OnlyADraftIsEditableAndOnlyAContractInForceIsPicked)
{
    // Editing and picking exclude each other: the draft is the one status that may be edited, and
    // the contract in force the one whose ID comes back from a pick. The other statuses answer 0
    // instead of the 42 passed in.
    const struct
    {
        int status;
        bool editable;
        int picked;
    } cases[] = {{csDraft, true, 0}, {csInForce, false, 42}, {csBroken, false, 0}, {csFulfilled, false, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(isContractEditable(c.status), c.editable) << c.status;
        EXPECT_EQ(pickedContractID(c.status, 42), c.picked) << c.status;
    }
}

TEST(ContractJournalRules, TheStatusFilterItemsAskForTheirStatus)
{
    // The items do not follow the order of the statuses: item 1 asks for status 1 and item 2 for
    // status 0, then items 3 and 4 ask for 2 and 3. Item 0 and the unknown item 7 both give -1,
    // which is none of the four statuses.
    const std::pair<int, int> cases[] = {{0, -1}, {2, 0}, {1, 1}, {3, 2}, {4, 3}, {7, -1}};
    for (const auto &[item, status] : cases)
        EXPECT_EQ(statusOfFilterItem(item), status) << item;
}

// ---- attached files ---------------------------------------------------------------

class ContractFiles : public ::testing::Test
{
protected:
    // Replaces the message dialog and the file opener with handlers that record what they receive,
    // so no test waits for a person or starts a viewer. A confirmation gets the current answer;
    // other messages get OK.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request.text);
            return request.kind == mdkConfirmation ? answer : int(mrOk);
        });
        SetContractFileOpener([this](const QUrl &file) {
            opened.append(file);
            return true;
        });
    }
    // Both handlers hold a pointer to this fixture, so they must be removed before it is
    // destroyed.
    void TearDown() override
    {
        SetContractFileOpener(nullptr);
        SetMessageDlgHandler(nullptr);
    }

    // Creates a file with some content and returns its path. The default permissions have no
    // execute bit, so with them the name alone decides the outcome. EXPECT is used because a fatal
    // ASSERT cannot stand in a function that returns a value.
    QString file(const QString &name, QFileDevice::Permissions permissions = QFileDevice::ReadOwner
                                                                                 | QFileDevice::WriteOwner)
    {
        const QString path = folder.filePath(name);
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("content");
        made.close();
        // The permissions come last because some callers leave out the write right, which the
        // writing above needs.
        made.setPermissions(permissions);
        return path;
    }

    QTemporaryDir folder;
    QStringList messages;
    QList<QUrl> opened;
    // The message handler reads this at each question, so a test may change the reply between two
    // calls.
    int answer = mrYes;
};

TEST_F(ContractFiles, OnlyAnExistingRegularDocumentThatIsNoProgramMayBeOpened)
{
    // A folder with a document's name shows that the extension alone is not enough.
    QDir(folder.path()).mkdir(QStringLiteral("contract.pdf"));
    // The files are created while this array is being built. The run.pdf row has an acceptable
    // extension but an execute bit, so the permission decides; signed.PDF shows that the case of
    // the extension does not matter, and the last row that surrounding spaces are dropped.
    const struct
    {
        QString path;
        AttachmentState state;
    } cases[] = {
        {QString(), AttachmentState::Blank},
        {QStringLiteral("   "), AttachmentState::Blank},
        {folder.filePath(QStringLiteral("missing.pdf")), AttachmentState::Missing},
        {folder.filePath(QStringLiteral("contract.pdf")), AttachmentState::NotAFile},
        {file(QStringLiteral("run.pdf"), QFileDevice::ReadOwner | QFileDevice::ExeOwner), AttachmentState::Executable},
        {file(QStringLiteral("setup.sh")), AttachmentState::NotADocument},
        {file(QStringLiteral("tool.desktop")), AttachmentState::NotADocument},
        {file(QStringLiteral("noextension")), AttachmentState::NotADocument},
        {file(QStringLiteral("signed.PDF")), AttachmentState::Openable},
        {u' ' + file(QStringLiteral("terms.odt")) + u' ', AttachmentState::Openable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attachmentState(c.path), c.state) << c.path.toStdString();
}

TEST_F(ContractFiles, ARefusedFileIsNamedAndNeverOpened)
{
    QDir(folder.path()).mkdir(QStringLiteral("folder.pdf"));
    // One path for each reason to refuse: missing, a folder, executable, and not a document type.
    const QString refused[] = {folder.filePath(QStringLiteral("missing.pdf")), folder.filePath(QStringLiteral("folder.pdf")),
                               file(QStringLiteral("run.pdf"), QFileDevice::ReadOwner | QFileDevice::ExeOwner),
                               file(QStringLiteral("script.sh"))};
    for (const QString &path : refused) {
        // Cleared for each path, so the count of one below belongs to this path alone.
        messages.clear();
        EXPECT_FALSE(OpenContractFile(path));
        ASSERT_EQ(messages.size(), 1) << path.toStdString();
        EXPECT_TRUE(messages.first().contains(path)) << messages.first().toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ContractFiles, ADocumentOpensAsALocalFileOnlyAfterTheUserSawItsPathAndAgreed)
{
    const QString path = file(QStringLiteral("contract.pdf"));
    answer = mrNo;
    EXPECT_FALSE(OpenContractFile(path));
    ASSERT_EQ(messages.size(), 1);
    // The question must show the canonical path, with symbolic links resolved, because that is
    // also the path handed to the opener below.
    EXPECT_TRUE(messages.first().contains(QFileInfo(path).canonicalFilePath()));
    EXPECT_TRUE(opened.isEmpty());

    answer = mrYes;
    EXPECT_TRUE(OpenContractFile(path));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_EQ(opened.first().toLocalFile(), QFileInfo(path).canonicalFilePath());
}

TEST_F(ContractFiles, ABlankPathDoesNothing)
{
    // A path of spaces counts as no file at all, so unlike a refused file it brings no message.
    EXPECT_FALSE(OpenContractFile(QStringLiteral("  ")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
