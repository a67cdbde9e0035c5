#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The Yocto layer's recipe and the Buildroot package (contrib/) against
# this tree: the version the build has, the licence's checksums of this
# tree's LICENSE, and the tarball's sha256 of the release tarball that
# cmake/dist.sh makes from the commit the recipe names (a recipe cannot be
# inside the tarball it points at, and the commit that records its hash is
# a commit after the release's). Then the check of each check: copies with
# one wrong value each must fail it.
#
# usage: recipes.sh SOURCE_DIR VERSION

set -u
. "$(dirname "$0")/../lib.sh"
source_dir=$1 version=$2
layer=$source_dir/contrib/yocto/meta-modeflag
external=$source_dir/contrib/buildroot
license_md5=$(md5sum <"$source_dir/LICENSE" | cut -d' ' -f1)
license_sha256=$(sha256sum <"$source_dir/LICENSE" | cut -d' ' -f1)

# release_sha256 COMMIT: the sha256 of the release tarball of COMMIT, made
# by that commit's own cmake/dist.sh in a clone of it; empty, with the
# reason on stderr, where it cannot be made.
release_sha256() {
    local commit=$1 clone=$work/release-$1
    if [ ! -e "$work/release-$commit.sha256" ]; then
        if ! git -C "$source_dir" cat-file -e "$commit^{commit}" 2>/dev/null; then
            echo "commit $commit is not in this checkout's history" >&2
            return 1
        fi
        git clone -q --no-checkout "$source_dir" "$clone" && git -C "$clone" checkout -q "$commit" &&
            bash "$clone/cmake/dist.sh" "$clone" "$work/release-$commit.out" "$version" >"$work/dist.log" 2>&1 || {
            quote <"$work/dist.log" >&2
            echo "the release tarball of $commit could not be made" >&2
            return 1
        }
        cut -d' ' -f1 "$work/release-$commit.out/modeflag-$version.tar.gz.sha256" >"$work/release-$commit.sha256"
    fi
    cat "$work/release-$commit.sha256"
}

# expect WHAT GOT WANTED
expect() {
    if [ "$2" = "$3" ]; then
        ok "$1: $2"
    else
        fail "$1: '$2', this tree's is '$3'"
    fi
}

# expect_tarball WHAT SHA256 COMMIT
expect_tarball() {
    local wanted
    if [ -z "$3" ]; then
        fail "$1: no line '# modeflag-$version.tar.gz of commit COMMIT' says which commit it is the tarball of"
    elif [ "$(git -C "$source_dir" rev-parse --is-shallow-repository 2>/dev/null)" = true ] &&
        ! git -C "$source_dir" cat-file -e "$3^{commit}" 2>/dev/null; then
        skip "$1: the release commit $3 is not in this shallow clone"
    elif [ -z "$(git -C "$source_dir" rev-parse --git-dir 2>/dev/null)" ]; then
        skip "$1: the release tarball is made from the release commit, and this tree is no git checkout"
    elif wanted=$(release_sha256 "$3" 2>"$work/why"); then
        expect "$1 (the release tarball of $3)" "$2" "$wanted"
    else
        fail "$1: $(tr '\n' ' ' <"$work/why")"
    fi
}

. "$(dirname "$0")/recipe-values.sh"

# check_layer LAYER: the Yocto layer.
check_layer() {
    local layer=$1 recipe
    [ -f "$layer/conf/layer.conf" ] && grep -q '^BBFILE_COLLECTIONS += "modeflag"$' "$layer/conf/layer.conf" &&
        ok "conf/layer.conf: the collection modeflag" || fail "conf/layer.conf: no collection modeflag"
    recipe=$(cd "$layer" && ls recipes-*/modeflag/modeflag_*.bb 2>/dev/null)
    expect "the recipe" "$recipe" "recipes-support/modeflag/modeflag_$version.bb"
    recipe=$layer/$recipe
    [ -f "$recipe" ] || return
    expect "LICENSE" "$(bb_value "$recipe" LICENSE)" MIT
    expect "LIC_FILES_CHKSUM" "$(bb_value "$recipe" LIC_FILES_CHKSUM)" "file://LICENSE;md5=$license_md5"
    expect "SRC_URI" "$(bb_value "$recipe" SRC_URI)" '${MODEFLAG_RELEASE_SITE}/modeflag-${PV}.tar.gz'
    expect "S" "$(bb_value "$recipe" S)" '${WORKDIR}/modeflag-${PV}'
    grep -q '^inherit cmake$' "$recipe" && ok "inherit cmake" || fail "the recipe does not inherit cmake"
    [[ " $(bb_value "$recipe" EXTRA_OECMAKE) " = *" -DBUILD_TESTING=OFF "* ]] &&
        ok "EXTRA_OECMAKE: -DBUILD_TESTING=OFF" || fail "EXTRA_OECMAKE lacks -DBUILD_TESTING=OFF"
    expect "DEPENDS" "$(bb_value "$recipe" DEPENDS)" '${MODEFLAG_MIPC_RECIPE}'
    expect_tarball "SRC_URI[sha256sum]" "$(bb_value "$recipe" 'SRC_URI[sha256sum]')" \
        "$(sed -n "s/^# modeflag-$version\\.tar\\.gz of commit \\([0-9a-f]*\\)\$/\\1/p" "$recipe")"
}

