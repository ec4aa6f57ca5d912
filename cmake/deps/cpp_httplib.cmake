# cpp-httplib (Debian's libcpp-httplib-dev) as cpp_httplib::cpp_httplib: the loopback
# HTTP and HTTPS servers of the native tests. Not available to the Windows build.
if(NOT WIN32)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(cpp_httplib::cpp_httplib ALIAS PkgConfig::CPP_HTTPLIB)
endif()
