# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled Qt headers. Qt's headers are most of what every translation unit here
# compiles, so each library parses them once. Test programs of one layer share one set,
# since they are built with the same flags.
set(sorvanel_pch_core
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
    <QtCore/QSet> <QtCore/QDateTime> <QtCore/QTimeZone> <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QVariant> <QtCore/QTimer> <QtCore/QPointer> <QtCore/QByteArray>
    <memory> <optional> <functional> <vector> <algorithm>)
set(sorvanel_pch_dbus ${sorvanel_pch_core}
    <QtDBus/QDBusConnection> <QtDBus/QDBusMessage> <QtDBus/QDBusPendingCallWatcher> <QtDBus/QDBusReply>)
set(sorvanel_pch_widgets ${sorvanel_pch_core}
    <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QColor> <QtGui/QFontMetricsF> <QtGui/QImage>
    <QtGui/QGuiApplication> <QtWidgets/QWidget> <QtWidgets/QBoxLayout> <QtWidgets/QAbstractButton>
    <QtWidgets/QApplication> <QtWidgets/QMenu> <QtWidgets/QLabel>)

# `kind`: core, dbus or widgets.
function(sorvanel_precompile target kind)
    target_precompile_headers(${target} PRIVATE ${sorvanel_pch_${kind}})
endfunction()

# `target` uses the set `owner` made. GCC takes a set only where the command line defines
# the same macros the set was made with (so ui's set is no use to app, which links Network
# besides); a set it cannot use fails the build (-Werror=invalid-pch) rather than quietly
# costing its headers again.
function(sorvanel_precompile_from target owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Test code shares three sets: one for the programs without widgets (engine, platform,
# model and the test support library, which are built with the same flags), one for ui's,
# one for app's (which links Network besides). The first target of a set makes it; the others reuse it. A test's moc file is
# all but empty (its classes are moc'ed into the test itself): loading the headers there
# would cost more than it saves.
# The set also brings the test files the registration of tests/support/TestMain.h; where
# nothing is precompiled, that header is included into each file directly.
function(sorvanel_precompile_test target layer)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    set(test_main ${PROJECT_SOURCE_DIR}/tests/support/TestMain.h)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        target_compile_options(${target} PRIVATE "SHELL:-include ${test_main}")
        return()
    endif()
    set(kind dbus)
    set(group dbus)
    if(layer STREQUAL "ui" OR layer STREQUAL "app")
        set(kind widgets)
        set(group ${layer})
    elseif(layer STREQUAL "desktop")
        set(group desktop) # built with Gui and Network besides
    endif()
    get_property(first GLOBAL PROPERTY sorvanel_test_pch_${group})
    if(first)
        target_precompile_headers(${target} REUSE_FROM ${first})
    else()
        target_precompile_headers(${target} PRIVATE ${sorvanel_pch_${kind}} <QtTest/QtTest> ${test_main})
        set_property(GLOBAL PROPERTY sorvanel_test_pch_${group} ${target})
    endif()
endfunction()