# check_external TREE: the Buildroot external tree.
check_external() {
    local tree=$1 package=$1/package/modeflag
    expect "external.desc" "$(sed -n 's/^name: //p' "$tree/external.desc")" MODEFLAG
    grep -qF 'source "$BR2_EXTERNAL_MODEFLAG_PATH/package/modeflag/Config.in"' "$tree/Config.in" &&
        ok "Config.in sources package/modeflag/Config.in" || fail "Config.in does not source package/modeflag/Config.in"
    grep -q '^config BR2_PACKAGE_MODEFLAG$' "$package/Config.in" &&
        ok "package/modeflag/Config.in: BR2_PACKAGE_MODEFLAG" || fail "package/modeflag/Config.in: no BR2_PACKAGE_MODEFLAG"
    expect "MODEFLAG_VERSION" "$(mk_value "$package/modeflag.mk" MODEFLAG_VERSION)" "$version"
    expect "MODEFLAG_LICENSE" "$(mk_value "$package/modeflag.mk" MODEFLAG_LICENSE)" MIT
    expect "MODEFLAG_LICENSE_FILES" "$(mk_value "$package/modeflag.mk" MODEFLAG_LICENSE_FILES)" LICENSE
    [[ " $(mk_value "$package/modeflag.mk" MODEFLAG_CONF_OPTS) " = *" -DBUILD_TESTING=OFF "* ]] &&
        ok "MODEFLAG_CONF_OPTS: -DBUILD_TESTING=OFF" || fail "MODEFLAG_CONF_OPTS lacks -DBUILD_TESTING=OFF"
    grep -qF '$(eval $(cmake-package))' "$package/modeflag.mk" &&
        ok '$(eval $(cmake-package))' || fail 'modeflag.mk is no $(eval $(cmake-package))'
    expect "modeflag.hash: LICENSE" "$(awk '$1 == "sha256" && $3 == "LICENSE" { print $2 }' "$package/modeflag.hash")" \
        "$license_sha256"
    expect_tarball "modeflag.hash: modeflag-$version.tar.gz" \
        "$(awk -v name="modeflag-$version.tar.gz" '$1 == "sha256" && $3 == name { print $2 }' "$package/modeflag.hash")" \
        "$(sed -n "s/^# modeflag-$version\\.tar\\.gz of commit \\([0-9a-f]*\\)\$/\\1/p" "$package/modeflag.hash")"
}

echo "The Yocto layer, $layer:"
check_layer "$layer"
echo "The Buildroot external tree, $external:"
check_external "$external"

# The checks of the checks: a copy with one wrong value each.
wrong=0123456789abcdef0123456789abcdef
mkdir -p "$work/layer-hash" "$work/layer-md5"
cp -r "$layer/." "$work/layer-hash" && cp -r "$layer/." "$work/layer-md5"
sed -i "s/^\\(SRC_URI\\[sha256sum\\] = \"\\).*\"/\\1$wrong$wrong\"/" "$work"/layer-hash/recipes-*/modeflag/*.bb
sed -i "s/md5=[0-9a-f]*/md5=$wrong/" "$work"/layer-md5/recipes-*/modeflag/*.bb
caught -m 'SRC_URI\[sha256sum\]' "a recipe with a wrong tarball sha256" checked check_layer "$work/layer-hash"
caught -m 'LIC_FILES_CHKSUM' "a recipe with a wrong licence md5" checked check_layer "$work/layer-md5"
mkdir -p "$work/external-hash" "$work/external-license"
cp -r "$external/." "$work/external-hash" && cp -r "$external/." "$work/external-license"
sed -i "s/^sha256  [0-9a-f]*  modeflag-/sha256  $wrong$wrong  modeflag-/" "$work/external-hash/package/modeflag/modeflag.hash"
sed -i "s/^sha256  [0-9a-f]*  LICENSE\$/sha256  $wrong$wrong  LICENSE/" "$work/external-license/package/modeflag/modeflag.hash"
caught -m "modeflag-$version\\.tar\\.gz" "a package with a wrong tarball sha256" checked check_external "$work/external-hash"
caught -m 'modeflag.hash: LICENSE' "a package with a wrong LICENSE sha256" checked check_external "$work/external-license"
finish
