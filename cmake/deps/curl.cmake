# libcurl (Debian's libcurl4-openssl-dev) as CURL::libcurl: the POSIX stand-in for
# WinHTTP. The Windows build uses WinHTTP itself and needs nothing here.
if(NOT WIN32)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl>=7.80)
  add_library(CURL::libcurl ALIAS PkgConfig::CURL)
endif()
