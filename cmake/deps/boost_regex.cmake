# Boost.Regex 1.81 (header-only) as boost_regex::headers: the regular-expression engine
# of the page scraper and of the settings dialog's pattern check, in both builds.
# The headers come from Debian's libboost1.81-dev, unpacked (not installed) into a cache
# outside the repository by tools/fetch-boost-headers.sh (tools/install-deps.sh runs it).
set(TARVINE_BOOST_INCLUDE "/var/cache/tarvine-deps/boost1.81/include" CACHE PATH
    "Headers of Debian's libboost1.81-dev (tools/fetch-boost-headers.sh)")
if(NOT EXISTS "${TARVINE_BOOST_INCLUDE}/boost/regex.hpp")
  message(FATAL_ERROR "Boost 1.81 headers not found in ${TARVINE_BOOST_INCLUDE}: "
                      "run tools/fetch-boost-headers.sh (tools/install-deps.sh runs it)")
endif()
add_library(boost_regex_headers INTERFACE)
target_include_directories(boost_regex_headers SYSTEM INTERFACE ${TARVINE_BOOST_INCLUDE})
# Character classes from the C++ locale in both builds (Windows would otherwise take
# them from the system code page, and \d would accept superscript digits there).
target_compile_definitions(boost_regex_headers INTERFACE BOOST_REGEX_USE_CPP_LOCALE)
add_library(boost_regex::headers ALIAS boost_regex_headers)

# Deferred: the core's target is made later, in src/.
cmake_language(DEFER CALL target_link_libraries tarvine_core PUBLIC boost_regex::headers)
