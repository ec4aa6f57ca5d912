#!/bin/bash
# Tarvine self-update: copies the unpacked new version of the host or of Tarvine
# (first argument) over the installed folder (second argument) once the host has
# closed and no process maps its files any more. Tarvine starts it without waiting;
# a non-zero exit stops the commands chained after it. Nothing is ever deleted from
# the installed folder. TARVINE_UPDATE_WAIT sets the longest wait in seconds.
set -u
if [ $# -lt 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo 'Usage: update.sh "new version folder" "installed folder"'
    exit 2
fi
source_folder=${1%/}
target_folder=${2%/}
failed() {
    echo "$1"
    exit 1
}
[ -d "$source_folder" ] || failed "The new version's folder \"$source_folder\" does not exist."
[ -d "$target_folder" ] || failed "The installed folder \"$target_folder\" does not exist."

# The first file of the new version's top folder whose installed copy a process still
# runs or maps (the host's executable, a loaded module).
held_file() {
    local file name
    for file in "$source_folder"/* "$source_folder"/.[!.]*; do
        [ -f "$file" ] || continue
        name=${file##*/}
        [ -e "$target_folder/$name" ] || continue
        if grep -Fqs -- " $target_folder/$name" /proc/[0-9]*/maps; then
            echo "$name"
            return
        fi
    done
}

wait_limit=${TARVINE_UPDATE_WAIT:-600}
waited=0
while held=$(held_file) && [ -n "$held" ] && [ "$waited" -lt "$wait_limit" ]; do
    [ "$waited" -eq 0 ] && echo "Waiting up to $wait_limit seconds for the host to close and release \"$held\" ..."
    sleep 1
    waited=$((waited + 1))
done

echo "Copying \"$source_folder\" to \"$target_folder\" ..."
# A file is replaced by a new one, never rewritten in place: a process that still maps
# the old one keeps it intact.
if ! cp -R --preserve=mode,timestamps --remove-destination -- "$source_folder/." "$target_folder/"; then
    echo 'Copying failed: the installed folder may hold part of the new version. Close every'
    echo 'program that uses it and run this command again:'
    failed "./update.sh \"$source_folder/\" \"$target_folder/\""
fi
echo 'The update is installed.'
