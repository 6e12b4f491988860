# kivo_split_debug(TARGET): where KIVO_SPLIT_DEBUG is on, the debug file is split off the linked
# program, then the program stripped: it keeps only the debug file's name and checksum
# (.gnu_debuglink), by which gdb finds the file beside it and knows it is this link's. The name is
# the program's with the version from src/app/version.h. SOURCE_DATE_EPOCH=0 keeps objcopy from
# writing the time into the PE header.
set(kivo_version_header ${CMAKE_CURRENT_LIST_DIR}/../src/app/version.h)
file(STRINGS ${kivo_version_header} kivo_version_lines
     REGEX "^#define KIVO_VERSION_(MAJOR|MINOR|PATCH|BUILD) ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kivo_version_header})
set(KIVO_VERSION "")
foreach(line IN LISTS kivo_version_lines)
  string(REGEX REPLACE "^#define KIVO_VERSION_[A-Z]+ +([0-9]+).*$" "\\1" number "${line}")
  list(APPEND KIVO_VERSION ${number})
endforeach()
list(JOIN KIVO_VERSION . KIVO_VERSION)

function(kivo_split_debug target)
  if(NOT KIVO_SPLIT_DEBUG)
    return()
  endif()
  set(debug_file ${target}-${KIVO_VERSION}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${debug_file}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file}
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    BYPRODUCTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${debug_file}
    VERBATIM)
endfunction()
