# Checks the include arrows of the layers: run as `cmake -DROOT=<repo> -P LayerIncludes.cmake`.
# - src/platform never includes game code (the subsystem folders, content, app).
# - src/platform/db and src/platform/services (which the server links without the engine)
#   include from the platform only the log, the JSON reader, the engine-module interface,
#   and each other.
# - server/ includes only server/, src/platform/db and those same core headers: no engine,
#   no window, GL, sound or game code.
set(game_dirs vehicle race controls online shell menus records startup content app)
set(records_core "platform/core/(Log|JsonReader|EngineModule)\\.h")
set(failures "")

function(check_tree dir allowed_regex what)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "${allowed_regex}")
        file(RELATIVE_PATH rel "${ROOT}" "${file}")
        list(APPEND failures "${rel}: includes \"${header}\" (${what})")
        set(failures "${failures}" PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

string(REPLACE ";" "|" game_alternatives "${game_dirs}")
check_tree(src/platform "^(platform/|[^/]+$)" "the platform includes no game code")
foreach(sub db services)
  check_tree(src/platform/${sub} "^(${records_core}|platform/db/|platform/services/)"
             "the records client stands apart from the engine")
endforeach()
check_tree(src/platform/net "^(platform/core/Log\\.h|platform/net/)" "the wire format stands apart from the engine")
check_tree(server "^(server/|platform/db/|platform/net/|${records_core})" "the server links no engine, graphics or game code")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layer includes broken:\n  ${text}")
endif()
message(STATUS "Layer includes as designed")
