# What `cmake --install` puts where (GNU layout, under the prefix):
#   bin/trapdoor                         the program
#   lib/trapdoor/                        its libraries, in a build with TRAPDOOR_SHARED_LIBS
#   share/trapdoor/content/              its content, found as <bin>/../share/trapdoor/content
#   share/applications/, share/metainfo/ the desktop entry and the software-centre entry
#   share/icons/hicolor/NxN/apps/        the icon, 16 to 512 pixels
#   share/man/man6/trapdoor.6.gz         the manual page
#   share/doc/trapdoor/                  copyright and changelog
# The fonts are a component of their own ("fonts"): the Debian package leaves
# them out and depends on the system's font packages, which hold the same files.
include(GNUInstallDirs)

set(trapdoor_data ${CMAKE_INSTALL_DATADIR}/trapdoor)
set(trapdoor_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/trapdoor)
set(trapdoor_app_id example.trapdoor_tournament.trapdoor)
set(trapdoor_icon_sizes 16 22 24 32 48 64 128 256 512)
set(trapdoor_window_icon content/Icons/trapdoor_128.png)

install(TARGETS trapdoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(TRAPDOOR_SHARED_LIBS AND NOT EMSCRIPTEN)
    # lib/trapdoor/: the game's own libraries, found from the program wherever the prefix is.
    install(TARGETS engine platform game scene_builder LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/trapdoor
            COMPONENT game)
    file(RELATIVE_PATH trapdoor_libs_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
         ${CMAKE_INSTALL_FULL_LIBDIR}/trapdoor)
    set_target_properties(trapdoor PROPERTIES INSTALL_RPATH "$ORIGIN/${trapdoor_libs_from_bin}")
endif()
install(DIRECTORY content/ DESTINATION ${trapdoor_data}/content COMPONENT game
        PATTERN README.md EXCLUDE
        PATTERN Fonts EXCLUDE
        PATTERN Icons EXCLUDE)
install(FILES ${trapdoor_window_icon} DESTINATION ${trapdoor_data}/content/Icons COMPONENT game)
install(DIRECTORY content/Fonts DESTINATION ${trapdoor_data}/content COMPONENT fonts)

install(FILES packaging/trapdoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES packaging/${trapdoor_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size IN LISTS trapdoor_icon_sizes)
    install(FILES content/Icons/trapdoor_${size}.png RENAME trapdoor.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# The manual page and the changelog go compressed, without a time stamp in the gzip header.
set(trapdoor_packed)
foreach(file trapdoor.6 changelog)
    set(packed ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${file} ${CMAKE_BINARY_DIR}/packaging/${file}
        COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${file}
        COMMENT "Compressing ${file}"
        VERBATIM)
    list(APPEND trapdoor_packed ${packed})
endforeach()
add_custom_target(trapdoor_packaging_docs ALL DEPENDS ${trapdoor_packed})
install(FILES ${CMAKE_BINARY_DIR}/packaging/trapdoor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz packaging/copyright DESTINATION ${trapdoor_doc}
        COMPONENT game)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
