# The fifteen pictures built into Orvisto, under ":/images/", each with its "@2x" twin at
# twice the size, which Qt takes on scaled screens. The others come from the language
# resource files. Added to the loader library so that tests that build real
# windows get them as well (Qt links the resource objects into every user of the library).
set(ZANDREL_BUILTIN_PICTURES
    wizardbg bgmask
    checkdabg licensebg choosepathbg installdabg downloaddabg
    msgboxbg filedlgbg
    nordlgbtnbg hldlgbtnbg prdlgbtnbg
    norbrwbtnbg hlbrwbtnbg prbrwbtnbg)
set(builtin_picture_files)
foreach(picture IN LISTS ZANDREL_BUILTIN_PICTURES)
    list(APPEND builtin_picture_files ${CMAKE_CURRENT_LIST_DIR}/images/${picture}.png
                                      ${CMAKE_CURRENT_LIST_DIR}/images/${picture}@2x.png)
endforeach()
qt_add_resources(loader builtin_pictures
    PREFIX "/images"
    BASE ${CMAKE_CURRENT_LIST_DIR}/images
    FILES ${builtin_picture_files})

# The suite's window icon (drawn by the same generator), under ":/icons/".
qt_add_resources(loader window_icon
    PREFIX "/icons"
    BASE ${CMAKE_CURRENT_LIST_DIR}/icons
    FILES ${CMAKE_CURRENT_LIST_DIR}/icons/orvisto.png ${CMAKE_CURRENT_LIST_DIR}/icons/orvisto@2x.png)
