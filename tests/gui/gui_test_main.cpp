// GoogleTest runner for widget tests: one QApplication for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication cApp(argc, argv);
    QApplication::setApplicationName("Varnet");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
