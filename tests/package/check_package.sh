#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds:
# the files and where they go, the dependencies found from the linked
# libraries, that the file types load, and that the installed socktool finds
# its shipped files and makes a thumbnail the way the thumbnailer entry says.
# Usage: check_package.sh BUILD_DIR   (exit 77 = skipped: no Debian tools)
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -c "$deb" | awk '{print $1, $6}' >"$work/list"

expect() {   # MODE-PREFIX PATH
    grep -qx -- "$1.* \./usr/$2" "$work/list" || fail "the package lacks $2 ($1)"
}
for f in bin/sockpaint bin/sockchain bin/socktool libexec/socksuite/socktool-pattern share/socksuite/LinkingFile; do
    expect -rwxr-xr-x "$f"
done
for f in share/socksuite/englanguage.ini share/socksuite/ZAraduvidi.ini share/socksuite/temp7.CFG \
         share/socksuite/cursors/Pen.png \
         share/applications/sockpaint.desktop share/applications/sockchain.desktop \
         share/mime/packages/socksuite.xml \
         share/icons/hicolor/scalable/apps/sockpaint.svg share/icons/hicolor/scalable/apps/sockchain.svg \
         share/icons/hicolor/128x128/apps/sockpaint.png share/socksuite/icons/apps/sockpaint.png \
         share/icons/hicolor/scalable/mimetypes/application-x-sockpaint-pattern.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-sockchain-program.svg \
         share/thumbnailers/sockpaint.thumbnailer share/thumbnailers/sockpaint-elastic.thumbnailer \
         share/bash-completion/completions/socktool \
         share/man/man1/sockpaint.1.gz share/man/man1/sockchain.1.gz share/man/man1/socktool.1.gz \
         share/doc/socksuite/copyright share/doc/socksuite/changelog.gz; do
    expect -rw-r--r-- "$f"
done
# Nothing outside /usr, no build or test leftovers.
grep -v ' \./usr/' "$work/list" | grep -v ' \./$' && fail "files outside /usr"
grep -Ei 'test|bench|\.a$|CMake' "$work/list" && fail "build leftovers in the package"

depends=$(dpkg-deb -f "$deb" Depends)
# The default interface is Chinese: a CJK font is a dependency, not a suggestion.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libnettle8 fonts-wqy-microhei; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
# The file types compile, with their globs in both cases and the content rule.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database refused socksuite.xml"
    grep -q 'application/x-sockpaint-pattern:\*\.hly' "$usr/share/mime/globs2" || fail "no *.hly glob"
    grep -q 'application/x-sockchain-program:\*\.cat' "$usr/share/mime/globs2" || fail "no *.cat glob"
    grep -q 'application/x-sockpaint-pattern' "$usr/share/mime/magic" || fail "no content rule for patterns"
fi
# Motif files share ".wv" with WavPack audio: each is told by its content.
if command -v gio >/dev/null && [[ -f /usr/share/mime/packages/freedesktop.org.xml ]]; then
    mkdir -p "$work/mimeall/mime/packages"
    cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/socksuite.xml" "$work/mimeall/mime/packages/"
    update-mime-database "$work/mimeall/mime" >/dev/null 2>&1
    printf '\005\000\003\000%028d\001\002\004' 0 | tr 0 '\000' >"$work/motif.wv"
    printf 'wvpk\144\000\000\000\020\004%060d' 0 | tr 0 '\000' >"$work/sound.wv"
    types=$(XDG_DATA_HOME="$work/mimeall" XDG_DATA_DIRS="$work/mimeall" \
            gio info -a standard::content-type "$work/motif.wv" "$work/sound.wv" 2>/dev/null | sed -n 's/.*content-type: //p' | tr '\n' ' ')
    [[ $types == "application/x-sockpaint-motif audio/x-wavpack " ]] || fail "motif and WavPack files told apart: $types"
fi
grep -q '^MimeType=application/x-sockpaint-pattern;' "$usr/share/applications/sockpaint.desktop" || fail "sockpaint.desktop MimeType"
grep -q '^MimeType=application/x-sockchain-program;' "$usr/share/applications/sockchain.desktop" || fail "sockchain.desktop MimeType"
bash -n "$usr/share/bash-completion/completions/socktool" || fail "completion script"

# The installed socktool: its version, then a thumbnail as a file manager asks for it.
export QT_QPA_PLATFORM=offscreen HOME=$work/home
"$usr/bin/socktool" --version | grep -q '^socktool ' || fail "socktool --version"
"$usr/bin/socktool" pattern new --width 30 --height 90 "$work/p.hly" >/dev/null || fail "socktool pattern new"
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/thumbnailers/sockpaint.thumbnailer")
cmd=${exec_line//%i/$work/p.hly}
cmd=${cmd//%o/$work/thumb.png}
cmd=${cmd//%s/64}
(cd "$work" && PATH="$usr/bin:$PATH" eval "$cmd") >/dev/null || fail "thumbnailer command: $cmd"
[[ $(head -c 8 "$work/thumb.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the thumbnail is no PNG"
# The installed socktool starts its pattern commands from libexec.
"$usr/bin/socktool" pattern check "$work/p.hly" >/dev/null || fail "socktool pattern check through libexec"
# An installed program writes nothing beside itself.
[[ -z $(ls "$usr/bin" | grep -v -x -e sockpaint -e sockchain -e socktool) ]] || fail "files written into bin/"
[[ -z $(ls "$usr/libexec/socksuite" | grep -v -x -e socktool-pattern) ]] || fail "files written into libexec/"
man -l "$usr/share/man/man1/socktool.1.gz" 2>/dev/null | grep -q 'pattern render' || \
    { command -v man >/dev/null && fail "socktool's manual page lacks its commands"; }
# Debian's own package checks: no error and no warning.
if command -v lintian >/dev/null; then
    lintian --allow-root "$deb" >"$work/lintian.log" 2>&1 || true
    grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian"
fi
echo "package ok: $(basename "$deb")"
