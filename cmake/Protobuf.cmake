# classroom_protobuf(<name> [SHARED] FOLDERS <folder>... [IMPORTS <target>...])
#
# A library of what protoc makes of the .proto files in the folders. Each file registers under its bare name and is
# imported by it; IMPORTS names other such libraries whose files are imported. The header of a/b/x.proto is included
# as "a/b/x.pb.h", from the repository root like any other.
#
# A file may be registered only once in a process, so make the library SHARED if two shared libraries, or a shared
# library and a program, use it.
function(classroom_protobuf name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED" "" "FOLDERS;IMPORTS")
  if(arg_SHARED)
    add_library(${name} SHARED)
  else()
    add_library(${name} STATIC)
  endif()
  set(generated_root ${PROJECT_BINARY_DIR}/generated)
  target_include_directories(${name} SYSTEM PUBLIC ${generated_root})
  target_link_libraries(${name} PUBLIC protobuf::libprotobuf ${arg_IMPORTS})

  set(folders)
  foreach(folder IN LISTS arg_FOLDERS)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    string(REGEX REPLACE "/$" "" folder ${folder})
    list(APPEND folders ${folder})
  endforeach()
  set(search_path ${folders})
  foreach(import IN LISTS arg_IMPORTS)
    list(APPEND search_path $<TARGET_PROPERTY:${import},PROTO_SEARCH_PATH>)
  endforeach()
  set_target_properties(${name} PROPERTIES PROTO_SEARCH_PATH "${search_path}")

  foreach(folder IN LISTS folders)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    set(output ${generated_root}/${relative})
    file(GLOB schemas CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.proto)
    list(TRANSFORM schemas REPLACE "(.+)\\.proto$" "${output}/\\1.pb.cc" OUTPUT_VARIABLE sources)
    list(TRANSFORM schemas REPLACE "(.+)\\.proto$" "${output}/\\1.pb.h" OUTPUT_VARIABLE headers)
    list(TRANSFORM schemas PREPEND ${folder}/ OUTPUT_VARIABLE inputs)
    file(MAKE_DIRECTORY ${output})
    add_custom_command(OUTPUT ${sources} ${headers} DEPENDS ${inputs} COMMENT "Compiling the schemas of ${relative}"
                       COMMAND protobuf::protoc "--proto_path=$<JOIN:${search_path},:>" --cpp_out=${output} ${schemas}
                       VERBATIM)
    target_sources(${name} PRIVATE ${sources} ${headers})
    # Generated headers include each other by bare name.
    target_include_directories(${name} SYSTEM PUBLIC ${output})
  endforeach()

  # Most of a generated file's compile time goes into protobuf's headers, so files are compiled in batches. They differ
  # in all but two file-local names, which are made unique here.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 15 UNITY_BUILD_UNIQUE_ID SCHEMA_ID
    UNITY_BUILD_CODE_BEFORE_INCLUDE [[
#include <google/protobuf/generated_message_reflection.h>
#define SCHEMA_PASTE(name, id) name##id
#define SCHEMA_LOCAL(name, id) SCHEMA_PASTE(name, id)
#define schemas SCHEMA_LOCAL(schemas_, SCHEMA_ID)
#define file_default_instances SCHEMA_LOCAL(file_default_instances_, SCHEMA_ID)]])
  target_compile_options(${name} PRIVATE -O1 -w)
endfunction()
