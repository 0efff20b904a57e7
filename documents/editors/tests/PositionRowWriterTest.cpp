// Writing one row of a document's positions: which row is written, with which
// id, its extra taxes, and a write given up halfway that leaves the table as
// it was.

#include "documents/editors/PositionRowWriter.h"

#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The two ids differ, so a test can tell from the ids in the table whether the stored row was
// edited or another one was appended.
constexpr int Stored = -1;
constexpr int Fresh = -7;

// Walks the table with its own cursor and leaves it past the last row, so code after a call can't
// rely on a current row.
QList<DocPos> rowsOf(DocModel &doc)
{
    QList<DocPos> rows;
    for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
        rows.append(DocPosTable::read(doc.mdDet));
    return rows;
}

class PositionRowWriting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tax 3 is the one extra tax that gets fields, and they are added before the first row is
        // appended.
        doc.addTaxFields({3});
        doc.mdDet.append();
        DocPos nut;
        nut.posid = Stored;
        nut.matid = 7;
        nut.amount = 2;
        DocPosTable::write(doc.mdDet, nut);
        doc.mdDet.post();
    }

    DocModel doc;
};

struct TargetCase
{
    const char *name;
    // The id handed to the writer; 0 asks for a new row.
    int storedId;
    // The ids of the table's rows after the write, and the amount of the row written.
    QList<int> ids;
    int written;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of the bytes of the struct.
void PrintTo(const TargetCase &c, std::ostream *os)
{
    *os << c.name;
}

class RowTarget : public PositionRowWriting, public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(RowTarget, AStoredRowIsEditedAnyOtherIsAppendedWithTheNewId)
{
    const TargetCase &c = GetParam();
    {
        // The inner block destroys the writer before the table is read, so the checks see what
        // remains once it is gone.
        PositionRowWriter writer(doc.mdDet, c.storedId, [] { return Fresh; });
        writer.pos.amount = 5;
        writer.write();
        writer.post();
    }
    QList<int> ids;
    // Stays 0 if no row has the expected id, so the comparison with 5 fails as well.
    double writtenAmount = 0;
    for (const DocPos &row : rowsOf(doc)) {
        ids.append(row.posid);
        if (row.posid == c.written)
            writtenAmount = row.amount;
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_DOUBLE_EQ(writtenAmount, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowTarget,
                         ::testing::Values(TargetCase{"a stored row", Stored, {Stored}, Stored},
                                           TargetCase{"a new row", 0, {Stored, Fresh}, Fresh},
                                           TargetCase{"a row the table no longer holds", -3, {Stored, Fresh}, Fresh}));

TEST_F(PositionRowWriting, AWriteGivenUpHalfwayLeavesTheTableAsItWas)
{
    const QList<DocPos> before = rowsOf(doc);
    for (const int storedId : {Stored, 0}) {
        SCOPED_TRACE(storedId);
        try {
            PositionRowWriter writer(doc.mdDet, storedId, [] { return Fresh; });
            writer.pos.amount = 9;
            writer.write();
            // Thrown after write() and before post(), so the writer is destroyed by stack
            // unwinding with its row still unposted.
            throw std::runtime_error("refused");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(doc.mdDet.state(), TDataSetState::Browse);
        EXPECT_EQ(rowsOf(doc), before);
    }
}

TEST_F(PositionRowWriting, TheTaxesTheTableHasFieldsForAreWritten)
{
    PositionRowWriter writer(doc.mdDet, Stored, [] { return Fresh; });
    writer.write();
    // Tax 4 has no fields in the table: its figures must be passed over without an error and
    // without a field being added.
    writer.writeTaxes({{3, 1.5, 0.25}, {4, 2, 1}});
    writer.post();

    EXPECT_DOUBLE_EQ(doc.mdDet.fieldByName(DocPosTable::taxRateField(3))->asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(doc.mdDet.fieldByName(DocPosTable::taxSumField(3))->asFloat(), 0.25);
    EXPECT_EQ(doc.mdDet.findField(DocPosTable::taxRateField(4)), nullptr);
}

} // namespace
