// The clipboard texts of cut goods and services, and the record of rows
// dragged from a frame's grid.

#include "shell/navtree/NavDragRecord.h"
#include "shell/navtree/TreeEditing.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that clipboard texts are read strictly and that a drag record survives its trip through
// mime data. Each ClipboardCase pairs a text with the ids it should give, where nullopt means that
// the whole text is refused, not just its bad part. The record tests pack a record with toMimeData
// and read it back with fromMimeData.
struct ClipboardCase
{
    const char *text;
    std::optional<QList<int>> ids;
};

// GoogleTest finds this function through the type's namespace and prints the text of a failed case
// with it, not the raw bytes of the struct.
void PrintTo(const ClipboardCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ClipboardIds : public ::testing::TestWithParam<ClipboardCase>
{};

TEST_P(ClipboardIds, AreReadStrictlyOrNotAtAll)
{
    // The goods prefix is always the one asked for, so the text with the services prefix must be
    // refused.
    EXPECT_EQ(ParseClipboardIds(QString::fromUtf8(GetParam().text), GoodsClipboardPrefix), GetParam().ids);
}

// One semicolon at the end is allowed, but an empty part, a sign, a space, a leading zero or the
// number 0 refuses everything. 99999999999 is refused because it is above 2147483647, the largest
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardIds,
    ::testing::Values(ClipboardCase{"Tamvero:mat:12;7;300", QList<int>{12, 7, 300}},
                      ClipboardCase{"Tamvero:mat:5", QList<int>{5}},
                      ClipboardCase{"Tamvero:mat:5;6;", QList<int>{5, 6}},
                      ClipboardCase{"Tamvero:svc:5;6", std::nullopt},
                      ClipboardCase{"tamvero:mat:5", std::nullopt},
                      ClipboardCase{"Tamvero:mat:", std::nullopt},
                      ClipboardCase{"Tamvero:mat:;", std::nullopt},
                      ClipboardCase{"Tamvero:mat:5;;6", std::nullopt},
                      ClipboardCase{"Tamvero:mat:5;x", std::nullopt},
                      ClipboardCase{"Tamvero:mat:5; 6", std::nullopt},
                      ClipboardCase{"Tamvero:mat:-5", std::nullopt},
                      ClipboardCase{"Tamvero:mat:+5", std::nullopt},
                      ClipboardCase{"Tamvero:mat:0", std::nullopt},
                      ClipboardCase{"Tamvero:mat:05", std::nullopt},
                      ClipboardCase{"Tamvero:mat:5.0", std::nullopt},
                      ClipboardCase{"Tamvero:mat:99999999999", std::nullopt},
                      ClipboardCase{"Tamvero:mat:5) or (1=1", std::nullopt}));

GoodsDragRecord servicesRecord()
{
    GoodsDragRecord record;
    record.ID = 510;
    record.SourceGroupID = 500;
    record.Caption = QStringLiteral("Oil change");
    record.SourceGrid = QStringLiteral("dbgServices");
    record.FrameKind = fkServices;
    record.Rows = {{510, QStringLiteral("Oil change")}, {511, QStringLiteral("Tyres")}};
    return record;
}

TEST(DragRecord, TravelsWhole)
{
    const GoodsDragRecord record = servicesRecord();
    const std::unique_ptr<QMimeData> data(record.toMimeData());
    EXPECT_EQ(GoodsDragRecord::fromMimeData(data.get()), record);
}

// A caption of 100 characters comes back as its first 64; the rest of the record does not matter
// here.
TEST(DragRecord, KeepsAtMostSixtyFourCharactersOfItsCaption)
{
    GoodsDragRecord record = servicesRecord();
    record.Caption = QString(100, u'x');
    const std::unique_ptr<QMimeData> data(record.toMimeData());
    EXPECT_EQ(GoodsDragRecord::fromMimeData(data.get())->Caption, QString(64, u'x'));
}

TEST(DragRecord, IsNotReadFromOtherOrDamagedData)
{
    QMimeData text;
    text.setText(QStringLiteral("510"));
    EXPECT_FALSE(GoodsDragRecord::fromMimeData(&text));
    EXPECT_FALSE(GoodsDragRecord::fromMimeData(nullptr));

    const std::unique_ptr<QMimeData> whole(servicesRecord().toMimeData());
    QMimeData cut;
    // The type is right but the last 6 bytes are gone, so the refusal has to come from reading the
    // content.
    cut.setData(GoodsDragRecord::mimeType(), whole->data(GoodsDragRecord::mimeType()).chopped(6));
    EXPECT_FALSE(GoodsDragRecord::fromMimeData(&cut));
}

} // namespace
