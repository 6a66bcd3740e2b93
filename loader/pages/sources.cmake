# The ten wizard pages and their forms.
foreach(page intropage gettcdatapage licensepage checkdapage networkerrorpage downloaddapage
        choosepathpage installdapage installprodpage finishpage)
    target_sources(loader PRIVATE ${CMAKE_CURRENT_LIST_DIR}/${page}.h ${CMAKE_CURRENT_LIST_DIR}/${page}.cpp)
endforeach()
target_sources(loader PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../forms/intropage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/checkdapage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/networkerrorpage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/finishpage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/choosepathpage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/installdapage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/installprodpage.ui
    ${CMAKE_CURRENT_LIST_DIR}/installsteps.h ${CMAKE_CURRENT_LIST_DIR}/installsteps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../forms/licensepage.ui
    ${CMAKE_CURRENT_LIST_DIR}/../forms/downloaddapage.ui
)
