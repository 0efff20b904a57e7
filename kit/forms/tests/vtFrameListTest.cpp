// The frame list holds each frame once by class name and tag, keeps exactly
// one current frame enabled and shown, and closes every frame it frees.

#include "kit/forms/vtFrameList.h"

#include "kit/forms/FormRegistry.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A frame that writes the calls it gets into a log shared with the other frames, so that a test
// can check their order across frames. Activation is kept as a flag instead and leaves no entry.
class TestFrame : public QWidget, public IListFrame
{
public:
    TestFrame(QWidget *host, QStringList &log, const QString &className, int tag)
        : QWidget(host), m_log(log), m_className(className), m_tag(tag)
    {
    }

    QWidget *widget() override { return this; }
    QString ClassName() const override { return m_className; }
    int Tag() const override { return m_tag; }
    void setActivated(bool activated) override { Activated = activated; }
    void UpdateActionList() override
    {
        // Records the enabled state at the moment of the call, which shows that the list switches
        // the widget before it asks for the update.
        record(isEnabled() ? QStringLiteral("update enabled") : QStringLiteral("update disabled"));
    }
    void SetCaptions() override { record(QStringLiteral("captions")); }
    void SetOnDate(const QDateTime &date) override { record(QStringLiteral("date ") + date.date().toString(Qt::ISODate)); }
    void DoClose() override { record(QStringLiteral("close")); }

    bool Activated = false;

private:
    // Gives entries such as "TfmBank/0 close": class name, tag, call.
    void record(const QString &call) { m_log.append(QStringLiteral("%1/%2 %3").arg(m_className).arg(m_tag).arg(call)); }

    // A reference to the fixture's log, so the entries of a frame can still be read after the list
    // has freed it.
    QStringList &m_log;
    QString m_className;
    int m_tag;
};

class FrameList : public ::testing::Test
{
protected:
    FrameList()
    {
        // Names one class tagless for the lookups by class name. The tests make their frames
        // themselves, so create is there only to complete the entry.
        forms.add({.className = QStringLiteral("TfmMaterials"),
                   .create = [] { return std::make_unique<QWidget>(); },
                   .frame = FrameTraits{.tagless = true}});
        host.show();
    }

    TestFrame *frame(const QString &className, int tag = 0)
    {
        // The host is the parent, but the list frees the frames it holds. Deleting a child widget
        // takes it off its parent, so the host does not free it again.
        return new TestFrame(&host, log, className, tag);
    }
    // Asks about visibility relative to the host, so the answer does not depend on the state of
    // the host's own window.
    bool isShown(TestFrame *frame) const { return frame->isVisibleTo(&host); }

    FormRegistry forms;
    QWidget host;
    QStringList log;
    // Declared last and so destroyed first: its destructor closes and deletes the frames, which
    // needs the log they write to and the host they are children of.
    TvtFrameList list{nullptr, forms};
};

TEST_F(FrameList, HoldsAFrameOncePerClassAndTag)
{
    TestFrame *waybills = frame(QStringLiteral("TfmWaybill"), 14);
    list.AddFrame(waybills, true);
    // Lives on the stack because the list must refuse it: the key TfmWaybill/14 is taken, so the
    // list neither holds nor deletes it, and it leaves the host at the end of the test.
    TestFrame twin(&host, log, QStringLiteral("TfmWaybill"), 14);
    list.AddFrame(&twin, true);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Current(), waybills);
    list.AddFrame(frame(QStringLiteral("TfmWaybill"), 15), false);
    EXPECT_EQ(list.GetCount(), 2) << "another tag is another frame";
    EXPECT_TRUE(list.FrameExists(QStringLiteral("TfmWaybill"), 15));
    EXPECT_FALSE(list.FrameExists(QStringLiteral("TfmWaybill"), 16));
    EXPECT_FALSE(isShown(static_cast<TestFrame *>(list.GetFrame(1))));
}

