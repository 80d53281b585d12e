// A test program of a layer below the windows: a QCoreApplication only, so a
// model that needed widgets would fail here rather than pass by accident.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
