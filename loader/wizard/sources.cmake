# The wizard window, its page base and the navigation button states.
target_sources(loader PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/framelesswizard.h ${CMAKE_CURRENT_LIST_DIR}/framelesswizard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installwizard.h ${CMAKE_CURRENT_LIST_DIR}/installwizard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zwizardpage.h ${CMAKE_CURRENT_LIST_DIR}/zwizardpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/navigatebuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/navigatebuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nofuncbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/nofuncbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nextbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/nextbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/agreebuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/agreebuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cancelbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/cancelbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/finishbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/finishbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/okbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/okbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rebootbuttonstate.h ${CMAKE_CURRENT_LIST_DIR}/rebootbuttonstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../forms/installwizard.ui
)
