# Everything a Debian package holds besides the programs, the languages and filters.json, and
# the CPack settings that make it: cmake --build <dir> --target package.
include(GNUInstallDirs)
set(twinscout_app_id io.github.twinscout.Twinscout)
set(twinscout_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${twinscout_packaging}/${twinscout_app_id}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Saved results (*.tsresult) open in the program from a file manager.
install(FILES ${twinscout_packaging}/${twinscout_app_id}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${twinscout_app_id}.xml)
configure_file(${twinscout_packaging}/${twinscout_app_id}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${twinscout_app_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${twinscout_app_id}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the drawing itself, and pictures rendered from it for the sizes menus ask for.
set(twinscout_icon ${PROJECT_SOURCE_DIR}/resources/twinscout.svg)
install(FILES ${twinscout_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(twinscout_icon_pictures)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(folder ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/apps)
    add_custom_command(OUTPUT ${folder}/twinscout.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/twinscout.png ${twinscout_icon}
      DEPENDS ${twinscout_icon} VERBATIM)
    list(APPEND twinscout_icon_pictures ${folder}/twinscout.png)
    install(FILES ${folder}/twinscout.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(twinscout-icons ALL DEPENDS ${twinscout_icon_pictures})
else()
  message(WARNING "rsvg-convert is missing (librsvg2-bin): only the scalable icon is installed")
endif()

# Manual pages, compressed as Debian keeps them.
set(twinscout_man_pages)
foreach(page twinscout.1 twinscout-cli.1)
  set(copy ${CMAKE_BINARY_DIR}/packaging/man/${page})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${twinscout_packaging}/man/${page} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${twinscout_packaging}/man/${page} VERBATIM)
  list(APPEND twinscout_man_pages ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(twinscout-man ALL DEPENDS ${twinscout_man_pages})

# Shell completion; each shell loads it by the command's name, so both names get the file.
set(twinscout_completions ${twinscout_packaging}/completions)
foreach(command twinscout-cli twinscout)
  install(FILES ${twinscout_completions}/twinscout-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${command})
  install(FILES ${twinscout_completions}/twinscout-cli.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME ${command}.fish)
endforeach()
install(FILES ${twinscout_completions}/_twinscout-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

install(FILES ${twinscout_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/twinscout)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinscout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Twinscout developers")
set(CPACK_PACKAGE_CONTACT "The Twinscout developers <twinscout@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "duplicate file finder for the desktop and the command line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Twinscout walks the folders you choose, passes by every file whose size no other file\n\
shares, reads only what the comparison needs and groups the copies. The desktop program\n\
lets you tick copies by hand or by a rule and removes them to the trash or after a ZIP\n\
backup; twinscout-cli does the same from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/twinscout/twinscout)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugins, libzip and libxlsxwriter are loaded at run time, where
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libzip4, libxlsxwriter4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
