#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a distribution would: lintian,
# the desktop entry and AppStream validators, the file list, the control fields, and the
# unpacked tree running on its own.
#
#   package_test.sh BUILD_DIR SAMPLES_DIR WORK_DIR
set -uo pipefail
build=$1
samples=$2
work=$3
# shellcheck source=../scripts/checks.sh
source "$(dirname "$0")/../scripts/checks.sh"
start_checks "$work"

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
deb=$work/quillary_1.0.0_amd64.deb
[[ -f $deb ]] || { echo "no $deb after cpack:" >&2; ls "$work" >&2; exit 1; }

# lintian: no error (warnings and notes are listed for the reader).
lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"

# The files a desktop installation needs, and no build-time tool.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/quillary /usr/lib/quillary/quillary-window.so \
  /usr/lib/quillary/quillary-pdf-reader.so /usr/lib/quillary/quillary-pdf-writer.so \
  /usr/lib/quillary/quillary-docx-reader.so \
  /usr/lib/quillary/quillary-keyring.so \
  /usr/lib/quillary/quillary-serve.so \
  /usr/share/applications/quillary.desktop /usr/share/metainfo/com.orvane.quillary.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/quillary.png /usr/share/icons/hicolor/256x256/apps/quillary.png \
  /usr/share/icons/hicolor/scalable/apps/quillary.svg /usr/share/man/man1/quillary.1.gz \
  /usr/share/bash-completion/completions/quillary /usr/share/doc/quillary/copyright \
  /usr/share/doc/quillary/changelog.gz; do
  grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
grep -E 'asset_table|brand_marks|quick_start|sample_|maker-service|test-module|_tests$|_bench$|\.a$|/include/' \
  "$work/files" && fail "the package holds build-time files"

# Dependencies found by dpkg-shlibdeps, and no maintainer script that could touch user data.
dpkg-deb -f "$deb" Depends >"$work/depends"
for dependency in libc6 libstdc++6 libsqlite3-0 libwebkit2gtk-4.1-0 libgtk-3-0 libcurl4 libpoppler126 \
  libhpdf-2.3.0 libzip4 libpugixml1v5 libsecret-1-0 libcpp-httplib0.11; do
  grep -q "$dependency" "$work/depends" || fail "Depends lacks $dependency: $(cat "$work/depends")"
done
[[ $(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ') == "Package: quillary Version: 1.0.0 Architecture: amd64 " ]] ||
  fail "control fields: $(dpkg-deb -f "$deb" Package Version Architecture)"
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
# CPack adds an ldconfig call for the module under /usr/lib; anything more could reach user data.
for script in preinst prerm; do
  [[ -e $work/control/$script ]] && fail "the package runs a $script script"
done
for script in postinst postrm; do
  [[ -e $work/control/$script ]] || continue
  grep -vE '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|[[:space:]]*ldconfig|fi|)$' \
    "$work/control/$script" && fail "the $script script does more than call ldconfig"
done

# The unpacked tree works from where it lies.
root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/quillary.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.orvane.quillary.metainfo.xml" ||
  fail "appstreamcli validate"
version=$("$root/usr/bin/quillary" --version)
[[ $version == "Quillary 1.0.0" ]] || fail "usr/bin/quillary --version printed '$version'"
"$root/usr/bin/quillary" learn "$samples/hollowbrook-note-1.docx" "$samples/hollowbrook-note-2.pdf" \
  "$samples/hollowbrook-note-3.txt" >"$work/learned.json" 2>"$work/learn.err" ||
  fail "usr/bin/quillary learn failed: $(cat "$work/learn.err")"
grep -q '"sections"' "$work/learned.json" || fail "usr/bin/quillary learn printed no template"
# Without a display the window module answers that there is none: it was found and loaded.
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quillary" 2>&1)
[[ $no_display == "quillary: no display to open the window on;"* ]] ||
  fail "the unpacked tree did not load its window module: $no_display"

# The man page renders without a warning.
man_warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quillary.1.gz" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "man -l warns: $man_warnings"

rm -rf "$work"
finish_checks "package"
