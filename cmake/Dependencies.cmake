# Every library comes from a Debian package (see scripts/setup and
# docs/architecture.md). Several ship no CMake metadata; those are wrapped in
# hand-made imported targets here so the rest of the build only names targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)

# Bullet: its BulletConfig.cmake carries relative paths; pkg-config is clean.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet>=3.24)
# cpp-httplib: a compiled library whose feature defines change class layout,
# so the .pc flags are required, not optional.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib>=0.11)
# stb: implementations are precompiled in libstb.so.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour: no metadata at all.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} SHARED IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()
set_property(TARGET Recast::DetourCrowd PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
set_property(TARGET Recast::DetourTileCache PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
set_property(TARGET Recast::DebugUtils PROPERTY INTERFACE_LINK_LIBRARIES "Recast::Recast;Recast::Detour")

if(CORVALT_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(CORVALT_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
