# The Debian package (cpack -G DEB in a build folder; scripts/package.sh does it
# for the release configuration). Its run-time dependencies are read from the
# binaries by dpkg-shlibdeps; the Qt plug-ins the programs load on their own are
# named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QV_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "database modelling with entity-relationship diagrams")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quorvane designs logical and physical database models as entity-relationship
diagrams: tables with columns, keys, indexes, triggers and checks,
relationships, views, domains, sequences and routines over several pages.
From a model it generates SQL creation and drop scripts for one of twelve
database products, and it converts models between products.

The package holds the program quorvane, the command-line program
quorvane-cli for jobs on model files, the library that upgrades models of
older releases, and the target database definitions and example models.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QV_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps runs in the staging folder; the upgrade library is found there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${QV_PRIVATE_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Picture formats and icons in SVG are plug-ins, not linked libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Database drivers, loaded by name when a connection to a live database opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "libqt6sql6-psql, libqt6sql6-mysql, libqt6sql6-sqlite, libqt6sql6-ibase, libqt6sql6-odbc")
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
