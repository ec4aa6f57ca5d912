# TinyXML (Debian's 2.6.2 with its fixes) as the target tinyxml::tinyxml.
# Natively: the installed libtinyxml-dev. Windows: its Debian source package, fetched
# into a cache outside the repository by tools/fetch-windows-sources.sh and compiled
# here with the cross compiler. Debian's headers force TIXML_USE_STL; it is defined for
# every compile too, so both sides agree on the class layouts. The fuzz build compiles
# the source too, so that the sanitizers see the parser's own reads.
if(WIN32 OR TARVINE_FUZZ)
  set(TARVINE_TINYXML_SOURCE "/var/cache/tarvine-deps/tinyxml" CACHE PATH
      "Unpacked Debian source of tinyxml (tools/fetch-windows-sources.sh)")
  if(NOT EXISTS "${TARVINE_TINYXML_SOURCE}/tinyxml.cpp")
    message(FATAL_ERROR "TinyXML source not found in ${TARVINE_TINYXML_SOURCE}: "
                        "run tools/fetch-windows-sources.sh (tools/install-deps.sh runs it)")
  endif()
  add_library(tinyxml_static STATIC
    ${TARVINE_TINYXML_SOURCE}/tinystr.cpp
    ${TARVINE_TINYXML_SOURCE}/tinyxml.cpp
    ${TARVINE_TINYXML_SOURCE}/tinyxmlerror.cpp
    ${TARVINE_TINYXML_SOURCE}/tinyxmlparser.cpp)
  target_compile_options(tinyxml_static PRIVATE -w)
  target_compile_definitions(tinyxml_static PUBLIC TIXML_USE_STL)
  target_include_directories(tinyxml_static SYSTEM PUBLIC ${TARVINE_TINYXML_SOURCE})
  add_library(tinyxml::tinyxml ALIAS tinyxml_static)
else()
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
  add_library(tinyxml_native INTERFACE)
  target_link_libraries(tinyxml_native INTERFACE PkgConfig::TINYXML)
  target_compile_definitions(tinyxml_native INTERFACE TIXML_USE_STL)
  add_library(tinyxml::tinyxml ALIAS tinyxml_native)
endif()

# The core reads the local catalogue file with it. Deferred: the core's target is made
# later, in src/.
cmake_language(DEFER CALL target_link_libraries tarvine_core PUBLIC tinyxml::tinyxml)
