# The web build's dependencies, under the desktop's target names: static WebAssembly libraries
# that tools/web-deps.sh builds from the Debian source packages the desktop links, in
# QUARVEL_WEB_PREFIX, and the header-only libraries of the host's packages, each folder or file
# linked on its own into the build folder so that no other host header is on the include path.
if(NOT QUARVEL_WEB_PREFIX OR NOT EXISTS "${QUARVEL_WEB_PREFIX}/.stamp")
  message(FATAL_ERROR "QUARVEL_WEB_PREFIX must name a prefix built by tools/web-deps.sh")
endif()

function(quarvel_web_dependency target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARG_INCLUDES PREPEND "${QUARVEL_WEB_PREFIX}/include/")
  list(TRANSFORM ARG_LIBS PREPEND "${QUARVEL_WEB_PREFIX}/lib/lib")
  list(TRANSFORM ARG_LIBS APPEND ".a")
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}")
endfunction()

set(QUARVEL_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
foreach(header glm nlohmann stb/stb_image.h stb/stb_image_write.h stb/stb_vorbis.h)
  if(NOT EXISTS "/usr/include/${header}")
    message(FATAL_ERROR "/usr/include/${header} is missing: run tools/setup-deps.sh")
  endif()
  get_filename_component(folder "${QUARVEL_WEB_HEADERS}/${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "/usr/include/${header}" "${QUARVEL_WEB_HEADERS}/${header}" SYMBOLIC)
endforeach()

quarvel_web_dependency(Threads::Threads OPTIONS -pthread)
set_property(TARGET Threads::Threads PROPERTY INTERFACE_LINK_OPTIONS -pthread)
quarvel_web_dependency(fmt::fmt INCLUDES . LIBS fmt)
quarvel_web_dependency(nlohmann_json::nlohmann_json)
set_property(TARGET nlohmann_json::nlohmann_json PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${QUARVEL_WEB_HEADERS}")
quarvel_web_dependency(glm::glm)
set_property(TARGET glm::glm PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${QUARVEL_WEB_HEADERS}")
quarvel_web_dependency(Freetype::Freetype INCLUDES freetype2 LIBS freetype)
quarvel_web_dependency(PkgConfig::HARFBUZZ INCLUDES harfbuzz LIBS harfbuzz)
quarvel_web_dependency(PkgConfig::UTF8PROC INCLUDES . LIBS utf8proc)
# emscripten's own OpenAL over Web Audio.
quarvel_web_dependency(OpenAL::OpenAL)
set_property(TARGET OpenAL::OpenAL PROPERTY INTERFACE_LINK_OPTIONS -lopenal)
quarvel_web_dependency(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)

# The web toolchain's C++ library lacks <coroutine> under that name (Engine/web/compat).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/Engine/web/compat")

add_library(quarvel_stb INTERFACE)
add_library(quarvel::stb ALIAS quarvel_stb)
target_include_directories(quarvel_stb SYSTEM INTERFACE "${QUARVEL_WEB_HEADERS}/stb")
