# Orvisto's start-up, languages and product texts; main() alone makes the program.
target_sources(loader PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/languagerecord.h
    ${CMAKE_CURRENT_LIST_DIR}/languageenumerator.h ${CMAKE_CURRENT_LIST_DIR}/languageenumerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagecontext.h ${CMAKE_CURRENT_LIST_DIR}/languagecontext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/producttexts.h ${CMAKE_CURRENT_LIST_DIR}/producttexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstancelock.h ${CMAKE_CURRENT_LIST_DIR}/singleinstancelock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installrights.h ${CMAKE_CURRENT_LIST_DIR}/installrights.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rightshelperclient.h ${CMAKE_CURRENT_LIST_DIR}/rightshelperclient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/privilegedsteps.h ${CMAKE_CURRENT_LIST_DIR}/privilegedsteps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminationwatcher.h ${CMAKE_CURRENT_LIST_DIR}/terminationwatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installedplugins.h ${CMAKE_CURRENT_LIST_DIR}/installedplugins.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wizardlog.h ${CMAKE_CURRENT_LIST_DIR}/wizardlog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appidentity.h ${CMAKE_CURRENT_LIST_DIR}/appidentity.cpp
)

add_executable(Orvisto ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(Orvisto PROPERTIES OUTPUT_NAME "Orvisto.exe")
target_link_libraries(Orvisto PRIVATE loader)

# Qt reads a qt.conf beside the program unless one is built in: Orvisto carries one that names
# Qt's own installed folders, written at build time by the Qt it links.
add_executable(qtconf_writer ${CMAKE_CURRENT_LIST_DIR}/qtconf/qtconfwriter.cpp)
target_link_libraries(qtconf_writer PRIVATE Qt6::Core)
set_target_properties(qtconf_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(builtin_qtconf ${CMAKE_CURRENT_BINARY_DIR}/qtconf/qt.conf)
add_custom_command(OUTPUT ${builtin_qtconf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/qtconf
    COMMAND qtconf_writer ${builtin_qtconf}
    DEPENDS qtconf_writer
    VERBATIM)
qt_add_resources(Orvisto builtin_qtconf PREFIX "/qt/etc" BASE ${CMAKE_CURRENT_BINARY_DIR}/qtconf
    FILES ${builtin_qtconf})
