# Turns the files below folders into a table of embedded resources compiled into a program.
# Each folder holds one sub-folder per resource type ("GDIPLUS", "BVXML", ...); a resource's name is
# its file name upper-cased with "." and " " replaced by "_" ("btn down.png" -> "BTN_DOWN_PNG").
#
# ferros_resource_table(<library> <folder>...) makes an object library that defines the table the
# lookup in src/platform/resources searches, from files that exist when CMake configures.
# ferros_resource_table(<library> <folder>... GENERATED <folder> STAMP <file>) adds the files that a
# build step writes into the GENERATED folder and marks done by touching STAMP: the table is then
# written at build time, after that step, by running this file as a script.
# A program links exactly one such library, directly: its objects then always define the table,
# wherever the lookup's archive stands on the link line.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Writes Resources.S and ResourceTable.cpp for the files below the folders after `write` into `out`;
# `write` is CONFIGURE (rewrite only a changed file) or WRITE (always rewrite).
function(_ferros_resource_sources out write)
  set(files "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${folder}/*")
    list(SORT found)
    foreach(path IN LISTS found)
      list(APPEND files "${folder}|${path}")
    endforeach()
  endforeach()
  set(asm "")
  set(decls "")
  set(rows "")
  set(seen "")
  set(index 0)
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} folder)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(RELATIVE_PATH rel "${folder}" "${path}")
    string(FIND "${rel}" "/" slash)
    if(slash LESS 1)
      message(FATAL_ERROR "Resource ${path} must lie in a folder named after its type")
    endif()
    string(SUBSTRING "${rel}" 0 ${slash} type)
    get_filename_component(fileName "${path}" NAME)
    string(TOUPPER "${fileName}" name)
    string(REPLACE "." "_" name "${name}")
    string(REPLACE " " "_" name "${name}")
    if("${type}/${name}" IN_LIST seen)
      message(FATAL_ERROR "Two resources of type ${type} are both named ${name} (${path})")
    endif()
    list(APPEND seen "${type}/${name}")
    set(sym "ferros_resource_${index}")
    string(APPEND asm ".global ${sym}\n.global ${sym}_end\n.balign 16\n${sym}:\n.incbin \"${path}\"\n${sym}_end:\n.byte 0\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND rows "    {\"${type}\", \"${name}\", ${sym}, ${sym}_end},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(rows STREQUAL "")
    set(rows "    {nullptr, nullptr, nullptr, nullptr},\n")
    set(count 0)
  else()
    set(count ${index})
  endif()
  set(assembly ".section .rodata\n${asm}.section .note.GNU-stack,\"\",@progbits\n")
  set(table "#include \"platform/resources/EmbeddedResources.h\"\n\n${decls}\nnamespace BV::Platform {\n\nconst EmbeddedResourceEntry kEmbeddedResources[] = {\n${rows}};\nconst size_t kEmbeddedResourceCount = ${count};\n\n}  // namespace BV::Platform\n")
  if(write STREQUAL "WRITE")
    file(WRITE "${out}/Resources.S" "${assembly}")
    file(WRITE "${out}/ResourceTable.cpp" "${table}")
  else()
    file(CONFIGURE OUTPUT "${out}/Resources.S" CONTENT "${assembly}")
    file(CONFIGURE OUTPUT "${out}/ResourceTable.cpp" CONTENT "${table}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode, at build time: -DOUT=<folder> -DFOLDERS=<folder|folder|...>
  string(REPLACE "|" ";" folders "${FOLDERS}")
  _ferros_resource_sources("${OUT}" WRITE ${folders})
  return()
endif()

set(_ferros_embed_script "${CMAKE_CURRENT_LIST_FILE}")

function(ferros_resource_table library)
  cmake_parse_arguments(ARG "" "GENERATED;STAMP" "" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${library}")
  set(files "")
  foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false "${folder}/*")
    list(APPEND files ${found})
  endforeach()
  if(ARG_GENERATED)
    string(REPLACE ";" "|" folders "${ARG_UNPARSED_ARGUMENTS};${ARG_GENERATED}")
    add_custom_command(OUTPUT "${out}/Resources.S" "${out}/ResourceTable.cpp"
      COMMAND "${CMAKE_COMMAND}" "-DOUT=${out}" "-DFOLDERS=${folders}"
              -P "${_ferros_embed_script}"
      DEPENDS "${ARG_STAMP}" ${files} "${_ferros_embed_script}"
      COMMENT "Listing the resources of ${library}"
      VERBATIM)
    list(APPEND files "${ARG_STAMP}")
  else()
    _ferros_resource_sources("${out}" CONFIGURE ${ARG_UNPARSED_ARGUMENTS})
  endif()
  set_source_files_properties("${out}/Resources.S" PROPERTIES OBJECT_DEPENDS "${files}")
  add_library(${library} OBJECT "${out}/Resources.S" "${out}/ResourceTable.cpp")
  target_link_libraries(${library} PUBLIC ferros_platform_resources)
endfunction()
