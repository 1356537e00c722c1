# tovaru_write_patched_copy(<original> <copy> <patch file> <old> <new> <why> [<old> <new> <why>]...)
# writes <copy>: the JUCE source <original> with each <old> text replaced by its <new> one. Each
# <old> must occur exactly once in the original, else configuring fails, naming <why> (what the
# change mends) and <patch file> (the cmake file to update): another JUCE never builds unpatched
# unnoticed. Texts may span lines (written with "\n"; CRLF sources are matched too). The copy
# equals the original byte for byte but for those texts. No JUCE source is changed.
function(tovaru_write_patched_copy original copy patch_file)
  file(READ ${original} text)   # CMake drops the CR of CRLF line ends here; they are put back below
  file(READ ${original} original_hex HEX)
  string(FIND "${original_hex}" "0d0a" crlf)

  set(patched "${text}")
  set(expected_hex "${original_hex}")
  math(EXPR last_argument "${ARGC} - 1")
  foreach(old_index RANGE 3 ${last_argument} 3)
    math(EXPR new_index "${old_index} + 1")
    math(EXPR why_index "${old_index} + 2")
    set(old "${ARGV${old_index}}")
    set(new "${ARGV${new_index}}")
    set(why "${ARGV${why_index}}")

    string(REPLACE "${old}" "" without "${text}")
    string(LENGTH "${text}" length_with)
    string(LENGTH "${without}" length_without)
    string(LENGTH "${old}" old_length)
    math(EXPR occurrences "(${length_with} - ${length_without}) / ${old_length}")
    if(NOT occurrences EQUAL 1)
      message(FATAL_ERROR "${original}: expected '${old}' exactly once, found it ${occurrences} "
                          "times. This JUCE is not the one the patch was made for; check whether "
                          "${why} and update ${patch_file}.")
    endif()
    string(REPLACE "${old}" "${new}" patched "${patched}")

    if(crlf GREATER -1)
      string(REPLACE "\n" "\r\n" old "${old}")
      string(REPLACE "\n" "\r\n" new "${new}")
    endif()
    string(HEX "${old}" old_hex)
    string(HEX "${new}" new_hex)
    string(REPLACE "${old_hex}" "${new_hex}" expected_hex "${expected_hex}")
  endforeach()

  if(crlf GREATER -1)
    string(REPLACE "\n" "\r\n" patched "${patched}")
  endif()

  set(copy_hex "")
  if(EXISTS ${copy})
    file(READ ${copy} copy_hex HEX)
  endif()
  # Written only when it differs, so a re-configure does not rebuild what includes it.
  if(NOT copy_hex STREQUAL expected_hex)
    file(WRITE ${copy} "${patched}")
    file(READ ${copy} copy_hex HEX)
    if(NOT copy_hex STREQUAL expected_hex)
      file(REMOVE ${copy})
      message(FATAL_ERROR "${copy}: could not write the patched copy byte for byte (mixed line ends?)")
    endif()
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})
endfunction()

# tovaru_build_client_from_copy(<target> <format> <client copy> <patch file>) makes <target> (a
# plug-in's <format> target) compile <client copy>, a copy of JUCE's client source for that
# format, in place of the original (through juce_audio_plugin_client_<format>).
function(tovaru_build_client_from_copy target format client_copy patch_file)
  set(client_target juce_audio_plugin_client_${format})
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(client_source ${modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_${format}.cpp)
  configure_file(${client_source} ${client_copy} COPYONLY)

  get_target_property(client_sources ${client_target} INTERFACE_SOURCES)
  list(FIND client_sources ${client_source} client_index)
  if(client_index EQUAL -1)
    message(FATAL_ERROR "${client_target} does not build ${client_source}; update ${patch_file}.")
  endif()
  list(REMOVE_AT client_sources ${client_index})
  list(INSERT client_sources ${client_index} ${client_copy})
  set_target_properties(${client_target} PROPERTIES INTERFACE_SOURCES "${client_sources}")
  set_source_files_properties(${client_copy} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tovaru_compile_module_with_patched_file(<target> <module> <file> <patch file>
#     [INCLUDE_DIRS <dir in module>...] REPLACE <old> <new> <why> [<old> <new> <why>]...)
# makes <target>, which compiles JUCE's <module>, compile it with one of its files (<file>, a path
# inside the module folder) patched, from copies generated into the build tree at configure time.
# The copy of the module's source is the original byte for byte: its quoted includes find the
# patched file beside it and every other file in the original module folder (and in INCLUDE_DIRS,
# for the patched file's own quoted includes of files beside the original). The original module
# source is left out of every target in <target>'s folder (a source file's properties belong to its
# folder): there it is compiled by <target> only.
function(tovaru_compile_module_with_patched_file target module file patch_file)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "INCLUDE_DIRS;REPLACE")
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(module_dir ${modules_dir}/${module})
  set(module_source ${module_dir}/${module}.cpp)
  set(copy_dir ${CMAKE_BINARY_DIR}/${module}_patch/${target})

  get_target_property(module_sources ${module} INTERFACE_SOURCES)
  list(FIND module_sources ${module_source} module_index)
  if(module_index EQUAL -1)
    message(FATAL_ERROR "${module} does not build ${module_source}; update ${patch_file}.")
  endif()

  tovaru_write_patched_copy(${module_dir}/${file} ${copy_dir}/${file} ${patch_file} ${arg_REPLACE})
  configure_file(${module_source} ${copy_dir}/${module}.cpp COPYONLY)

  set(include_dirs ${module_dir})
  foreach(dir IN LISTS arg_INCLUDE_DIRS)
    list(APPEND include_dirs ${module_dir}/${dir})
  endforeach()
  set_source_files_properties(${module_source} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${copy_dir}/${module}.cpp)
  set_source_files_properties(${copy_dir}/${module}.cpp TARGET_DIRECTORY ${target}
    PROPERTIES INCLUDE_DIRECTORIES "${include_dirs}"
               SKIP_PRECOMPILE_HEADERS ON
               SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
