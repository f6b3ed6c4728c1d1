# qv_help_text(<program> <argument> <variable>): what the program prints for
# --help or --version. It runs without a display and with throwaway settings
# folders, and may not take long: a program that ignores the option and starts
# its window would otherwise hang the build.
function(qv_help_text program argument variable)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/help-scratch)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{QUORVANE_CONFIG_DIR} ${scratch}/config)
  set(ENV{QUORVANE_USER_DATA_DIR} ${scratch}/data)
  set(ENV{QUORVANE_NO_SPLASH} 1)
  # In a sanitizer build, leaks at exit are the tests' business, not the build's.
  set(ENV{ASAN_OPTIONS} detect_leaks=0)
  execute_process(COMMAND ${program} ${argument} TIMEOUT 60
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
  file(REMOVE_RECURSE ${scratch})
  if(NOT result EQUAL 0 OR text STREQUAL "")
    get_filename_component(name ${program} NAME)
    message(FATAL_ERROR "${name} ${argument} failed (${result}): ${errors}\n"
      "Every shipped program must answer --help and --version; its manual page "
      "and completion are made from them.")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
