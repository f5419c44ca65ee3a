#!/bin/sh
# Run by the test of CMakeLists.txt beside, in scripts/alsa-vm's guest: that this file was read
# shows the source tree seen; the rest, that this is the guest, and that the build folder seen is
# the one built here, written back to this machine.
#
#   sh check.sh SOURCE_FOLDER BUILD_FOLDER     (the paths as CMake recorded them)
source=$1
build=$2
failed=0
fail() {
  echo "alsa-vm check: $*"
  failed=1
}
grep -qw ferros.alsa-vm /proc/cmdline || fail "this is not scripts/alsa-vm's guest"
[ -c /dev/snd/seq ] || fail "there is no ALSA sequencer (/dev/snd/seq)"
[ -f "$source/CMakeLists.txt" ] || fail "the source tree $source is not seen"
[ -f "$build/CMakeCache.txt" ] || fail "the build folder $build is not seen"
[ "$(pwd -P)" = "$(cd "$build" && pwd -P)" ] || fail "the test runs in $(pwd -P), not in the build folder $build"
echo "written in the guest" >"$build/written-in-the-guest" || fail "the build folder $build cannot be written"
exit "$failed"
