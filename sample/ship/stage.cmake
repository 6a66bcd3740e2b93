# Lays out the folder a product team ships: the four programs (the rights helper among them), the launcher once more as
# "Setup", the product package, the settings, the language files and the authorities Orvisto
# trusts for its downloads.
#
#   cmake -DBIN=<build>/bin -DPACKAGE=<data.bin> -DSETTINGS=<folder of Orvisto.cfg, Common.cfg>
#         -DTERMS_URL=https://... -DSETUP_URL=https://... -DCA_BUNDLE=<PEM file> -DOUT=<folder>
#         -P stage.cmake
#
# TERMS_URL and SETUP_URL, the terms document and the Download Manager's setup program, replace
# "TCHtmlUrl" and "DASetupUrl" in the shipped Orvisto.cfg.
foreach(variable BIN PACKAGE SETTINGS TERMS_URL SETUP_URL CA_BUNDLE OUT)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "stage.cmake needs -D${variable}=...")
    endif()
endforeach()
foreach(input ${BIN}/Orvisto.exe ${BIN}/OrvistoHelper.exe ${BIN}/Brevanta.exe ${BIN}/OrvistoWrapper.exe ${PACKAGE}
              ${SETTINGS}/Orvisto.cfg ${SETTINGS}/Common.cfg ${CA_BUNDLE})
    if(NOT EXISTS ${input})
        message(FATAL_ERROR "stage.cmake: missing ${input}")
    endif()
endforeach()

# A fresh folder: a file left from an earlier layout must not ship.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

file(GLOB languages ${BIN}/Orvisto?????.rcc ${BIN}/Orvisto?????.qm)
file(COPY ${BIN}/Orvisto.exe ${BIN}/OrvistoHelper.exe ${BIN}/Brevanta.exe ${BIN}/OrvistoWrapper.exe ${languages}
          ${SETTINGS}/Common.cfg
     DESTINATION ${OUT})
# File managers judge a file by its name first: "OrvistoWrapper.exe" is a Windows program to
# them and is not started. Without an extension the content decides, and the launcher is
# what users double-click.
configure_file(${BIN}/OrvistoWrapper.exe ${OUT}/Setup COPYONLY)
configure_file(${PACKAGE} ${OUT}/data.bin COPYONLY)
configure_file(${CA_BUNDLE} ${OUT}/ca-bundle.crt COPYONLY)

file(READ ${SETTINGS}/Orvisto.cfg settings)
string(REGEX REPLACE "<TCHtmlUrl>[^<]*</TCHtmlUrl>"
       "<TCHtmlUrl>${TERMS_URL}</TCHtmlUrl>" settings "${settings}")
string(REGEX REPLACE "<DASetupUrl>[^<]*</DASetupUrl>"
       "<DASetupUrl>${SETUP_URL}</DASetupUrl>" settings "${settings}")
file(WRITE ${OUT}/Orvisto.cfg "${settings}")
