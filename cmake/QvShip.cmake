# What an installed Quorvane consists of: the programs with their manual pages and
# bash completion, the upgrade library, the desktop integration (launcher, file
# types, icons, software-centre metadata) and the Debian package around it all.
#
# A program is shipped by one call, after its target exists:
#   qv_ship_program(<target> "<one line for the NAME section of its manual page>")
# It must answer --help and --version: its manual page and its completion are made
# from that text at build time, so they cannot drift from the program.

include(GNUInstallDirs)

set(QV_SHIP_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# Where the package's metadata points; the screenshot is published below it.
set(QV_HOMEPAGE "https://quorvane.example" CACHE STRING "Project home page")
set(QV_APPSTREAM_ID "org.quorvane.Quorvane" CACHE STRING "Software-centre component id")
set(QV_MAINTAINER "Quorvane developers <packages@quorvane.example>" CACHE STRING
  "Maintainer of the Debian package")

# The upgrade library belongs to the programs alone: a private folder, found
# through a relative run path, so an unpacked tree works wherever it lies. The
# architecture's folder keeps it out of the paths ldconfig serves.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(QV_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/quorvane)
else()
  set(QV_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quorvane)
endif()
install(TARGETS modelupgrade LIBRARY DESTINATION ${QV_PRIVATE_LIBDIR})

find_program(QV_HELP2MAN help2man)
find_program(QV_GZIP gzip)
find_program(QV_RSVG_CONVERT rsvg-convert)
if(NOT QV_HELP2MAN OR NOT QV_GZIP)
  message(WARNING "help2man or gzip missing (scripts/setup-deps.sh installs them): "
                  "no manual pages are made")
endif()

set(QV_SHIP_OUT ${CMAKE_BINARY_DIR}/ship)
set_property(GLOBAL PROPERTY QV_SHIPPED_PROGRAMS "")

function(qv_ship_program target summary)
  set_property(GLOBAL APPEND PROPERTY QV_SHIPPED_PROGRAMS ${target})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${QV_PRIVATE_LIBDIR}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(completion ${QV_SHIP_OUT}/completions/${target})
  set(outputs ${completion})
  add_custom_command(OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
            -DOUTPUT=${completion} -P ${QV_SHIP_DIR}/QvCompletion.cmake
    DEPENDS ${target} ${QV_SHIP_DIR}/QvCompletion.cmake ${QV_SHIP_DIR}/QvHelpText.cmake
    COMMENT "Bash completion for ${target}" VERBATIM)
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

  if(QV_HELP2MAN AND QV_GZIP)
    set(page ${QV_SHIP_OUT}/man/${target}.1.gz)
    list(APPEND outputs ${page})
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
              -DSUMMARY=${summary} -DOUTPUT=${page} -DHELP2MAN=${QV_HELP2MAN} -DGZIP=${QV_GZIP}
              -P ${QV_SHIP_DIR}/QvManPage.cmake
      DEPENDS ${target} ${QV_SHIP_DIR}/QvManPage.cmake ${QV_SHIP_DIR}/QvHelpText.cmake
      COMMENT "Manual page for ${target}" VERBATIM)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  add_custom_target(${target}-docs ALL DEPENDS ${outputs})
endfunction()

# --- Desktop integration -----------------------------------------------------
set(QV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${QV_DESKTOP_DIR}/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QV_DESKTOP_DIR}/quorvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${QV_DESKTOP_DIR}/quorvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The fixed-size icons are drawn from the scalable one.
set(QV_ICON_SIZES 16 22 24 32 48 64 128 256)
if(QV_RSVG_CONVERT)
  set(icons "")
  foreach(size IN LISTS QV_ICON_SIZES)
    set(png ${QV_SHIP_OUT}/icons/${size}x${size}/quorvane.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_SHIP_OUT}/icons/${size}x${size}
      COMMAND ${QV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QV_DESKTOP_DIR}/quorvane.svg
      DEPENDS ${QV_DESKTOP_DIR}/quorvane.svg VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quorvane-icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert missing (scripts/setup-deps.sh installs it): "
                  "only the scalable icon is installed")
endif()

# Software-centre metadata. Its screenshot is taken from the running program by
# packaging/screenshot.sh (target quorvane-screenshot, which scripts/package.sh
# builds); metadata can only name a web address for it, so the picture is also
# shipped beside the data, to be published at that address.
set(QV_SCREENSHOT_NAME quorvane-${PROJECT_VERSION}.png)
set(QV_SCREENSHOT_URL "${QV_HOMEPAGE}/screenshots/${QV_SCREENSHOT_NAME}")
set(QV_SCREENSHOT ${QV_SHIP_OUT}/${QV_SCREENSHOT_NAME})
add_custom_command(OUTPUT ${QV_SCREENSHOT}
  COMMAND ${QV_PACKAGING_DIR}/screenshot.sh $<TARGET_FILE:quorvane>
          ${PROJECT_SOURCE_DIR}/data/examples/Example1.qvm ${QV_SCREENSHOT}
  DEPENDS quorvane ${QV_PACKAGING_DIR}/screenshot.sh
  COMMENT "Screenshot of quorvane" VERBATIM)
add_custom_target(quorvane-screenshot DEPENDS ${QV_SCREENSHOT})
install(FILES ${QV_SCREENSHOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/screenshots OPTIONAL)

# Documents every Debian package carries.
set(QV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
string(TIMESTAMP QV_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QV_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${QV_PACKAGING_DIR}/changelog.in ${QV_SHIP_OUT}/changelog @ONLY)
add_custom_command(OUTPUT ${QV_SHIP_OUT}/changelog.gz
  COMMAND ${QV_GZIP} -9n -c ${QV_SHIP_OUT}/changelog > ${QV_SHIP_OUT}/changelog.gz
  DEPENDS ${QV_SHIP_OUT}/changelog)
add_custom_target(quorvane-changelog ALL DEPENDS ${QV_SHIP_OUT}/changelog.gz)
install(FILES ${QV_PACKAGING_DIR}/copyright ${QV_SHIP_OUT}/changelog.gz DESTINATION ${QV_DOC_DIR})

# After the last qv_ship_program: the metadata that lists the programs and the
# list the package tests check against. The package itself: QvPackage.cmake.
function(qv_ship_finish)
  get_property(programs GLOBAL PROPERTY QV_SHIPPED_PROGRAMS)
  set(QV_PROVIDES_BINARIES "")
  foreach(program IN LISTS programs)
    string(APPEND QV_PROVIDES_BINARIES "\n    <binary>${program}</binary>")
  endforeach()
  set(metainfo ${QV_SHIP_OUT}/${QV_APPSTREAM_ID}.metainfo.xml)
  configure_file(${QV_PACKAGING_DIR}/quorvane.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  file(WRITE ${QV_SHIP_OUT}/programs.txt "")
  foreach(program IN LISTS programs)
    file(APPEND ${QV_SHIP_OUT}/programs.txt "${program}\n")
  endforeach()
endfunction()
