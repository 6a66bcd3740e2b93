# The skinned widgets and the shared page look.
target_sources(loader PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pagelook.h ${CMAKE_CURRENT_LIST_DIR}/pagelook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singlelinemsgbox.h ${CMAKE_CURRENT_LIST_DIR}/singlelinemsgbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zprogressbar.h ${CMAKE_CURRENT_LIST_DIR}/zprogressbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowplacement.h ${CMAKE_CURRENT_LIST_DIR}/windowplacement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focusring.h ${CMAKE_CURRENT_LIST_DIR}/focusring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagecombobox.h ${CMAKE_CURRENT_LIST_DIR}/languagecombobox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../forms/singlelinemsgbox.ui
    ${CMAKE_CURRENT_LIST_DIR}/dirtreenode.h
    ${CMAKE_CURRENT_LIST_DIR}/dirtreemodel.h ${CMAKE_CURRENT_LIST_DIR}/dirtreemodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zfiledialog.h ${CMAKE_CURRENT_LIST_DIR}/zfiledialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../forms/zfiledialog.ui
)
