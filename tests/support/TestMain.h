// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtTest/QTest>

// The test classes of one layer share one program (tests/support/TestMain.cpp); each file
// registers its class in place of QTEST_MAIN, and `program tst_Name [QtTest options]` runs
// that class alone, in a process of its own, exactly as its own program did:
//
//   SORVANEL_TEST_MAIN(TestClass)          // as QTEST_MAIN
//   SORVANEL_TEST_GUILESS_MAIN(TestClass)  // as QTEST_GUILESS_MAIN
//   SORVANEL_TEST_APPLESS_MAIN(TestClass)  // as QTEST_APPLESS_MAIN
//
// A class is known by its file's name without the extension (tst_Name), as its ctest
// entry <layer>.tst_Name is. This header is included into every file of such a program by
// the build, so the one line above is all a file needs.
namespace TestMain {

using Run = int (*)(int argc, char** argv);

// Registers the class of the test file `file` (its __FILE__). Always true.
bool add(const char* file, Run run);

} // namespace TestMain

// What QTEST_MAIN_WRAPPER does in main(), in a function of the class's own.
#define SORVANEL_TEST_WRAPPER(TestObject, ...)                                                              \
    static int sorvanelRunTest_##TestObject(int argc, char* argv[]) {                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                  \
        __VA_ARGS__                                                                                         \
        TestObject tc;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                          \
        return QTest::qExec(&tc, argc, argv);                                                               \
    }                                                                                                       \
    [[maybe_unused]] static const bool sorvanelTestAdded_##TestObject =                                    \
        TestMain::add(__FILE__, &sorvanelRunTest_##TestObject);

#define SORVANEL_TEST_MAIN(TestObject) SORVANEL_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define SORVANEL_TEST_GUILESS_MAIN(TestObject)                                                             \
    SORVANEL_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define SORVANEL_TEST_APPLESS_MAIN(TestObject) SORVANEL_TEST_WRAPPER(TestObject)
