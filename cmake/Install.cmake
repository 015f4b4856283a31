# cmake --install: the programs in bin/, their shipped files in share/socksuite
# (where they find them when installed), and the desktop integration in the
# places the desktop looks: menu entries, file types, icons, thumbnailer and
# bash completion. cpack -G DEB makes a Debian package of the same tree.
include(GNUInstallDirs)

install(TARGETS sockpaint sockchain socktool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# socktool's pattern commands: started by socktool, no command of their own.
install(TARGETS socktool-pattern RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/socksuite)

set(_data ${CMAKE_SOURCE_DIR}/data)
install(DIRECTORY ${_data}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/socksuite USE_SOURCE_PERMISSIONS
        PATTERN "mime" EXCLUDE
        PATTERN "thumbnailers" EXCLUDE
        PATTERN "bash-completion" EXCLUDE
        REGEX "/icons/mimetypes$" EXCLUDE
        REGEX "/icons/apps/.*\\.svg$" EXCLUDE
        PATTERN "*.desktop" EXCLUDE)
# The user guide (Help → 使用说明 / User Guide), with its pictures.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/socksuite/guide)
install(FILES ${_data}/sockpaint.desktop ${_data}/sockchain.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_data}/mime/socksuite.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${_data}/icons/apps/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        FILES_MATCHING PATTERN "*.svg")
# The same drawn at 128 pixels, for desktops and windows that show no SVG.
install(DIRECTORY ${_data}/icons/apps/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
        FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${_data}/icons/mimetypes/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        FILES_MATCHING PATTERN "*.svg")
install(FILES ${_data}/thumbnailers/sockpaint.thumbnailer ${_data}/thumbnailers/sockpaint-elastic.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${_data}/bash-completion/socktool DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages, compressed as Debian keeps them: the editors' written by hand,
# socktool's made from its own help text so the two never differ.
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_man ${CMAKE_BINARY_DIR}/man)
add_custom_command(OUTPUT ${_man}/socktool.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
    COMMAND bash ${_pkg}/socktool-man.sh $<TARGET_FILE:socktool> ${_man}/socktool.1
    DEPENDS socktool socktool-pattern ${_pkg}/socktool-man.sh VERBATIM)
set(_man_gz)
foreach(_page sockpaint sockchain socktool)
    if(_page STREQUAL socktool)
        set(_src ${_man}/socktool.1)
    else()
        set(_src ${_pkg}/man/${_page}.1)
    endif()
    add_custom_command(OUTPUT ${_man}/${_page}.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
        COMMAND sh -c "gzip -n -9 -c \"$1\" > \"$2\"" sh ${_src} ${_man}/${_page}.1.gz
        DEPENDS ${_src} VERBATIM)
    list(APPEND _man_gz ${_man}/${_page}.1.gz)
endforeach()
# The package's copyright and changelog, where Debian looks for them.
add_custom_command(OUTPUT ${_man}/changelog.gz
    COMMAND sh -c "gzip -n -9 -c \"$1\" > \"$2\"" sh ${_pkg}/changelog ${_man}/changelog.gz
    DEPENDS ${_pkg}/changelog VERBATIM)
add_custom_target(manpages ALL DEPENDS ${_man_gz} ${_man}/changelog.gz)
install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/copyright ${_man}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package. Its library dependencies come from what the programs link
# (dpkg-shlibdeps); the desktop's own triggers refresh the file-type, menu and
# icon caches, so no maintainer scripts are needed.
set(CPACK_PACKAGE_NAME socksuite)
set(CPACK_PACKAGE_VENDOR "sock design suite")
set(CPACK_PACKAGE_CONTACT "sock design suite <socksuite-maintainers@lists.socksuite.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design tools for computerised circular sock-knitting machines")
set(CPACK_PACKAGE_DESCRIPTION "sockpaint, the pattern editor; sockchain, the chain-program editor;\n\
and socktool, their command-line companion, with file types, icons and\n\
pattern thumbnails for the desktop.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface is Chinese by default: without a CJK font every caption is a box, so one
# is a dependency. Qt's own dialogs in Chinese need its translations.
# Qt's X11 and offscreen platform plugins come with libqt6gui6; a Wayland session
# also runs them through XWayland, natively with qt6-wayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-wayland, shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
