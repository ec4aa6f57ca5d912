# cpp-httplib for the Windows tests, as cpp_httplib_windows: the header-only form from
# Debian's source package (the installed libcpp-httplib-dev is Linux-only and split),
# fetched into the cache outside the repository by tools/fetch-windows-sources.sh.
# Without it the Windows tests that need a loopback server skip.
if(WIN32)
  set(TARVINE_CPP_HTTPLIB_SOURCE "/var/cache/tarvine-deps/cpp-httplib" CACHE PATH
      "Unpacked Debian source of cpp-httplib (tools/fetch-windows-sources.sh)")
  if(EXISTS "${TARVINE_CPP_HTTPLIB_SOURCE}/httplib.h")
    add_library(cpp_httplib_windows INTERFACE)
    target_include_directories(cpp_httplib_windows SYSTEM INTERFACE ${TARVINE_CPP_HTTPLIB_SOURCE})
    target_link_libraries(cpp_httplib_windows INTERFACE ws2_32)
  else()
    message(STATUS "cpp-httplib source not in ${TARVINE_CPP_HTTPLIB_SOURCE}: "
                   "Windows tests that need a loopback server will skip")
  endif()
endif()
