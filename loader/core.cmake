# Orvisto's start-up, languages and product texts; main() alone makes the program.
target_sources(loader PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/languagerecord.h
    ${CMAKE_CURRENT_LIST_DIR}/languageenumerator.h ${CMAKE_CURRENT_LIST_DIR}/languageenumerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagecontext.h ${CMAKE_CURRENT_LIST_DIR}/languagecontext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/producttexts.h ${CMAKE_CURRENT_LIST_DIR}/producttexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstancelock.h ${CMAKE_CURRENT_LIST_DIR}/singleinstancelock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installrights.h ${CMAKE_CURRENT_LIST_DIR}/installrights.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminationwatcher.h ${CMAKE_CURRENT_LIST_DIR}/terminationwatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wizardlog.h ${CMAKE_CURRENT_LIST_DIR}/wizardlog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appidentity.h ${CMAKE_CURRENT_LIST_DIR}/appidentity.cpp
)

add_executable(Orvisto ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(Orvisto PROPERTIES OUTPUT_NAME "Orvisto.exe")
target_link_libraries(Orvisto PRIVATE loader)
