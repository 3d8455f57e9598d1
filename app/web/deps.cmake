# The browser build's libraries: SDL2, Bullet and SQLite built once per clone as WebAssembly (see
# build_deps.sh), and the header-only ones taken from Debian's packages. The targets carry the
# names the native build gets from find_package and pkg-config.
set(CITYDRIVE_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH "Where the browser build's libraries are built")
set(prefix ${CITYDRIVE_WEB_DEPS}/prefix)
if(NOT EXISTS ${prefix}/.built-v1)
  message(STATUS "Building SDL2, Bullet and SQLite for the browser (once per clone)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/app/web/build_deps.sh ${CITYDRIVE_WEB_DEPS} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the browser build's libraries did not build (app/web/build_deps.sh)")
  endif()
endif()

# Header-only libraries from /usr/include, each by its own folder: the rest of /usr/include is the
# host's C library and must stay out of a WebAssembly build.
set(headers ${CITYDRIVE_WEB_DEPS}/headers)
file(MAKE_DIRECTORY ${headers})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${headers}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${headers})
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${prefix}/lib/libsqlite3.a)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${prefix}/include)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${prefix}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${prefix}/lib/libBulletDynamics.a ${prefix}/lib/libBulletCollision.a ${prefix}/lib/libLinearMath.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${prefix}/include ${prefix}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${prefix}/lib/libSDL2.a)

# <coroutine> for emscripten's libc++, before its own headers.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat)

# The game throws and catches (a failed step, a guarded call); emscripten turns that off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
