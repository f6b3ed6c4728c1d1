# cmake -DPROGRAM=<file> -DNAME=<name> -DOUTPUT=<file> -P QvCompletion.cmake
# Bash completion for a program, made from its --help:
#   "Commands:" lines "  NAME USAGE   DESCRIPTION" give the commands and, in
#   USAGE, their options; every option takes one value, named by the word after
#   it: SHORT is a target (listed by the program's "targets" command), a name
#   with a dot or FILE is a file, anything else is free text.
#   "Options:" lines "  -h, --help   ..." give the options of the program itself.
# Other words are completed as file names.
include(${CMAKE_CURRENT_LIST_DIR}/QvHelpText.cmake)
qv_help_text(${PROGRAM} --help help)

# Brackets and semicolons would upset CMake's lists, and neither matters here.
string(REGEX REPLACE "[][]" "" help "${help}")
string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(section "")
set(commands "")
set(program_options "")
set(has_targets OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Z][A-Za-z ]*):$")
    set(section "${CMAKE_MATCH_1}")
  elseif(section STREQUAL "Commands" AND line MATCHES "^  ([a-z][a-z0-9-]*)(.*)$")
    set(command ${CMAKE_MATCH_1})
    list(APPEND commands ${command})
    if(command STREQUAL "targets")
      set(has_targets ON)
    endif()
    # The usage ends where the description starts, after a run of blanks.
    string(REGEX REPLACE "   +.*$" "" usage "${CMAKE_MATCH_2}")
    string(REGEX MATCHALL "[^ ]+" words "${usage}")
    set(options_${command} "")
    set(option "")
    foreach(word IN LISTS words)
      if(option)
        if(word MATCHES "^SHORT$")
          list(APPEND target_values "${command},${option}")
        elseif(word MATCHES "[.][A-Za-z{]|FILE|DIR")
          list(APPEND file_values "${command},${option}")
        else()
          list(APPEND free_values "${command},${option}")
        endif()
        set(option "")
      elseif(word MATCHES "^--?[A-Za-z][A-Za-z0-9-]*$")
        set(option ${word})
        list(APPEND options_${command} ${word})
      endif()
    endforeach()
  elseif(section STREQUAL "Options" AND line MATCHES "^  (-[^ ]*)(.*)$")
    set(first ${CMAKE_MATCH_1})
    set(rest "${CMAKE_MATCH_2}")
    string(REGEX REPLACE ",$" "" first ${first})
    list(APPEND program_options ${first})
    if(rest MATCHES "^ (--?[A-Za-z][A-Za-z0-9-]*)")
      list(APPEND program_options ${CMAKE_MATCH_1})
    endif()
  endif()
endforeach()

string(MAKE_C_IDENTIFIER "_qv_complete_${NAME}" function)
list(JOIN program_options " " program_options)
set(script "# bash completion for ${NAME}, made from \"${NAME} --help\" when it was built.

${function}()
{
    local cur prev words cword
    _init_completion || return
")

if(commands)
  list(JOIN commands " " command_words)
  string(APPEND script "
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W '${command_words} ${program_options}' -- \"$cur\"))
        return
    fi

    local options
    case \${words[1]} in
")
  foreach(command IN LISTS commands)
    list(REMOVE_DUPLICATES options_${command})
    list(JOIN options_${command} " " options)
    string(APPEND script "        ${command}) options='${options}' ;;\n")
  endforeach()
  string(APPEND script "        *) return ;;
    esac

    case \${words[1]},$prev in
")
  if(target_values AND has_targets)
    list(JOIN target_values "|" arms)
    string(APPEND script "        ${arms})
            COMPREPLY=($(compgen -W \"$(\"\${words[0]}\" targets 2>/dev/null | cut -f1)\" -- \"$cur\"))
            return ;;
")
  elseif(target_values)
    list(APPEND free_values ${target_values})
  endif()
  if(file_values)
    list(JOIN file_values "|" arms)
    string(APPEND script "        ${arms})
            _filedir
            return ;;
")
  endif()
  if(free_values)
    list(JOIN free_values "|" arms)
    string(APPEND script "        ${arms})
            return ;;
")
  endif()
  string(APPEND script "    esac
")
else()
  string(APPEND script "
    local options='${program_options}'
")
endif()

string(APPEND script "
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))
    else
        _filedir
    fi
} &&
    complete -F ${function} ${NAME}
")

get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUTPUT} "${script}")
