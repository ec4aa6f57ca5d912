# libdbus for the POSIX stand-in of the notification-area balloon (a desktop
# notification on the session bus). The Windows build uses the shell instead.
if(NOT WIN32)
  pkg_check_modules(DBUS1 REQUIRED IMPORTED_TARGET dbus-1)
endif()
