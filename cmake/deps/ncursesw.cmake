# ncursesw (wide characters) for the stand-in host's terminal front end; POSIX only.
if(NOT WIN32)
  pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
endif()
