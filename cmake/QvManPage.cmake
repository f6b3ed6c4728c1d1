# cmake -DPROGRAM=<file> -DNAME=<name> -DSUMMARY=<line> -DOUTPUT=<page.1.gz>
#       -DHELP2MAN=<help2man> -DGZIP=<gzip> -P QvManPage.cmake
# The manual page of a program, made by help2man from its --help and --version.
# The "Exit status:" block of the help text becomes its own section.
include(${CMAKE_CURRENT_LIST_DIR}/QvHelpText.cmake)

# Fails the build with a clear message when the program does not answer.
qv_help_text(${PROGRAM} --help help)
qv_help_text(${PROGRAM} --version version)

set(scratch ${OUTPUT}.scratch)
set(ENV{QUORVANE_CONFIG_DIR} ${scratch}/config)
set(ENV{QUORVANE_USER_DATA_DIR} ${scratch}/data)
execute_process(COMMAND ${HELP2MAN} --no-info --name=${SUMMARY} ${PROGRAM} TIMEOUT 120
  OUTPUT_VARIABLE page ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE_RECURSE ${scratch})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man on ${NAME} failed (${result}): ${errors}")
endif()
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")

get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REGEX REPLACE "\\.gz$" "" roff ${OUTPUT})
file(WRITE ${roff} "${page}")
execute_process(COMMAND ${GZIP} -9n -c ${roff} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip of ${roff} failed")
endif()
