@echo off
rem Tarvine self-update: copies the unpacked new version of Far Manager or of Tarvine
rem (first argument) over the installed folder (second argument) once Far Manager has
rem closed and released its files. Tarvine starts it in a console window of its own;
rem a non-zero exit stops the commands chained after it. Nothing is ever deleted from
rem the installed folder. TARVINE_UPDATE_WAIT sets the longest wait in seconds;
rem TARVINE_UPDATE_UNATTENDED, when set, closes the window at once after a failure.
setlocal EnableExtensions DisableDelayedExpansion
set "source=%~1"
set "target=%~2"
if not defined source goto usage
if not defined target goto usage
rem Programs read a backslash before a closing quotation mark as an escape.
if "%source:~-1%"=="\" set "source=%source:~0,-1%"
if "%target:~-1%"=="\" set "target=%target:~0,-1%"
if not exist "%source%\*" goto no_source
if not exist "%target%\*" goto no_target

set "wait_limit=%TARVINE_UPDATE_WAIT%"
if not defined wait_limit set "wait_limit=600"
set /a waited=0
:wait
call :find_held_file
if not defined held goto copy
if %waited%==0 echo Waiting up to %wait_limit% seconds for Far Manager to close and release "%held%" ...
if %waited% geq %wait_limit% goto copy
rem One second: ping waits that long between its two echoes.
ping -n 2 127.0.0.1 >nul 2>&1
set /a waited+=1
goto wait

:copy
echo Copying "%source%" to "%target%" ...
xcopy "%source%" "%target%" /E /I /H /R /K /Y /Q
if errorlevel 1 goto copy_failed
echo The update is installed.
exit /b 0

rem Sets "held" to the first file of the new version's top folder whose installed copy
rem cannot be opened for writing (a running program or a loaded module).
:find_held_file
set "held="
for %%f in ("%source%\*") do call :check_file "%%~nxf"
exit /b 0
:check_file
if defined held exit /b 0
if not exist "%target%\%~1" exit /b 0
rem Appending nothing opens the file for writing and changes nothing.
type nul >>"%target%\%~1" 2>nul || set "held=%~1"
exit /b 0

:usage
echo Usage: update.cmd "new version folder" "installed folder"
exit /b 2
:no_source
echo The new version's folder "%source%" does not exist.
goto failed
:no_target
echo The installed folder "%target%" does not exist.
goto failed
:copy_failed
echo Copying failed: the installed folder may hold part of the new version. Close every
echo program that uses it and run this command again:
echo update.cmd "%source%\" "%target%\"
:failed
if not defined TARVINE_UPDATE_UNATTENDED pause
exit /b 1