TEST_F(FrameList, ShowingAFrameMakesItTheOnlyEnabledAndShownOne)
{
    TestFrame *measures = frame(QStringLiteral("TfmMeasures"));
    TestFrame *banks = frame(QStringLiteral("TfmBank"));
    list.AddFrame(measures, true);
    list.AddFrame(banks, false);
    measures->Activated = true;
    QSignalSpy changes(&list, &TvtFrameList::OnChange);
    // Drops the entry made while the first frame was added and shown, so that only the switch is
    // compared.
    log.clear();
    list.ShowFrame(QStringLiteral("TfmBank"), 0);
    EXPECT_EQ(list.Current(), banks);
    EXPECT_EQ(list.CurrentClassName(), u"TfmBank");
    EXPECT_TRUE(isShown(banks));
    EXPECT_TRUE(banks->isEnabled());
    EXPECT_FALSE(isShown(measures));
    EXPECT_FALSE(measures->isEnabled());
    EXPECT_FALSE(measures->Activated);
    EXPECT_TRUE(banks->Activated) << "the frame shown takes its refreshes";
    // The old frame is updated first, already disabled, and then the new one, already enabled.
    EXPECT_EQ(log, (QStringList{QStringLiteral("TfmMeasures/0 update disabled"),
                                QStringLiteral("TfmBank/0 update enabled")}));
    EXPECT_EQ(changes.count(), 1);

    log.clear();
    list.ShowFrame(QStringLiteral("TfmBank"), 0);
    EXPECT_TRUE(log.isEmpty()) << "the current frame again";
}

TEST_F(FrameList, FramesTheRegistryNamesTaglessAreFoundByClassNameAlone)
{
    TestFrame *goods = frame(QStringLiteral("TfmMaterials"));
    list.AddFrame(frame(QStringLiteral("TfmMeasures")), true);
    list.AddFrame(goods, false);
    // The frame has tag 0, yet the request for tag 5 finds it, because the registry names its
    // class tagless.
    list.ShowFrame(QStringLiteral("TfmMaterials"), 5);
    EXPECT_EQ(list.Current(), goods);
    list.ShowFrame(QStringLiteral("TfmMeasures"), 0);
    TestFrame *measures = static_cast<TestFrame *>(list.GetFrame(0));
    ASSERT_TRUE(measures->Activated);
    list.ShowFrameByName(QStringLiteral("TfmMaterials"));
    EXPECT_EQ(list.Current(), goods);
    EXPECT_TRUE(goods->Activated) << "shown by name";
    EXPECT_FALSE(measures->Activated) << "the frame hidden by name";
    EXPECT_TRUE(isShown(goods));
}

TEST_F(FrameList, AFrameThatIsNotHeldChangesNothing)
{
    TestFrame *measures = frame(QStringLiteral("TfmMeasures"));
    list.AddFrame(measures, true);
    measures->Activated = true;
    QSignalSpy changes(&list, &TvtFrameList::OnChange);
    log.clear();
    list.ShowFrame(QStringLiteral("TfmBank"), 0);
    // The class matches the current frame but the tag does not (3 against 0), so this is neither
    // the current frame again nor another one that is held.
    list.ShowFrame(QStringLiteral("TfmMeasures"), 3);
    list.ShowFrameByName(QStringLiteral("TfmBank"));
    EXPECT_EQ(list.Current(), measures);
    EXPECT_EQ(list.CurrentClassName(), u"TfmMeasures");
    EXPECT_TRUE(isShown(measures));
    EXPECT_TRUE(measures->Activated) << "the shown frame goes on taking its refreshes";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FrameList, AnEmptyClassNameLeavesNoCurrentFrame)
{
    TestFrame *measures = frame(QStringLiteral("TfmMeasures"));
    list.AddFrame(measures, true);
    // Unlike a name that is not held, an empty name is a request in its own right: the current
    // frame is hidden and none takes its place.
    list.ShowFrame(QString(), 0);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_TRUE(list.CurrentClassName().isEmpty());
    EXPECT_FALSE(isShown(measures));
}

TEST_F(FrameList, PassesCaptionsAndDatesToEveryFrameAndClosesEveryFrameItFrees)
{
    // A QPointer turns null when its widget is deleted, which lets the test see that the list has
    // freed the frames.
    QPointer<TestFrame> measures = frame(QStringLiteral("TfmMeasures"));
    QPointer<TestFrame> banks = frame(QStringLiteral("TfmBank"));
    list.AddFrame(measures, true);
    list.AddFrame(banks, false);
    log.clear();
    list.SetCaptions();
    list.SetOnDate(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    list.FreeFrames();
    // Each call reaches the frames in the order they were added, and one call is through with both
    // frames before the next begins.
    EXPECT_EQ(log, (QStringList{QStringLiteral("TfmMeasures/0 captions"), QStringLiteral("TfmBank/0 captions"),
                                QStringLiteral("TfmMeasures/0 date 2024-05-17"), QStringLiteral("TfmBank/0 date 2024-05-17"),
                                QStringLiteral("TfmMeasures/0 close"), QStringLiteral("TfmBank/0 close")}));
    EXPECT_TRUE(measures.isNull());
    EXPECT_TRUE(banks.isNull());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Current(), nullptr);
}

} // namespace
