#!/bin/sh
# The system-wide install and the Debian package: what `cmake --install` puts under a prefix, that
# the desktop entry and the AppStream data validate, and that the .deb built by cpack carries the
# same files and names the run-time libraries it needs (and nothing only the tests need).
#   check-install.sh BUILD-DIR
set -eu
build=$1
PWD_SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/korvade bin/korvade-editor bin/korvade-unit lib/udev/rules.d/70-korvade.rules \
         share/applications/com.belmarq.KorvadeEditor.desktop share/metainfo/com.belmarq.KorvadeEditor.metainfo.xml \
         share/icons/hicolor/scalable/apps/korvade-editor.svg share/icons/hicolor/48x48/apps/korvade-editor.png \
         share/icons/hicolor/256x256/apps/korvade-editor.png \
         share/man/man1/korvade.1.gz share/man/man1/korvade-editor.1.gz share/man/man1/korvade-unit.1.gz \
         share/bash-completion/completions/korvade share/zsh/vendor-completions/_korvade \
         share/doc/korvade/copyright share/doc/korvade/changelog.Debian.gz share/doc/korvade/README.md \
         share/doc/korvade/examples/room.txt share/doc/korvade/examples/two-way-demo.prs \
         share/mime/packages/korvade.xml; do
  [ -s "$scratch/prefix/$f" ] || fail "cmake --install left out $f"
done
[ ! -e "$scratch/prefix/bin/editor-screenshots" ] || fail "the screenshot tool is installed"
share=$scratch/prefix/share
desktop-file-validate "$scratch/prefix/share/applications/com.belmarq.KorvadeEditor.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$scratch/prefix/share/metainfo/com.belmarq.KorvadeEditor.metainfo.xml" >/dev/null ||
  fail "AppStream data"
zcat "$scratch/prefix/share/man/man1/korvade.1.gz" | grep -q '^\.TH KORVADE 1 .*"korvade [0-9]' || fail "man page version"

# The file types: valid for the MIME database, .prs and .unt named, and the editor opens presets.
xmllint --noout "$share/mime/packages/korvade.xml" || fail "MIME XML"
XDG_DATA_DIRS="$share" update-mime-database "$share/mime" 2>"$scratch/mime.log" ||
  fail "update-mime-database: $(cat "$scratch/mime.log")"
[ ! -s "$scratch/mime.log" ] || fail "update-mime-database: $(cat "$scratch/mime.log")"
grep -q '^50:application/x-korvade-preset:\*\.prs$' "$share/mime/globs2" || fail "no type for .prs"
grep -q '^50:application/x-korvade-backup:\*\.unt$' "$share/mime/globs2" || fail "no type for .unt"
desktop=$share/applications/com.belmarq.KorvadeEditor.desktop
grep -q '^Exec=korvade-editor %f$' "$desktop" || fail "the desktop entry does not pass the file"
grep -q '^MimeType=.*application/x-korvade-preset;' "$desktop" || fail "the desktop entry lacks the preset type"
metainfo=$share/metainfo/com.belmarq.KorvadeEditor.metainfo.xml
grep -q '<url type="homepage">https://' "$metainfo" || fail "AppStream data without a homepage"
grep -q '<image>https://.*\.png</image>' "$metainfo" || fail "AppStream data without screenshots"
grep -q "<release version=\"[0-9.]*\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"/>" "$metainfo" || fail "AppStream release"

# The manual page, --help and the README name every command of the tree (the bash completion script
# holds it); the page each set parameter with its values, and the exit status, files and examples.
man=$(zcat "$scratch/prefix/share/man/man1/korvade.1.gz")
commands=$(bash -c '. "$1" && walk() { local s subs; subs=$(_korvade_subs "$1")
    if [ -z "$subs" ]; then echo "$1"; return; fi
    for s in $subs; do walk "${1:+$1 }$s"; done; }; walk ""' sh "$build/src/cli/completion/korvade")
[ "$(echo "$commands" | wc -l)" -gt 20 ] || fail "the command tree was not read: $commands"
help=$("$scratch/prefix/bin/korvade" --help-all)
echo "$commands" | while read -r command; do
  printf '%s\n' "$man" | grep -qx "\.SS $(echo "$command" | sed 's/-/\\\\-/g')" || fail "korvade.1 lacks $command"
  grep -Eq "^ *(korvade )?$command( |\$)" "$PWD_SOURCE/README.md" || fail "the README lacks korvade $command"
  printf '%s\n' "$help" | grep -Eq "^ *${command##* }( |\$)" || fail "korvade --help-all lacks $command"
done
for section in "SET PARAMETERS" "EXIT STATUS" FILES EXAMPLES; do
  printf '%s\n' "$man" | grep -qx "\.SH $section" || fail "korvade.1 lacks $section"
done
printf '%s\n' "$man" | grep -q '^\\fBcomp\.ratio\\fR ' || fail "korvade.1 lacks the set parameter comp.ratio"
# Every option of the editor and the virtual unit is in its page, and the editor's names its settings.
for program in korvade-editor korvade-unit; do
  page=$(zcat "$share/man/man1/$program.1.gz")
  for option in $(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$scratch/prefix/bin/$program" --help |
                  grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$page" | grep -qF -- "$(echo "$option" | sed 's/-/\\-/g')" || fail "$program.1 lacks $option"
  done
done
printf '%s\n' "$(zcat "$share/man/man1/korvade-editor.1.gz")" | grep -q 'korvade\\-editor\.conf' ||
  fail "korvade-editor.1 does not name the settings file"

# The package: built from the same install, unpacked into a scratch root.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null) || fail "cpack"
deb=$(ls "$scratch"/pkg/korvade_*.deb) || fail "no .deb"
info=$(dpkg-deb --info "$deb")
depends=$(printf '%s\n' "$info" | sed -n 's/^ Depends: //p')
for needed in libqt6widgets6 libqt6serialport6 libqt6network6 libhidapi qt6-qpa-plugins; do
  printf '%s' "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
for unwanted in gtest gmock benchmark python3 xvfb; do
  if printf '%s' "$depends" | grep -q "$unwanted"; then fail "Depends names the test-only $unwanted: $depends"; fi
done
dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/korvade usr/bin/korvade-editor usr/bin/korvade-unit usr/lib/udev/rules.d/70-korvade.rules \
         usr/share/applications/com.belmarq.KorvadeEditor.desktop usr/share/man/man1/korvade.1.gz \
         usr/share/bash-completion/completions/korvade usr/share/zsh/vendor-completions/_korvade \
         usr/share/doc/korvade/copyright usr/share/doc/korvade/changelog.Debian.gz \
         usr/share/mime/packages/korvade.xml; do
  [ -s "$scratch/root/$f" ] || fail "the package lacks /$f"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$scratch/root/usr/bin/korvade" --version)" = "korvade $version" ] || fail "korvade --version"
[ "$("$scratch/root/usr/bin/korvade-unit" --version)" = "korvade-unit $version" ] || fail "korvade-unit --version"
# The editor answers --version and --help without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$scratch/root/usr/bin/korvade-editor" --version)" = \
  "korvade-editor $version" ] || fail "korvade-editor --version"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$scratch/root/usr/bin/korvade-editor" --help | grep -q -- "--virtual" ||
  fail "korvade-editor --help"
echo "install and package: ok ($(du -h "$deb" | cut -f1) $(basename "$deb"))"
