#pragma once
// Test entry points. They check the locale a test run asks for (the German
// pass must really run German, or it proves nothing) before Qt starts.

#include <QTest>

namespace fluxport::testsupport {
// Exits with a message when FLUXPORT_REQUIRE_LOCALE names a locale that is
// not in force after Qt's start-up.
void checkRequiredLocale();
} // namespace fluxport::testsupport

#define FLUXPORT_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        ::fluxport::testsupport::checkRequiredLocale();                                            \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define FLUXPORT_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        ::fluxport::testsupport::checkRequiredLocale();                                            \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
