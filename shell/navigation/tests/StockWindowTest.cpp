/*
 * Opens the stock section and checks which node the tree stands on: after reopening, for a window
 * bound to one warehouse, and when the frame reports a warehouse. The selection is compared as the
 * path of captions from the root down. SetUp clears the remembered node ids, which outlive a
 * window and would otherwise carry one test's position into the next.
 */
#include "NavigationFixture.h"

#include "common/RegistryValues.h"
#include "shell/navigation/NavigationValues.h"

namespace {

class StockWindow : public NavigationWindowTest
{
protected:
    void SetUp() override
    {
        NavigationWindowTest::SetUp();
        LastNodeID() = -1;
        LastPNodeID() = -1;
        logInAsAdministrator();
    }

    // The stock tree by warehouse, with the goods groups under the warehouses.
    static void showGroupsUnderWarehouses()
    {
        // Both values have to be written before openWindow, so that they are in place when the
        // window is created.
        const QString key = QStringLiteral("Software\\Fenwald\\Dorna\\TfrmCCMain");
        WriteToRegInt(key, QStringLiteral("WMatShowType"), 0, RegRoot::HKCU);
        WriteToRegInt(key, QStringLiteral("WMatShowType2"), 1, RegRoot::HKCU);
    }

    QStringList pathOfSelection() const
    {
        QStringList path;
        // Walks from the current node up to its root and prepends each caption; the result is
        // empty when nothing is selected.
        for (QTreeWidgetItem *item = tree().currentItem(); item; item = item->parent())
            path.prepend(item->text(0));
        return path;
    }
};

TEST_F(StockWindow, ReopensOnTheGoodsGroupAndTheWarehouseItWasClosedOn)
{
    showGroupsUnderWarehouses();
    openWindow(nvStock);
    QTreeWidgetItem *hammers = childOf(childOf(childOf(node(QStringLiteral("Stock")), QStringLiteral("South")),
                                               QStringLiteral("Tools")),
                                       QStringLiteral("Hammers"));
    click(hammers);
    ASSERT_EQ(pathOfSelection(), (QStringList{QStringLiteral("Stock"), QStringLiteral("South"),
                                              QStringLiteral("Tools"), QStringLiteral("Hammers")}));
    window.reset();
    // With groups under each warehouse the same group can appear several times, so the group id 82
    // needs the warehouse id 72 beside it to name one node.
    EXPECT_EQ(LastNodeID(), 82);
    EXPECT_EQ(LastPNodeID(), 72);

    openWindow(nvStock);
    EXPECT_EQ(pathOfSelection(), (QStringList{QStringLiteral("Stock"), QStringLiteral("South"),
                                              QStringLiteral("Tools"), QStringLiteral("Hammers")}));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->ClassName(), QStringLiteral("TfmWMat"));
}

TEST_F(StockWindow, AWindowForOneWarehouseShowsItAndKeepsOffTheStockNode)
{
    window = std::make_unique<TfrmCCMain>();
    // Set ahead of SetViewType, so that the warehouse is known by the time the view is set up.
    window->SetParam(72);
    window->SetViewType(quint8(nvStock));
    window->show();
    EXPECT_EQ(pathOfSelection(), (QStringList{QStringLiteral("Stock"), QStringLiteral("South")}));
    click(node(QStringLiteral("Stock")));
    EXPECT_EQ(pathOfSelection(), (QStringList{QStringLiteral("Stock"), QStringLiteral("South")}));
    EXPECT_FALSE(window->aByGroup->isEnabled());
}

TEST_F(StockWindow, TheStockFrameReportingAWarehouseMovesTheTreeWithoutReloadingTheFrame)
{
    openWindow(nvStock);
    click(node(QStringLiteral("Stock")));
    RecordingFrame *frame = current();
    ASSERT_NE(frame, nullptr);
    // The window's activation catches the frame up first, as it does once shown.
    QCoreApplication::processEvents();
    frameCalls().clear();
    // Only the tree may follow: the selection moves to South while the frame stays the same object
    // and receives no call.
    emit frame->WMSetTreeItem(72, 0);
    EXPECT_EQ(pathOfSelection(), (QStringList{QStringLiteral("Stock"), QStringLiteral("South")}));
    EXPECT_TRUE(frameCalls().isEmpty()) << frameCalls().join(u',').toStdString();
    EXPECT_EQ(current(), frame);
}

} // namespace
