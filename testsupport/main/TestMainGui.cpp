#include <QApplication>
#include <QVariant>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A call of the server that would run inside another's client
    // transaction ends the test with its method named, so that every path
    // that makes one is found; the program refuses it.
    app.setProperty("abortsNestedCalls", true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
