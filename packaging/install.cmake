# What `cmake --install` lays out, and the Debian package made from it.
#
# The program folder holds the programs with the libraries they load beside
# them (the library finds its shell module beside itself, the batch command
# its picture loader beside itself), the help pages and the style files; it
# is read-only to users, who keep their data in their own folders. The
# commands in bin are links into it, so each program still finds its folder.
include(GNUInstallDirs)
set(KESTRIN_PROGRAM_DIR "lib/kestrin" CACHE STRING
    "The program folder, relative to the prefix")

set(kestrin_programs kelmarin kelmult kelcust kelbatch)
if(TARGET kelstyle)
  list(APPEND kestrin_programs kelstyle)
endif()
set(kestrin_libraries zanto zanto_shell kelsysload)
if(TARGET modos)
  list(APPEND kestrin_libraries modos)
endif()
# The picture plug-ins: the programs load every "*.spi" of their folder.
set(kestrin_plugins webp_spi tiff_spi heif_spi jxl_spi)
set_target_properties(${kestrin_programs} ${kestrin_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${kestrin_programs} RUNTIME DESTINATION ${KESTRIN_PROGRAM_DIR})
install(TARGETS ${kestrin_libraries} ${kestrin_plugins} LIBRARY DESTINATION ${KESTRIN_PROGRAM_DIR})
# Everything the install lays out, for a build of only those parts
# (scripts/package configures with CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
add_custom_target(kestrin_installed DEPENDS ${kestrin_programs} ${kestrin_libraries}
                  ${kestrin_plugins})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kelmarin/help DESTINATION ${KESTRIN_PROGRAM_DIR})

# The style files of the three programs, in whichever state they are kept.
foreach(program kelmarin kelcust kelmult)
  foreach(name ${program}.manifest ${program}.-manifest)
    foreach(folder ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${program}
                   ${PROJECT_SOURCE_DIR}/kelstyle ${PROJECT_SOURCE_DIR}/kelstyle/manifests)
      if(EXISTS ${folder}/${name})
        install(FILES ${folder}/${name} DESTINATION ${KESTRIN_PROGRAM_DIR})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(program ${kestrin_programs})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${KESTRIN_PROGRAM_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> ../${KESTRIN_PROGRAM_DIR}/${program}\")")
endforeach()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/kelmarin.desktop ${CMAKE_CURRENT_LIST_DIR}/kelmult.desktop
              ${CMAKE_CURRENT_LIST_DIR}/kelcust.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kestrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VERSION 3.72.0)
set(CPACK_PACKAGE_CONTACT "KESTRIN developers <kestrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picture shrinker: editor, batch shrink and multi-size output")
set(CPACK_PACKAGE_DESCRIPTION "Shrinks photographs and other pictures for e-mail, web pages and
documents, one at a time in an editor or many at once in a batch run.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries of the package's own folder are not other packages' to provide.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/libzanto)
# Loaded at run time, so the library scan cannot see them: the window system
# plug-in, the Japanese button texts and the Japanese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
include(CPack)
