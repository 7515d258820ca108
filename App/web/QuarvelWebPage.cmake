# The game's page in build-web/site: quarvel.js, quarvel.wasm and its worker script (Main.cpp on the
# web platform), quarvel.data (the assets, packed once, mounted at /assets) and index.html.
set(QUARVEL_WEB_SITE "${CMAKE_BINARY_DIR}/site")
add_executable(quarvel Main.cpp)
target_link_libraries(quarvel PRIVATE quarvel::nativesdk quarvel::scenes quarvel::game quarvel::gameoptions quarvel::web
  quarvel::settings)
set_target_properties(quarvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUARVEL_WEB_SITE}" SUFFIX ".js")
target_link_options(quarvel PRIVATE
  "SHELL:--pre-js ${QUARVEL_WEB_PLATFORM_JS}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets/Resources@/assets/Resources"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets/StreamingAssets@/assets/StreamingAssets"
  -lidbfs.js
  -sENVIRONMENT=web,worker
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The stand-in's workers start at once from a pool instead of after the first frame.
  -sPTHREAD_POOL_SIZE=6
  -sINITIAL_MEMORY=256MB -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1MB
  # The page and its tests read the data folder through FS.
  -sEXPORTED_RUNTIME_METHODS=FS)
file(GLOB_RECURSE QUARVEL_WEB_ASSETS CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/Assets/Resources/*" "${PROJECT_SOURCE_DIR}/Assets/StreamingAssets/*")
set_property(TARGET quarvel APPEND PROPERTY LINK_DEPENDS ${QUARVEL_WEB_PLATFORM_JS} ${QUARVEL_WEB_ASSETS})
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html "${QUARVEL_WEB_SITE}/index.html" COPYONLY)
