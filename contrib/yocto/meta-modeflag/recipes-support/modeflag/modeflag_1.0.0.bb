# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
SUMMARY = "Switch the mode flag item of the shared IPC store"
DESCRIPTION = "modeflag s writes 1, modeflag c writes 0, to the mode flag \
item of the platform's shared IPC store through the platform's libmipc.so, \
which this recipe does not build."
HOMEPAGE = "https://modeflag.example.org"
SECTION = "utils"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=7dc48384ba789ee18140610ee91b131d"

# The recipe that provides the platform's libmipc.so (see the layer's README).
MODEFLAG_MIPC_RECIPE ??= "libmipc"
MODEFLAG_RELEASE_SITE ??= "https://modeflag.example.org/releases"

DEPENDS = "${MODEFLAG_MIPC_RECIPE}"

# modeflag-1.0.0.tar.gz of commit 3929a29f75aecb380b5cb76891e9a81477dad0a2
SRC_URI = "${MODEFLAG_RELEASE_SITE}/modeflag-${PV}.tar.gz"
SRC_URI[sha256sum] = "7247d5c9f4c22aea7b27c4e88cb783f0660c6321c6c7bf78d05c1ce55ddd3f51"

S = "${WORKDIR}/modeflag-${PV}"

inherit cmake

EXTRA_OECMAKE = "-DBUILD_TESTING=OFF"
