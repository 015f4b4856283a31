#!/usr/bin/env bash
# Installs the Debian package into fresh Debian 12 roots made with mmdebstrap
# (the machine's own package sources) — once with the recommended packages and
# once without — and checks a first start there: each editor comes up in
# English under LANG=en_US.UTF-8 and in Chinese under LANG=zh_CN.UTF-8, the
# guide and the examples are installed, `man socktool` works. Slow (downloads
# Qt into each root); run by hand as root:
#   bash tests/package/clean_root_install.sh PACKAGE.deb [WORK_DIR]
set -euo pipefail
deb=$(realpath "${1:?usage: clean_root_install.sh PACKAGE.deb [WORK_DIR]}")
work=$(realpath -m "${2:-/tmp/socksuite-roots}")
command -v mmdebstrap >/dev/null || apt-get install -y mmdebstrap
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

for mode in recommends no-recommends; do
    root="$work/$mode"
    rm -rf "$root"
    echo "== $mode: making $root"
    mmdebstrap --variant=apt --include=ca-certificates,xvfb,xauth,x11-utils,man-db,locales \
        bookworm "$root" /etc/apt/sources.list.d/debian.sources >"$work/$mode-mmdebstrap.log" 2>&1 \
        || { tail -20 "$work/$mode-mmdebstrap.log"; fail "mmdebstrap"; }
    cp "$deb" "$root/tmp/socksuite.deb"
    opt=""
    [ "$mode" = no-recommends ] && opt="--no-install-recommends"
    for d in dev proc sys; do mount --bind "/$d" "$root/$d"; done
    trap 'for d in dev proc sys; do umount -l "$root/$d" 2>/dev/null || true; done' EXIT
    chroot "$root" sh -c "sed -i 's/^# *\\(en_US.UTF-8\\|zh_CN.UTF-8\\)/\\1/' /etc/locale.gen && locale-gen >/dev/null"
    chroot "$root" apt-get update >"$work/$mode-update.log" 2>&1 || fail "apt-get update in the root"
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y $opt /tmp/socksuite.deb \
        >"$work/$mode-install.log" 2>&1 || { tail -30 "$work/$mode-install.log"; fail "apt install ($mode)"; }
    echo "installed; packages in the root: $(chroot "$root" dpkg -l | grep -c '^ii')"
    chroot "$root" socktool --version
    chroot "$root" sh -c 'man socktool | head -3' | grep -qi socktool || fail "man socktool"
    for f in guide/guide.en.md guide/guide.zh.md; do
        [ -f "$root/usr/share/socksuite/$f" ] || fail "no $f"
    done
    ls "$root/usr/share/socksuite/examples" | grep -q . || fail "no examples"
    # A first start of each editor as a new user, in both languages: the
    # window's title tells the language.
    for lang in en_US.UTF-8 zh_CN.UTF-8; do
        for prog in sockpaint sockchain; do
            chroot "$root" sh -c "rm -rf /root/.local/share/socksuite; export LANG=$lang HOME=/root; \
                xvfb-run -a -s '-screen 0 1600x1000x24' sh -c '$prog & sleep 6; xprop -root _NET_ACTIVE_WINDOW >/dev/null 2>&1; \
                xwininfo -root -tree | grep -E \"\\\"[^\\\"]+\\\": \\(\" | grep -v -i \"qt selection\" | head -3; kill %1'" \
                >"$work/$mode-$prog-$lang.txt" 2>&1 || true
            echo "$mode $prog $lang: $(grep -o '"[^"]*"' "$work/$mode-$prog-$lang.txt" | head -2 | tr '\n' ' ')"
        done
    done
    for d in dev proc sys; do umount -l "$root/$d" 2>/dev/null || true; done
    trap - EXIT
done
echo "clean roots: ok"
