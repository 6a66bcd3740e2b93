# Folders that hold Orvisto.cfg and language files beside the test programs, as they lie
# beside Orvisto. They are made at build time; the tests only read them.
set(ZANDREL_LANGUAGE_DATA ${CMAKE_CURRENT_LIST_DIR}/../pages/data)
set(ZANDREL_THREE_LANGUAGES_DIR ${CMAKE_BINARY_DIR}/tests/bin/three-languages)
set(ZANDREL_ENGLISH_ONLY_DIR ${CMAKE_BINARY_DIR}/tests/bin/english-only)
set(ZANDREL_RIGHT_TO_LEFT_DIR ${CMAKE_BINARY_DIR}/tests/bin/right-to-left)

# Makes folder hold Orvisto.cfg and, per language id, Orvisto<id>.rcc and (for ids other
# than USeng) Orvisto<id>.qm; target builds them.
function(zandrel_language_folder target folder)
    set(outputs ${folder}/Orvisto.cfg)
    add_custom_command(OUTPUT ${folder}/Orvisto.cfg
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${ZANDREL_LANGUAGE_DATA}/intro-Orvisto.cfg ${folder}/Orvisto.cfg
        DEPENDS ${ZANDREL_LANGUAGE_DATA}/intro-Orvisto.cfg)
    foreach(lang ${ARGN})
        file(GLOB pictures ${ZANDREL_LANGUAGE_DATA}/*/images/*.png)
        add_custom_command(OUTPUT ${folder}/Orvisto${lang}.rcc
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND Qt6::rcc -binary ${ZANDREL_LANGUAGE_DATA}/${lang}/language.qrc -o ${folder}/Orvisto${lang}.rcc
            DEPENDS ${ZANDREL_LANGUAGE_DATA}/${lang}/language.qrc ${ZANDREL_LANGUAGE_DATA}/${lang}/ProdCfg.xml ${pictures})
        list(APPEND outputs ${folder}/Orvisto${lang}.rcc)
        if(NOT lang STREQUAL "USeng")
            add_custom_command(OUTPUT ${folder}/Orvisto${lang}.qm
                COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                COMMAND Qt6::lrelease -silent ${ZANDREL_LANGUAGE_DATA}/${lang}.ts -qm ${folder}/Orvisto${lang}.qm
                DEPENDS ${ZANDREL_LANGUAGE_DATA}/${lang}.ts)
            list(APPEND outputs ${folder}/Orvisto${lang}.qm)
        endif()
    endforeach()
    add_custom_target(${target} DEPENDS ${outputs})
endfunction()

if(NOT TARGET zandrel_three_languages)
    zandrel_language_folder(zandrel_three_languages ${ZANDREL_THREE_LANGUAGES_DIR} USeng DEger FRfre)
    zandrel_language_folder(zandrel_english_only ${ZANDREL_ENGLISH_ONLY_DIR} USeng)
    zandrel_language_folder(zandrel_right_to_left ${ZANDREL_RIGHT_TO_LEFT_DIR} USeng ARara)
endif()

# A wizard or page test that runs from folder, after the language target has built it.
function(zandrel_add_language_test name folder languageTarget)
    zandrel_add_test(${name} SOURCES ${name}.cpp
        ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../common/wizardtestsupport.h ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/recordingpage.h
        LIBS loader)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    add_dependencies(${name} ${languageTarget})
endfunction()
