#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Boots a real Debian system for the target under its qemu-system (its
# machine in cmake/targets.tab: qemu-system-arm's virt board), installs the
# package there with the system's own dpkg, and checks what the man page
# tells integrators to do at boot: its systemd unit and its boot script,
# taken from the page as written, and two control cases that must fail.
#
# usage: boot.sh CPACK BUILD_DIR VERSION STAND_IN MAN_PAGE RELEASE ARCH
#   CPACK, BUILD_DIR  the package is made from that build folder
#   STAND_IN          the stand-in libmipc.so, put at /usr/lib/libmipc.so
#   ARCH              a Debian architecture of cmake/targets.tab
#
# First boot: the guest's setup unit installs the .deb and the cases, then
# powers off. Second boot: the units under test run; the report unit
# writes what happened to the disk and the console and powers off. The
# host reads the report back from the disk image and checks it. A boot that
# does not end in time is killed and its console is shown. A machine that
# cannot boot the system skips the test with the reason.

. "$(dirname "$0")/../lib.sh"
set -u -o pipefail
cpack=$1 build=$2 version=$3 stand_in=$4 man_page=$5 release=$6 arch=$7
here=$(cd "$(dirname "$0")" && pwd)
boot_timeout=${MODEFLAG_BOOT_TIMEOUT:-900}
. "$here/../../cmake/targets.sh"
modeflag_target "$arch" >/dev/null 2>"$work/target" || die "$(cat "$work/target")"
if ! why=$(bash "$here/can-boot.sh" "$arch" 2>&1); then
    skip "$why"
    finish
fi

stage() { # NAME START: how long a stage took
    echo "time: $1 $((SECONDS - $2)) s"
}

(cd "$build" && "$cpack" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
    quote <"$work/cpack.log"
    die "cpack could not make the package"
}
deb=$work/package/modeflag_${version}_$arch.deb

# The examples of the man page's EXAMPLES section, as written.
example() { # FIRST_WORDS OUTPUT
    sh "$here/../doc/example.sh" "$man_page" "$1" >"$2" || die "no example '$1' in $man_page"
}

start=$SECONDS
system=$(bash "$here/make-system.sh" "$release" "$arch") || die "the $release $arch system could not be made"
stage "system (made or taken from $system)" $start
echo "kernel: $(cut -d' ' -f1,2 "$system/kernel.packages" | grep linux-image)"

# The disk: the system's root with the package, the stand-in, the man
# page's examples and the boot test's own units.
start=$SECONDS
root=$work/root
cp -a "$system/root" "$root"
install -m 644 "$deb" "$root/root/modeflag.deb"
install -m 644 "$stand_in" "$root/root/libmipc.so"
example "A oneshot systemd unit" "$root/root/modeflag.service"
example "From a boot script" "$root/root/boot-script"
mkdir -p "$root/usr/local/lib/boot-test" "$root/var/lib/boot-test"
for script in setup plain report; do
    install -m 755 "$here/guest/$script" "$root/usr/local/lib/boot-test/$script"
done
install -m 644 "$here"/guest/*.service "$root/etc/systemd/system/"
ln -s /etc/systemd/system/boot-test-setup.service "$root/etc/systemd/system/multi-user.target.wants/"
# The console needs no login.
ln -sf /dev/null "$root/etc/systemd/system/serial-getty@$machine_console.service"
disk=$work/disk.img
truncate -s 2G "$disk"
mkfs.ext4 -q -F -L root -d "$root" "$disk" || die "cannot make the disk image"
rm -rf "$root"
stage disk $start

# boot NAME: boots the disk once, until the guest powers off.
boot() {
    local name=$1 console=$work/console-$1.log start=$SECONDS status
    timeout --kill-after=10 "$boot_timeout" "$machine_qemu_system" -M "$machine_board" -cpu "$machine_board_cpu" -smp 2 -m 1024 \
        -nic none -display none -monitor none -no-reboot -serial "file:$console" \
        -kernel "$system/vmlinuz" -initrd "$system/initrd.img" \
        -append "console=$machine_console panic=-1 rw" \
        -drive "if=none,file=$disk,format=raw,id=root" -device virtio-blk-device,drive=root \
        </dev/null >"$work/qemu-$name.log" 2>&1
    status=$?
    stage "boot $name" $start
    if [ "$status" != 0 ]; then
        tail -n 100 "$console" | quote
        sed 's/^/  qemu: /' "$work/qemu-$name.log"
        [ "$status" = 124 ] && die "boot $name did not end within $boot_timeout s (its console above)"
        die "$machine_qemu_system ended with status $status in boot $name (its console above)"
    fi
}
read_back() { # PATH in the guest
    debugfs -R "cat $1" "$disk" 2>/dev/null
}

boot install
setup_log=$(read_back /var/lib/boot-test/setup.log)
if grep -qx 'setup done' <<<"$setup_log"; then
    ok "first boot: setup ran"
else
    quote <<<"$setup_log"
    tail -n 60 "$work/console-install.log" | quote
    die "first boot: setup did not finish (its log and console above)"
fi
grep -qx 'dpkg-install ok' <<<"$setup_log" && ok "dpkg -i installed $(basename "$deb")" ||
    fail "dpkg -i did not install the package: $(grep -A5 'dpkg -i' <<<"$setup_log")"
grep -qx 'dpkg-verify ok' <<<"$setup_log" && ok "dpkg --verify modeflag is clean" ||
    fail "dpkg --verify modeflag: $(grep -A5 'dpkg --verify' <<<"$setup_log")"

boot run
report=$(read_back /var/lib/boot-test/report)
if [ -z "$report" ]; then
    tail -n 100 "$work/console-run.log" | quote
    die "the second boot wrote no report (its console above)"
fi
echo "system: $(sed -n 's/^system //p' <<<"$report")"
fact() { sed -n "s/^$1 //p" <<<"$report"; }

# expect WHAT FACT VALUE: the report says FACT is VALUE.
expect() {
    local actual
    actual=$(fact "$2")
    if [ "$actual" = "$3" ]; then
        ok "$1 ($2: $3)"
    else
        fail "$1 ($2: '$actual', expected '$3')"
    fi
}
expect "the man page's unit succeeded" "modeflag.service Result" success
expect "with the tool's status 1" "modeflag.service ExecMainStatus" 1
expect "and stays active after it" "modeflag.service is-active" active
expect "the unit's write is in the item" "item unit" 1
expect "the man page's boot script ran under -e" "rc-local.service Result" success
expect "and reached its end" "end rc-local" reached
expect "its write is in the item" "item rc-local" 1
expect "and it reported no failure" "journal rc-local" 0
expect "control: the unit without SuccessExitStatus=1 fails" "modeflag-control.service Result" exit-code
expect "control: although its write is in the item" "item control-unit" 1
expect "control: a plain modeflag s under -e ends the script" "end plain" missing
expect "control: with the tool's status 1" "boot-test-plain.service ExecMainStatus" 1
echo "systemctl status modeflag.service, as the second boot showed it:"
read_back /var/lib/boot-test/status | quote
finish
